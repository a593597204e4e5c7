// The entry points the spooler calls around documents and upgrades: document
// events (none handled), the print queries (every job can print here) and the
// driver upgrade (nothing to carry over).
#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "ui/ui_accessors.h"

Q7_EXPORT INT DrvDocumentEvent(HANDLE printer, HDC hdc, INT escape, ULONG inSize, PVOID in, ULONG outSize,
                               PVOID out) {
  return UduDocumentEvent(printer, hdc, escape, inSize, in, outSize, out);
}

Q7_EXPORT BOOL DevQueryPrint(HANDLE, DEVMODEW*, DWORD* resourceId) {
  if (resourceId != nullptr) *resourceId = 0;
  return TRUE;
}

// The error text is never written: nothing keeps a job from printing.
Q7_EXPORT BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO info) {
  BOOL result = TRUE;
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    result = FALSE;
  } else if (info->pDevMode != nullptr) {
    result = UduQueryPrintEx(info);
  }
  return result;
}

Q7_EXPORT BOOL DrvUpgradePrinter(DWORD level, LPBYTE info) {
  BOOL result = FALSE;
  if (level == 1 && info != nullptr) {
    result = UduUpgradePrinter(level, info);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  return result;
}
