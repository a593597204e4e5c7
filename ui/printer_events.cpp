// DrvPrinterEvent: at installation the printer gets the model defaults' tail
// and, under the " with UserMode" device name, the name of the user-mode
// rendering DLL. Installation never fails on the driver's account: what
// cannot be written is skipped.
#include "ui/printer_events.h"

#include <string>

#include "model/model_tables.h"
#include "model/printer_services.h"
#include "model/settings_block.h"
#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "plat/memory.h"
#include "plat/registry.h"
#include "ui/printer_requests.h"
#include "ui/ui_accessors.h"

namespace {

// Counted in characters: the buffer below is passed by its size in bytes, 520 for 260 two-byte
// characters.
constexpr DWORD kDriverNameChars = 260;

// Builds a zeroed settings block on the heap, fills it with the defaults and writes it out. It
// reports nothing to its caller: without memory it just returns, and the result of the write is
// not looked at.
void StoreModelDefaults(HANDLE printer, LPCWSTR printerName) {
  auto* block = static_cast<SelfDMode*>(GlobalAlloc(GPTR, sizeof(SelfDMode)));
  if (block == nullptr) return;
  UdcResetSelfDMode(block, printer, printerName);
  // Set after the reset and before the write, so the block handed on carries the signature
  // whatever the reset left in that field.
  block->PrivDModeArea.Signature = kSelfDModeSignature;
  RtcWriteRegSelfDMode(block, printer, printerName, 0, 0, 0);
  GlobalFree(block);
}

// The whole driver name must equal the second device name, case included. A failed query counts as
// the plain name, so no DLL name is stored then.
bool InstalledUnderUserModeName(HANDLE printer, LPCWSTR printerName) {
  WCHAR driverName[kDriverNameChars] = {};
  if (!RtcGetPrinterInfo(printer, printerName, driverName, sizeof driverName, PrinterInfoDriverName)) return false;
  return std::u16string_view(driverName) == std::u16string_view(g_DeviceList[1]);
}

}  // namespace

BOOL RtcWriteRegUserModeName(HANDLE printer, LPCWSTR printerName, LPCWSTR fileName) {
  if (fileName == nullptr) return FALSE;
  // The size is in bytes and includes the terminating NUL: "Q7XPD8UM" has 8 characters, so (8 + 1)
  // * 2 = 18.
  const DWORD bytes = DWORD((std::char_traits<WCHAR>::length(fileName) + 1) * sizeof(WCHAR));
  return RtcWriteRegData(printer, printerName, kUserModeDriverValue, REG_SZ, fileName, bytes);
}

BOOL UduPrinterEventInitialize(LPCWSTR printerName) {
  HANDLE printer = nullptr;
  if (RtcOpenPrinter(printerName, RtcOpenPrinterEvent, &printer)) {
    StoreModelDefaults(printer, printerName);
    // Runs whether or not the defaults could be stored; the two steps share only the open handle,
    // which must stay open until both are done.
    if (InstalledUnderUserModeName(printer, printerName))
      RtcWriteRegUserModeName(printer, printerName, g_DriverFileName[2]);
    RtcClosePrinter(printer);
  }
  // Also reached when the printer could not be opened.
  return TRUE;
}

// Connection and cache events succeed without doing anything. Only the initialise and delete
// handlers can change the result, and only an unknown event sets the last error here.
Q7_EXPORT BOOL DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam) {
  BOOL result = TRUE;
  switch (event) {
    case PRINTER_EVENT_ADD_CONNECTION:
    case PRINTER_EVENT_DELETE_CONNECTION:
    case PRINTER_EVENT_CACHE_REFRESH:
    case PRINTER_EVENT_CACHE_DELETE: break;
    case PRINTER_EVENT_INITIALIZE: result = UduPrinterEventInitialize(printerName); break;
    case PRINTER_EVENT_DELETE: result = UduPrinterEventDelete(printerName, event, flags, lParam); break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      result = FALSE;
      break;
  }
  return result;
}
