// Installing a printer the way the platform's spooler does: the printer is
// added, its interface driver is told (PRINTER_EVENT_INITIALIZE) and the
// driver's default DEVMODE becomes the printer's, all as one change of the
// store, so a failure anywhere leaves no printer behind.
#include <vector>

#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "plat/spooler.h"
#include "registry/store.h"
#include "spooler/interface_driver.h"
#include "spooler/printer_store.h"

namespace host::spooler {
namespace {

// Falls back when a call failed without setting a last error. Callers here take 0 as success, so
// returning a last error of 0 would hide the failure.
DWORD LastErrorOr(DWORD fallback) {
  DWORD rc = GetLastError();
  return rc != ERROR_SUCCESS ? rc : fallback;
}

// The driver's default DEVMODE, asked for its size first.
DWORD DriverDefaultDevMode(const InterfaceDriver& driver, std::u16string name, std::vector<BYTE>* devmode) {
  auto convert = driver.Export<PFN_DrvConvertDevMode>("DrvConvertDevMode");
  if (!convert) return ERROR_PROC_NOT_FOUND;
  LONG size = 0;
  // With no output buffer the query is expected to return FALSE, so TRUE is refused. The
  // comparison must stay signed: a size of -1 fails it, but against a bare sizeof it would convert
  // to a huge unsigned value and pass.
  if (convert(name.data(), nullptr, nullptr, &size, CDM_DRIVER_DEFAULT) || size < LONG(sizeof(DEVMODEW)))
    return ERROR_INVALID_DATA;
  devmode->assign(size_t(size), 0);
  if (!convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(devmode->data()), &size, CDM_DRIVER_DEFAULT))
    return LastErrorOr(ERROR_INVALID_DATA);
  devmode->resize(size_t(size));
  return ERROR_SUCCESS;
}

// The printer's record with its DEVMODE replaced.
DWORD StoreDevMode(std::u16string name, std::vector<BYTE>& devmode) {
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, &defaults)) return LastErrorOr(ERROR_INVALID_PRINTER_NAME);
  DWORD rc = ERROR_SUCCESS;
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  if (needed == 0 || !GetPrinterW(printer, 2, info.data(), needed, &needed)) {
    rc = LastErrorOr(ERROR_INVALID_DATA);
  } else {
    // Only the DEVMODE pointer is replaced; the other fields go back as they were read. Their
    // strings lie in `info` and the DEVMODE in the caller's vector, so both must outlive
    // SetPrinterW.
    reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(devmode.data());
    if (!SetPrinterW(printer, 2, info.data(), 0)) rc = LastErrorOr(ERROR_WRITE_FAULT);
  }
  ClosePrinter(printer);
  return rc;
}

}  // namespace

// `at` is set ahead of each step, so an early return leaves the failing step in *stage. On success
// it still reads Store, so only the return value tells success from failure.
DWORD InstallPrinter(const PrinterSetup& setup, InstallStage* stage) {
  InstallStage ignored;
  InstallStage& at = stage ? *stage : ignored;
  at = InstallStage::Add;
  const ModelDriver* model = FindModel(setup.model);
  if (!model) return ERROR_UNKNOWN_PRINTER_DRIVER;
  at = InstallStage::Store;
  // AddPrinter commits a transaction of its own inside this one, so undoing the printer after a
  // later failure relies on that inner commit not being final. The symbolic links are files
  // outside the store and stay behind; a retry replaces them.
  registry::Transaction change;
  if (!change.Active()) return ERROR_ACCESS_DENIED;
  at = InstallStage::Links;
  if (DWORD rc = LinkModelDrivers(model->model)) return rc;
  if (DWORD rc = LinkSystemLibraries()) return rc;
  at = InstallStage::Add;
  if (DWORD rc = AddPrinter(setup)) return rc;

  at = InstallStage::InterfaceDriver;
  auto driver = InterfaceDriver::ForPrinter(setup.name);
  if (!driver) return LastErrorOr(ERROR_MOD_NOT_FOUND);
  auto event = driver->Export<PFN_DrvPrinterEvent>("DrvPrinterEvent");
  if (!event) return ERROR_PROC_NOT_FOUND;
  std::u16string name = setup.name;
  // Cleared so that an error left by an earlier call is not reported as the driver's reason; if
  // the driver sets none, ERROR_GEN_FAILURE is returned.
  SetLastError(ERROR_SUCCESS);
  if (!event(name.data(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0)) return LastErrorOr(ERROR_GEN_FAILURE);
  at = InstallStage::Defaults;
  std::vector<BYTE> devmode;
  if (DWORD rc = DriverDefaultDevMode(*driver, name, &devmode)) return rc;
  at = InstallStage::Store;
  if (DWORD rc = StoreDevMode(name, devmode)) return rc;
  return change.Commit() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

}  // namespace host::spooler
