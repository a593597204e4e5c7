// The module loader. Deliverables are shared libraries named by their platform
// file names with ".so" in place of the extension; each is opened once
// (RTLD_LOCAL, so drivers of several models that export the same names live
// side by side) and reference-counted by LoadLibrary and FreeLibrary. The
// loader lock is held across a module's entry call, as on the platform.
// Exports are found by name, or by ordinal through the table a module
// publishes (Q7_ORDINAL_EXPORTS), as the platform reads a DLL's export directory.
#include "kernel/modules.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "kernel/debug_output.h"
#include "kernel/file_names.h"
#include "kernel/host_exports.h"
#include "kernel/paths.h"
#include "kernel/text.h"

namespace host {
namespace {

// One entry per loaded module. System modules all share the host library and have no hostPath;
// other modules own their dlopen handle, which is closed when the last reference goes.
struct Module {
  void* library = nullptr;   // dlopen handle; for system modules the host library's
  std::string hostPath;      // realpath of the .so ("" for system modules and the program)
  std::u16string platformPath;
  int references = 0;
  bool system = false;       // served by the host; never unloaded
  PFNDLLENTRY entry = nullptr;
};

struct Loader {
  std::recursive_mutex lock;
  std::map<uintptr_t, Module> modules;  // by handle value
  uintptr_t next = 0x10000000;
  std::vector<std::u16string> systemNames{u"kernel32.dll", u"user32.dll",  u"gdi32.dll",    u"advapi32.dll",
                                          u"winspool.drv", u"spoolss.dll", u"localspl.dll", u"compstui.dll",
                                          u"winmm.dll",    u"ws2_32.dll",  u"wsock32.dll",  u"ports.cpl"};
  uintptr_t program = 0;
};
Loader& TheLoader() {
  static Loader* l = new Loader;
  return *l;
}

// Finds the library that contains this very code through the address of one of its functions. If
// that gives no handle, the program's global scope serves instead.
void* HostLibrary() {
  static void* self = [] {
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&TheLoader), &info);
    void* h = info.dli_fname ? dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD) : nullptr;
    return h ? h : dlopen(nullptr, RTLD_NOW);
  }();
  return self;
}

HMODULE AsHandle(uintptr_t v) { return reinterpret_cast<HMODULE>(v); }

// The pointer is good only while the lock is held and the entry has not been erased.
Module* Find(Loader& l, HMODULE h) {
  auto it = l.modules.find(reinterpret_cast<uintptr_t>(h));
  return it == l.modules.end() ? nullptr : &it->second;
}

std::u16string BaseName(std::u16string_view path) {
  size_t cut = path.find_last_of(u"\\/");
  return std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
}

// A name without an extension means NAME.DLL on the platform.
std::u16string WithExtension(std::u16string name) {
  if (name.find(u'.') == std::u16string::npos) name += u".DLL";
  // A trailing dot asks for a name with no extension: "foo." becomes "foo", while "foo" becomes
  // "foo.DLL".
  if (!name.empty() && name.back() == u'.') name.pop_back();
  return name;
}

uintptr_t Insert(Loader& l, Module m) {
  uintptr_t v = l.next;
  l.next += 0x10000;
  l.modules.emplace(v, std::move(m));
  return v;
}

