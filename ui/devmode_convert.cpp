// DrvConvertDevMode: the spooler's conversion of a caller's DEVMODE into this
// driver's form, and the driver's default DEVMODE. Both write the public and
// private parts together (kDevModeFormSize bytes) and report that size.
#include "model/settings_block.h"
#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "ui/printer_requests.h"

namespace {

constexpr LONG kFormSize = LONG(kDevModeFormSize);

// Builds the form into `out` with the printer's settings as the base. A work
// area that cannot be had leaves `out` unwritten: that is a failure.
BOOL ConvertInto(LPWSTR printerName, const DEVMODEW* in, DEVMODEW* out, PLONG size, DWORD flags, DWORD callerCode) {
  HANDLE printer = nullptr;
  if (!RtcOpenPrinter(printerName, RtcOpenSettings, &printer)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const LONG converted = CfcConvertSelfDMode(out, in, printer, printerName, 0, flags, callerCode);
  RtcClosePrinter(printer);
  if (!converted) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *size = kFormSize;
  return TRUE;
}

BOOL TooSmall(PLONG size) {
  *size = kFormSize;
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return FALSE;
}

BOOL Refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

Q7_EXPORT BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, PLONG size, DWORD mode) {
  BOOL result = FALSE;
  switch (mode) {
    case CDM_CONVERT:
      if (in == nullptr || out == nullptr || size == nullptr) result = Refuse();
      else if (*size < kFormSize) result = TooSmall(size);
      else result = ConvertInto(printerName, in, out, size, CFC_OUT_DEVMODE | CFC_MERGE, CfcCallerConvertDevMode);
      break;
    case CDM_DRIVER_DEFAULT:
      if (size == nullptr) result = Refuse();
      else if (*size < kFormSize || out == nullptr) result = TooSmall(size);
      else result = ConvertInto(printerName, nullptr, out, size, CFC_OUT_DEVMODE, CfcCallerDriverDefault);
      break;
    default: result = Refuse(); break;  // CDM_CONVERT351 and any other mode
  }
  return result;
}
