// The spooler's calls that an application makes about a printer's settings
// and abilities, each handed to the printer's interface driver: document
// properties (the sheet-less form through the driver's sheet function, the
// prompted form through its own entry point), the advanced document and
// printer sheets, and the device capabilities.
#include <string>

#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "plat/spooler.h"
#include "spooler/interface_driver.h"

using host::spooler::InterfaceDriver;

namespace {

LONG NoDriverEntry() {
  SetLastError(ERROR_PROC_NOT_FOUND);
  return -1;
}

}  // namespace

LONG DocumentPropertiesW(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in, DWORD mode) {
  auto driver = InterfaceDriver::ForHandle(printer);
  if (!driver) return -1;
  auto sheets = driver->Export<PFN_DrvDocumentPropertySheets>("DrvDocumentPropertySheets");
  if (sheets && !(mode & DM_IN_PROMPT)) {
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = printer;
    header.pszPrinterName = deviceName;
    header.pdmIn = in;
    header.pdmOut = out;
    header.fMode = mode;
    return sheets(nullptr, reinterpret_cast<LPARAM>(&header));
  }
  auto properties = driver->Export<PFN_DrvDocumentProperties>("DrvDocumentProperties");
  return properties ? properties(owner, printer, deviceName, out, in, mode) : NoDriverEntry();
}

LONG AdvancedDocumentPropertiesW(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in) {
  auto driver = InterfaceDriver::ForHandle(printer);
  if (!driver) return -1;
  auto advanced = driver->Export<PFN_DrvAdvancedDocumentProperties>("DrvAdvancedDocumentProperties");
  return advanced ? advanced(owner, printer, deviceName, out, in) : NoDriverEntry();
}

BOOL PrinterPropertiesW(HWND owner, HANDLE printer) {
  auto driver = InterfaceDriver::ForHandle(printer);
  if (!driver) return FALSE;
  auto properties = driver->Export<PFN_PrinterProperties>("PrinterProperties");
  if (!properties) {
    NoDriverEntry();
    return FALSE;
  }
  return properties(owner, printer);
}

INT DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output, const DEVMODEW* devmode) {
  if (device == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  std::u16string name(device);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return -1;
  INT result = -1;
  if (auto driver = InterfaceDriver::ForHandle(printer)) {
    if (auto capabilities = driver->Export<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities")) {
      // The driver reads the DEVMODE and never writes it.
      result = INT(capabilities(printer, name.data(), capability, output, const_cast<DEVMODEW*>(devmode)));
    } else {
      NoDriverEntry();
    }
  }
  ClosePrinter(printer);
  return result;
}
