// Reading the resource section of a shared library file: the ELF header, the
// section headers and their name table, then the one section. Every offset is
// checked against the file's size before it is read, so a cut or damaged file
// only gives an error.
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plat/errors.h"
#include "plat/resource_script.h"
#include "plat/resources.h"
#include "ui/module_resources.h"

namespace host {
namespace {

// Far more than a deliverable's strings, bitmaps and dialogs need.
constexpr uint64_t kMaxSection = 64u << 20;
constexpr size_t kMaxSections = 4096;

class File {
 public:
  explicit File(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  int Descriptor() const { return fd_; }
  // Reads exactly size bytes at offset, which the caller has checked lie in the file.
  bool Read(uint64_t offset, void* out, size_t size) const {
    auto* p = static_cast<char*>(out);
    while (size) {
      ssize_t n = pread(fd_, p, size, off_t(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      p += n, offset += uint64_t(n), size -= size_t(n);
    }
    return true;
  }

 private:
  int fd_;
};

bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize) {
  return offset <= fileSize && size <= fileSize - offset;
}

}  // namespace

FileResources ReadFileResources(const std::string& hostPath) {
  FileResources result;
  File file(hostPath);
  struct stat st {};
  if (file.Descriptor() < 0) {
    result.error = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
    return result;
  }
  if (fstat(file.Descriptor(), &st) != 0 || !S_ISREG(st.st_mode)) {
    result.error = ERROR_FILE_NOT_FOUND;
    return result;
  }
  const uint64_t fileSize = uint64_t(st.st_size);
  result.error = ERROR_BAD_FORMAT;
  Elf64_Ehdr eh{};
  if (fileSize < sizeof eh) return result;
  if (!file.Read(0, &eh, sizeof eh)) {
    result.error = ERROR_READ_FAULT;
    return result;
  }
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_ident[EI_DATA] != ELFDATA2LSB || eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 ||
      eh.e_shnum > kMaxSections || eh.e_shstrndx >= eh.e_shnum ||
      !Inside(eh.e_shoff, uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr), fileSize))
    return result;
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  if (!file.Read(eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) {
    result.error = ERROR_READ_FAULT;
    return result;
  }
  const Elf64_Shdr& names = sections[eh.e_shstrndx];
  if (names.sh_type != SHT_STRTAB || names.sh_size > kMaxSection || !Inside(names.sh_offset, names.sh_size, fileSize))
    return result;
  std::vector<char> nameBytes(names.sh_size);
  if (!file.Read(names.sh_offset, nameBytes.data(), nameBytes.size())) {
    result.error = ERROR_READ_FAULT;
    return result;
  }
  const std::string_view wanted = q7res::kTableSection;
  for (const Elf64_Shdr& s : sections) {
    // The name must end inside the name table, terminator included.
    if (s.sh_name >= nameBytes.size() || nameBytes.size() - s.sh_name <= wanted.size() ||
        std::memcmp(nameBytes.data() + s.sh_name, wanted.data(), wanted.size() + 1) != 0)
      continue;
    if (s.sh_type != SHT_PROGBITS || s.sh_size > kMaxSection || !Inside(s.sh_offset, s.sh_size, fileSize))
      return result;
    result.bytes.resize(s.sh_size);
    if (!file.Read(s.sh_offset, result.bytes.data(), result.bytes.size())) {
      result.bytes.clear();
      result.error = ERROR_READ_FAULT;
      return result;
    }
    result.error = 0;
    return result;
  }
  result.error = ERROR_RESOURCE_DATA_NOT_FOUND;
  return result;
}

}  // namespace host
