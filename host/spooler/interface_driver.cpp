// Loading a printer's interface driver from the driver record the spooler
// keeps for its model.
#include "spooler/interface_driver.h"

#include "plat/errors.h"
#include "plat/spooler.h"
#include "spooler/driver_paths.h"
#include "spooler/printer_store.h"

namespace host::spooler {

std::unique_ptr<InterfaceDriver> InterfaceDriver::Load(std::u16string_view configFile) {
  std::u16string path(configFile);
  HMODULE module = path.empty() ? nullptr : LoadLibraryW(path.c_str());
  if (!module) return nullptr;
  return std::unique_ptr<InterfaceDriver>(new InterfaceDriver(module));
}

std::unique_ptr<InterfaceDriver> InterfaceDriver::ForHandle(HANDLE printer) {
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  if (needed == 0) return nullptr;
  std::unique_ptr<BYTE[]> record(new BYTE[needed]);
  if (!GetPrinterDriverW(printer, nullptr, 3, record.get(), needed, &needed)) return nullptr;
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(record.get());
  return Load(info->pConfigFile ? std::u16string_view(info->pConfigFile) : u"");
}

std::unique_ptr<InterfaceDriver> InterfaceDriver::ForPrinter(std::u16string_view printerName) {
  auto record = FindPrinter(printerName);
  const ModelDriver* model = record ? FindModel(record->model) : nullptr;
  if (!model) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  return Load(ModelDriverFile(model->model, model->interfaceFile));
}

InterfaceDriver::~InterfaceDriver() { FreeLibrary(module_); }

}  // namespace host::spooler
