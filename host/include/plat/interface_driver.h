// A printer interface driver as the spooler and applications reach it: the
// exports they look up in it (device capabilities, DEVMODE conversion,
// printer and document events, print queries, upgrade, document and printer
// properties), the records those calls exchange, and the spooler's own calls
// that an application makes and that end in the driver.
#pragma once

#include <cstddef>

#include "plat/devmode.h"
#include "plat/types.h"

// ---- Device capabilities (DeviceCapabilitiesW / DrvDeviceCapabilities) ----
constexpr WORD DC_FIELDS = 1;
constexpr WORD DC_PAPERS = 2;
constexpr WORD DC_PAPERSIZE = 3;
constexpr WORD DC_MINEXTENT = 4;
constexpr WORD DC_MAXEXTENT = 5;
constexpr WORD DC_BINS = 6;
constexpr WORD DC_DUPLEX = 7;
constexpr WORD DC_SIZE = 8;
constexpr WORD DC_EXTRA = 9;
constexpr WORD DC_VERSION = 10;
constexpr WORD DC_DRIVER = 11;
constexpr WORD DC_BINNAMES = 12;
constexpr WORD DC_ENUMRESOLUTIONS = 13;
constexpr WORD DC_FILEDEPENDENCIES = 14;
constexpr WORD DC_TRUETYPE = 15;
constexpr WORD DC_PAPERNAMES = 16;
constexpr WORD DC_ORIENTATION = 17;
constexpr WORD DC_COPIES = 18;
constexpr WORD DC_BINADJUST = 19;
constexpr WORD DC_EMF_COMPLIANT = 20;
constexpr WORD DC_DATATYPE_PRODUCED = 21;
constexpr WORD DC_COLLATE = 22;
constexpr WORD DC_MANUFACTURER = 23;
constexpr WORD DC_MODEL = 24;
constexpr WORD DC_PERSONALITY = 25;
constexpr WORD DC_PRINTRATE = 26;
constexpr WORD DC_PRINTRATEUNIT = 27;
constexpr WORD DC_PRINTERMEM = 28;
constexpr WORD DC_MEDIAREADY = 29;
constexpr WORD DC_STAPLE = 30;
constexpr WORD DC_PRINTRATEPPM = 31;
constexpr WORD DC_COLORDEVICE = 32;
constexpr WORD DC_NUP = 33;
constexpr WORD DC_MEDIATYPENAMES = 34;
constexpr WORD DC_MEDIATYPES = 35;
constexpr DWORD DCTT_BITMAP = 1;
// Slot widths (characters) of the name lists.
constexpr int CCHBINNAME = 24;
constexpr int CCHPAPERNAME = 64;
constexpr int CCHMEDIATYPENAME = 64;

// ---- DEVMODE conversion (DrvConvertDevMode) ----
constexpr DWORD CDM_CONVERT = 0x01;
constexpr DWORD CDM_CONVERT351 = 0x02;
constexpr DWORD CDM_DRIVER_DEFAULT = 0x04;

// ---- Printer events (DrvPrinterEvent) ----
constexpr INT PRINTER_EVENT_ADD_CONNECTION = 1;
constexpr INT PRINTER_EVENT_DELETE_CONNECTION = 2;
constexpr INT PRINTER_EVENT_INITIALIZE = 3;
constexpr INT PRINTER_EVENT_DELETE = 4;
constexpr INT PRINTER_EVENT_CACHE_REFRESH = 5;
constexpr INT PRINTER_EVENT_CACHE_DELETE = 6;
constexpr INT PRINTER_EVENT_ATTRIBUTES_CHANGED = 7;
constexpr DWORD PRINTER_EVENT_FLAG_NO_UI = 0x00000001;

// ---- Document events (DrvDocumentEvent) ----
constexpr INT DOCUMENTEVENT_FIRST = 1;
constexpr INT DOCUMENTEVENT_CREATEDCPRE = 1;
constexpr INT DOCUMENTEVENT_CREATEDCPOST = 2;
constexpr INT DOCUMENTEVENT_RESETDCPRE = 3;
constexpr INT DOCUMENTEVENT_RESETDCPOST = 4;
constexpr INT DOCUMENTEVENT_STARTDOC = 5;
constexpr INT DOCUMENTEVENT_STARTPAGE = 6;
constexpr INT DOCUMENTEVENT_ENDPAGE = 7;
constexpr INT DOCUMENTEVENT_ENDDOC = 8;
constexpr INT DOCUMENTEVENT_ABORTDOC = 9;
constexpr INT DOCUMENTEVENT_DELETEDC = 10;
constexpr INT DOCUMENTEVENT_UNSUPPORTED = 0;
constexpr INT DOCUMENTEVENT_SUCCESS = 1;
constexpr INT DOCUMENTEVENT_FAILURE = -1;

// ---- Print queries (DevQueryPrintEx) ----
struct DEVQUERYPRINT_INFO {
  WORD cbSize;
  WORD Level;
  HANDLE hPrinter;
  DEVMODEW* pDevMode;
  LPWSTR pszErrorStr;
  DWORD cchErrorStr;
  DWORD cchNeeded;
};
using PDEVQUERYPRINT_INFO = DEVQUERYPRINT_INFO*;