// Made on first use, with the lock held by the caller. Marking it as a system module keeps
// FreeLibrary from ever closing it.
uintptr_t ProgramModule(Loader& l) {
  if (!l.program) {
    char buf[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    Module m;
    m.library = dlopen(nullptr, RTLD_NOW);
    m.platformPath = ToPlatformPath(n > 0 ? std::string(buf, size_t(n)) : std::string("program"));
    m.references = 1;
    m.system = true;
    l.program = Insert(l, std::move(m));
  }
  return l.program;
}

PFNDLLENTRY EntryOf(void* library) {
  for (const char* name : {"DllMain", "DllEntryPoint", "DllInitialize"})
    if (void* p = dlsym(library, name)) return reinterpret_cast<PFNDLLENTRY>(p);
  return nullptr;
}

// The export name of an ordinal in the module's published table, or nullptr.
const char* OrdinalName(void* library, WORD ordinal) {
  const auto* table = static_cast<const ModuleOrdinalExport*>(dlsym(library, kOrdinalExportsSymbol));
  for (; ordinal != 0 && table && table->name; ++table)
    if (table->ordinal == ordinal) return table->name;
  return nullptr;
}

// Tries the system names first, then modules already loaded from the same file, and only then
// opens the library. Every failure returns nullptr with the last error set.
HMODULE LoadModule(std::u16string_view name) {
  if (name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Loader& l = TheLoader();
  std::lock_guard g(l.lock);
  bool bare = name.find_first_of(u"\\/") == std::u16string_view::npos;
  std::u16string platformPath;
  if (bare) {
    std::u16string file = WithExtension(std::u16string(name));
    // A bare system name is answered by the host even if a file of that name exists. A name with a
    // path skips this list.
    for (const auto& sys : l.systemNames) {
      if (!EqualsNoCase(sys, file)) continue;
      for (auto& [v, m] : l.modules)
        if (m.system && EqualsNoCase(BaseName(m.platformPath), file)) {
          // A repeated load shares the one entry, so its handle stays the same.
          ++m.references;
          return AsHandle(v);
        }
      Module m;
      m.library = HostLibrary();
      m.platformPath = std::u16string(kPlatformSystemDir) + u"\\" + sys;
      m.references = 1;
      m.system = true;
      return AsHandle(Insert(l, std::move(m)));
    }
    platformPath = std::u16string(kPlatformSystemDir) + u"\\" + file;
  } else {
    platformPath = std::u16string(name);
    // A path without a drive letter is turned into a full platform path through the host file
    // system. If the file cannot be resolved, the name stays as given.
    if (platformPath.size() < 2 || platformPath[1] != u':') {
      std::string abs = ResolveCase(ToHostPath(platformPath));
      char buf[PATH_MAX];
      if (realpath(abs.c_str(), buf)) platformPath = ToPlatformPath(buf);
    }
  }

  std::string soPath = ModuleSharedLibraryPath(platformPath);
  char real[PATH_MAX];
  // The resolved path is the module's identity, so two spellings or a symbolic link lead to one
  // entry. A file that is missing is reported differently from one that dlopen refuses.
  if (!realpath(soPath.c_str(), real)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  for (auto& [v, m] : l.modules)
    if (!m.system && m.hostPath == real) {
      // The entry function is not called again for a further reference.
      ++m.references;
      return AsHandle(v);
    }
  void* library = dlopen(real, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    DebugOutput(u"LoadLibrary: " + Utf8ToUtf16(why ? why : real) + u"\n");
    SetLastError(ERROR_BAD_FORMAT);
    return nullptr;
  }
  Module m;
  m.library = library;
  m.hostPath = real;
  m.platformPath = platformPath;
  m.references = 1;
  m.entry = EntryOf(library);
  // Entered in the table before the entry function runs, so that function can already use its own
  // handle, for instance with GetModuleFileNameW.
  uintptr_t v = Insert(l, std::move(m));
  PFNDLLENTRY entry = l.modules[v].entry;
  if (entry && !entry(AsHandle(v), DLL_PROCESS_ATTACH, nullptr)) {
    entry(AsHandle(v), DLL_PROCESS_DETACH, nullptr);  // the platform detaches a module refused at attach
    l.modules.erase(v);
    dlclose(library);
    SetLastError(ERROR_DLL_INIT_FAILED);
    return nullptr;
  }
  // Clears any code the entry function or a nested call left behind.
  SetLastError(ERROR_SUCCESS);
  return AsHandle(v);
}

}  // namespace

// Only a dot after the last slash starts an extension: "/r/v1.2/a.dll" gives "/r/v1.2/a.so", and
// "/r/v1.2/a" gives the same.
std::string ModuleSharedLibraryPath(std::u16string_view platformPath) {
  std::string path = ToHostPath(platformPath);
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return ResolveCase(path + ".so");
}

// Affects loads made after this call. A name already listed, in any case, is not added twice.
void RegisterSystemModule(std::u16string_view fileName) {
  Loader& l = TheLoader();
  std::lock_guard g(l.lock);
  std::u16string name = WithExtension(std::u16string(fileName));
  for (const auto& n : l.systemNames)
    if (EqualsNoCase(n, name)) return;
  l.systemNames.push_back(name);
}

void UnregisterSystemModule(std::u16string_view fileName) {
  Loader& l = TheLoader();
  std::lock_guard g(l.lock);
  std::u16string name = WithExtension(std::u16string(fileName));
  std::erase_if(l.systemNames, [&](const std::u16string& n) { return EqualsNoCase(n, name); });
}

// The loader keeps ownership of the returned handle; FreeLibrary may close it once the last
// reference is gone.
void* ModuleLibraryHandle(HMODULE module) {
  Loader& l = TheLoader();
  std::lock_guard g(l.lock);
  Module* m = Find(l, module);
  return m ? m->library : nullptr;
}

std::string ModuleHostPath(HMODULE module) {
  Loader& l = TheLoader();
  std::lock_guard g(l.lock);
  Module* m = Find(l, module);
  // An unknown handle and a system module both give an empty string.
  return m ? m->hostPath : std::string();
}

// Matches by file, since the handles are not addresses. A module enters the table only after
// dlopen returns, so code run by its static constructors gets nullptr here.
HMODULE ModuleFromAddress(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return nullptr;
  char real[PATH_MAX];
  if (!realpath(info.dli_fname, real)) return nullptr;
  Loader& l = TheLoader();
  std::lock_guard g(l.lock);
  for (auto& [v, m] : l.modules)
    if (!m.system && m.hostPath == real) return AsHandle(v);
  return nullptr;
}

}  // namespace host

using namespace host;

HMODULE LoadLibraryW(LPCWSTR fileName) {
  return LoadModule(std::u16string_view(fileName ? fileName : u"", WideLength(fileName)));
}

HMODULE LoadLibraryA(LPCSTR fileName) {
  std::u16string wide;
  // Widens each byte to the code unit of the same value, 0xE9 to U+00E9. A null name becomes an
  // empty one, which LoadModule refuses.
  for (const char* p = fileName; p && *p; ++p) wide += char16_t(static_cast<unsigned char>(*p));
  return LoadModule(wide);
}

BOOL FreeLibrary(HMODULE module) {
  Loader& l = TheLoader();
  std::lock_guard g(l.lock);
  Module* m = Find(l, module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (m->system) {
    // The count of a system module never drops below one, and the call succeeds regardless.
    if (m->references > 1) --m->references;
    return TRUE;
  }
  if (--m->references > 0) return TRUE;
  // The module is told while it is still in the table and mapped, so its entry function can still
  // use the handle.
  if (m->entry) m->entry(module, DLL_PROCESS_DETACH, nullptr);
  // Copied out because erase destroys the entry m points to.
  void* library = m->library;
  l.modules.erase(reinterpret_cast<uintptr_t>(module));
  dlclose(library);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  Loader& l = TheLoader();
  std::lock_guard g(l.lock);
  Module* m = Find(l, module);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const bool hostModule = m->system && m->hostPath.empty() && reinterpret_cast<uintptr_t>(module) != l.program;
  if (reinterpret_cast<uintptr_t>(procName) < 0x10000)
    procName = hostModule ? nullptr : OrdinalName(m->library, WORD(reinterpret_cast<uintptr_t>(procName)));
  void* p = !procName ? nullptr : hostModule ? FindHostExport(procName) : dlsym(m->library, procName);
  if (!p) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(p);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::u16string path;
  {
    Loader& l = TheLoader();
    std::lock_guard g(l.lock);
    Module* m = Find(l, module ? module : AsHandle(ProgramModule(l)));
    if (!m) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    // Copied under the lock, so the caller's buffer is filled after the lock is released.
    path = m->platformPath;
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The terminator needs a place too: a path of 10 characters with size 10 is cut to 9 and returns
  // 10. A complete copy returns the length without the terminator.
  if (path.size() >= size) {
    std::copy_n(path.data(), size - 1, fileName);
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::copy(path.begin(), path.end(), fileName);
  fileName[path.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return DWORD(path.size());
}

// Adds no reference, so the handle lasts only as long as someone else keeps the module loaded.
HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  Loader& l = TheLoader();
  std::lock_guard g(l.lock);
  if (!moduleName) return AsHandle(ProgramModule(l));
  std::u16string_view name(moduleName, WideLength(moduleName));
  bool bare = name.find_first_of(u"\\/") == std::u16string_view::npos;
  std::u16string wanted = bare ? WithExtension(std::u16string(name)) : std::u16string(name);
  for (auto& [v, m] : l.modules) {
    // The program is reached only through a null name, never by its file name.
    if (v == l.program) continue;
    // A bare name is compared with the file name alone, a path with the whole recorded platform
    // path. If several modules share a file name, the earliest loaded wins, as handles grow with
    // each load.
    if (bare ? EqualsNoCase(BaseName(m.platformPath), wanted) : EqualsNoCase(m.platformPath, wanted))
      return AsHandle(v);
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

BOOL DisableThreadLibraryCalls(HMODULE module) {
  Loader& l = TheLoader();
  std::lock_guard g(l.lock);
  if (!Find(l, module)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;  // thread notifications are never sent here
}
