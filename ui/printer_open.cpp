// The driver's printer handles: full access for the printer event and the
// Information page (they write printer data), none asked for otherwise.
#include "ui/printer_open.h"

#include <string>

#include "plat/spooler.h"

BOOL RtcOpenPrinter(LPCWSTR printerName, DWORD purpose, HANDLE* handle) {
  if (handle == nullptr) return FALSE;
  *handle = nullptr;
  if (printerName == nullptr) return FALSE;
  // OpenPrinterW takes a writable name; the caller's stays untouched.
  std::u16string name(printerName);
  PRINTER_DEFAULTSW fullAccess{nullptr, nullptr, PRINTER_ALL_ACCESS};
  switch (purpose) {
    case RtcOpenPrinterEvent:
    case RtcOpenInformation: return OpenPrinterW(name.data(), handle, &fullAccess);
    case RtcOpenSettings:
    case RtcOpenRawJob: return OpenPrinterW(name.data(), handle, nullptr);
    default: return FALSE;
  }
}

BOOL RtcClosePrinter(HANDLE handle) { return ClosePrinter(handle); }
