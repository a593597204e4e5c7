// Loading a graphics driver the way the engine does: the module by its
// platform path, then its one export DrvEnableDriver for the function table.
#include <algorithm>

#include "engine/graphics_engine.h"
#include "plat/errors.h"
#include "plat/kernel.h"

namespace host::engine {

std::unique_ptr<GraphicsDriver> GraphicsDriver::Load(std::u16string_view platformPath, ULONG engineVersion,
                                                     ULONG enableDataSize) {
  std::u16string path(platformPath);
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) return nullptr;
  auto enable = reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(module, "DrvEnableDriver"));
  if (!enable) {
    FreeLibrary(module);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  DRVENABLEDATA data{};
  if (!enable(engineVersion, enableDataSize, &data)) {
    const DWORD error = GetLastError();
    FreeLibrary(module);
    SetLastError(error);
    return nullptr;
  }
  std::unique_ptr<GraphicsDriver> driver(new GraphicsDriver());
  driver->path_ = std::move(path);
  driver->module_ = module;
  driver->version_ = data.iDriverVersion;
  // A table longer than every index the engine knows is cut there: the
  // engine never reads past what it can use.
  const ULONG count = data.pdrvfn ? std::min<ULONG>(data.c, INDEX_LAST) : 0;
  for (ULONG i = 0; i < count; ++i) {
    const DRVFN& fn = data.pdrvfn[i];
    driver->table_.push_back(fn);
    if (fn.iFunc < INDEX_LAST) driver->byIndex_[fn.iFunc] = fn.pfn;
  }
  return driver;
}

GraphicsDriver::~GraphicsDriver() {
  if (module_) FreeLibrary(module_);
}

PFN GraphicsDriver::Function(ULONG index) const { return index < INDEX_LAST ? byIndex_[index] : nullptr; }

}  // namespace host::engine
