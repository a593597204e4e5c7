// A loaded module's resource table, found by its exported symbol. dlsym() on a
// library handle also searches the libraries it depends on, so the symbol is
// only taken when the loader says it lies in that very library.
#include "ui/module_resources.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include "kernel/modules.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/resource_script.h"
#include "plat/resources.h"

namespace host {

ModuleResources ResourcesOfModule(HMODULE module) {
  ModuleResources result;
  void* library = ModuleLibraryHandle(module ? module : GetModuleHandleW(nullptr));
  if (!library) {
    result.error = ERROR_INVALID_HANDLE;
    return result;
  }
  result.error = ERROR_RESOURCE_DATA_NOT_FOUND;
  void* symbol = dlsym(library, q7res::kTableSymbol);
  Dl_info info{};
  void* entry = nullptr;  // the symbol's ElfW(Sym)
  link_map* owner = nullptr;
  link_map* self = nullptr;
  if (!symbol || !dladdr1(symbol, &info, &entry, RTLD_DL_SYMENT) || !entry ||
      !dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) ||
      dlinfo(library, RTLD_DI_LINKMAP, &self) != 0 || owner != self)
    return result;
  result.table =
      ResourceTable::Parse({static_cast<const BYTE*>(symbol), size_t(static_cast<const ElfW(Sym)*>(entry)->st_size)});
  if (result.table) result.error = 0;
  return result;
}

}  // namespace host
