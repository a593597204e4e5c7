// The table of host exports, read once from the host library's own dynamic
// symbol table on disk: every defined function whose demangled name is a
// plain "Name(...)" is listed under "Name". Names exported unmangled are
// found by dlsym first.
#include "kernel/host_exports.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace host {
namespace {

// Filled once by TheTable and only read afterwards. A null library makes every lookup return
// nullptr.
struct Table {
  void* library = nullptr;
  std::map<std::string, std::string> mangledByName;
};

void ReadSymbols(const char* path, Table* t) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  // The file must be larger than an ELF header before it is mapped, because the header fields are
  // read next. A failed fstat takes the same way out as a failed mmap.
  void* map = fstat(fd, &st) == 0 && st.st_size > off_t(sizeof(Elf64_Ehdr))
                  ? mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                  : MAP_FAILED;
  // A mapping outlives its descriptor, so the descriptor can go at once on both outcomes.
  close(fd);
  if (map == MAP_FAILED) return;
  const auto* base = static_cast<const unsigned char*>(map);
  size_t size = size_t(st.st_size);
  const auto* eh = reinterpret_cast<const Elf64_Ehdr*>(base);
  bool ok = std::memcmp(eh->e_ident, ELFMAG, SELFMAG) == 0 && eh->e_ident[EI_CLASS] == ELFCLASS64 &&
            eh->e_shoff + uint64_t(eh->e_shnum) * sizeof(Elf64_Shdr) <= size;
  // When the header check failed, this points at the file start only as a placeholder: the loop
  // tests ok first and never reads through it.
  const auto* sections = reinterpret_cast<const Elf64_Shdr*>(base + (ok ? eh->e_shoff : 0));
  for (int i = 0; ok && i < eh->e_shnum; ++i) {
    const Elf64_Shdr& sym = sections[i];
    // For a symbol table section, sh_link is the index of the string table that holds its names.
    if (sym.sh_type != SHT_DYNSYM || sym.sh_link >= eh->e_shnum) continue;
    const Elf64_Shdr& str = sections[sym.sh_link];
    if (sym.sh_offset + sym.sh_size > size || str.sh_offset + str.sh_size > size) break;
    const auto* syms = reinterpret_cast<const Elf64_Sym*>(base + sym.sh_offset);
    const char* names = reinterpret_cast<const char*>(base + str.sh_offset);
    for (size_t k = 0; k < sym.sh_size / sizeof(Elf64_Sym); ++k) {
      const Elf64_Sym& s = syms[k];
      // Undefined entries are the library's imports, so only functions it defines itself get
      // through.
      if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_shndx == SHN_UNDEF || s.st_name >= str.sh_size) continue;
      const char* mangled = names + s.st_name;
      if (std::strncmp(mangled, "_Z", 2) != 0) continue;
      int status = 0;
      char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
      if (status == 0 && plain) {
        std::string d = plain;
        // For example, _Z5Sleepj demangles to "Sleep(unsigned int)" and is listed as "Sleep". A
        // name with ':' before the parenthesis belongs to a namespace or class and is left out.
        // emplace keeps the first of several overloads.
        size_t paren = d.find('(');
        std::string name = d.substr(0, paren);
        if (paren != std::string::npos && name.find_first_of(":<> ") == std::string::npos)
          t->mangledByName.emplace(name, mangled);
      }
      // __cxa_demangle allocates its result with malloc, and free accepts the null of a failed
      // call.
      std::free(plain);
    }
  }
  munmap(map, size);
}

// Built on the first call, under the language's guard for static locals. The table is never
// deleted, so lookups during process exit still find it.
Table& TheTable() {
  static Table* table = [] {
    auto* t = new Table;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FindHostExport), &info) && info.dli_fname) {
      // RTLD_NOLOAD yields a handle to the copy already in the process and never loads a second
      // one.
      t->library = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
      ReadSymbols(info.dli_fname, t);
    }
    return t;
  }();
  return *table;
}

}  // namespace

void* FindHostExport(const char* name) {
  Table& t = TheTable();
  if (!t.library || !name) return nullptr;
  if (void* p = dlsym(t.library, name)) return p;
  auto it = t.mangledByName.find(name);
  return it == t.mangledByName.end() ? nullptr : dlsym(t.library, it->second.c_str());
}

}  // namespace host