// ---- Upgrade (DrvUpgradePrinter level 1) ----
struct DRIVER_UPGRADE_INFO_1 {
  LPWSTR pPrinterName;
  LPWSTR pOldDriverDirectory;
};

// ---- Document properties without a sheet (DrvDocumentPropertySheets with no sheet record) ----
// cbSize holds the native size; the 32-bit platform's record is 28 bytes.
struct DOCUMENTPROPERTYHEADER {
  WORD cbSize;
  WORD Reserved;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
  DEVMODEW* pdmIn;
  DEVMODEW* pdmOut;
  DWORD cbOut;
  DWORD fMode;
};
using PDOCUMENTPROPERTYHEADER = DOCUMENTPROPERTYHEADER*;
constexpr WORD kDocumentPropertyHeaderSize32 = 28;
static_assert(offsetof(DOCUMENTPROPERTYHEADER, hPrinter) == sizeof(void*));

// Caller modes of the document properties beyond plat/devmode.h's DM_UPDATE .. DM_MODIFY.
constexpr DWORD DM_ADVANCED = 0x10;
constexpr DWORD DM_NOPERMISSION = 0x20;
constexpr DWORD DM_USER_DEFAULT = 0x40;

// ---- The exports, as the spooler looks them up by name ----
using PFN_DrvDeviceCapabilities = DWORD (*)(HANDLE printer, PWSTR deviceName, WORD capability, PVOID output,
                                            DEVMODEW* devmode);
using PFN_DrvConvertDevMode = BOOL (*)(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, PLONG size, DWORD mode);
using PFN_DrvPrinterEvent = BOOL (*)(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam);
using PFN_DrvDocumentEvent = INT (*)(HANDLE printer, HDC hdc, INT escape, ULONG inSize, PVOID in, ULONG outSize,
                                     PVOID out);
using PFN_DevQueryPrint = BOOL (*)(HANDLE printer, DEVMODEW* devmode, DWORD* resourceId);
using PFN_DevQueryPrintEx = BOOL (*)(PDEVQUERYPRINT_INFO info);
using PFN_DrvUpgradePrinter = BOOL (*)(DWORD level, LPBYTE info);
// Sheet record (the common UI's; NULL for the no-UI form) and the header.
// The sheet functions are called through the exact type they are defined
// with (the common UI's sheet record), as a caller checked for function
// types sees them.
struct PROPSHEETUI_INFO;
using PFN_DrvDocumentPropertySheets = LONG (*)(PROPSHEETUI_INFO* sheetInfo, LPARAM parameter);
using PFN_DrvDevicePropertySheets = LONG (*)(PROPSHEETUI_INFO* sheetInfo, LPARAM parameter);
using PFN_DrvDocumentProperties = LONG (*)(HWND owner, HANDLE printer, PWSTR deviceName, DEVMODEW* out,
                                           DEVMODEW* in, DWORD mode);
using PFN_DrvAdvancedDocumentProperties = LONG (*)(HWND owner, HANDLE printer, PWSTR deviceName, DEVMODEW* out,
                                                   DEVMODEW* in);
using PFN_PrinterProperties = BOOL (*)(HWND owner, HANDLE printer);

// The driver's own declarations of the exports above (a driver defines them
// with Q7_EXPORT; the spooler only looks them up).
extern "C" {
DWORD DrvDeviceCapabilities(HANDLE printer, PWSTR deviceName, WORD capability, PVOID output, DEVMODEW* devmode);
BOOL DrvConvertDevMode(LPWSTR printerName, DEVMODEW* in, DEVMODEW* out, PLONG size, DWORD mode);
BOOL DrvPrinterEvent(LPWSTR printerName, INT event, DWORD flags, LPARAM lParam);
INT DrvDocumentEvent(HANDLE printer, HDC hdc, INT escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
BOOL DevQueryPrint(HANDLE printer, DEVMODEW* devmode, DWORD* resourceId);
BOOL DevQueryPrintEx(PDEVQUERYPRINT_INFO info);
BOOL DrvUpgradePrinter(DWORD level, LPBYTE info);
}

// ---- The spooler's calls that reach the printer's interface driver ----
// Mode 0 (or no output): the size of the driver's DEVMODE. DM_OUT_BUFFER: the
// printer's settings, merged with the input DEVMODE under DM_IN_BUFFER, into
// the output (IDOK, 1). DM_IN_PROMPT shows the driver's sheet. A negative
// result is a failure (last error set).
Q7_PLATFORM_API LONG DocumentPropertiesW(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                         DEVMODEW* in, DWORD mode);
// The document sheet with its advanced settings; 1 on OK, 0 on cancel, -1 on failure.
Q7_PLATFORM_API LONG AdvancedDocumentPropertiesW(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out,
                                                 DEVMODEW* in);
// The printer sheet; TRUE when it ended with OK.
Q7_PLATFORM_API BOOL PrinterPropertiesW(HWND owner, HANDLE printer);
// The driver's answer for one capability of the named printer, with the
// caller's DEVMODE (NULL: the printer's settings); -1 for an unknown printer,
// a capability the driver does not have, or a failure. The port is not used.
Q7_PLATFORM_API INT DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output,
                                        const DEVMODEW* devmode);
