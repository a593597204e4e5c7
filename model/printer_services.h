// Printer data and printer information as the settings library reaches them:
// on the engine's services in the graphics driver build (Q7_SIDE_KERNEL), on
// the spooler's in the printer interface driver build (Q7_SIDE_USER).
#pragma once

#include "plat/types.h"

#if !defined(Q7_SIDE_KERNEL) && !defined(Q7_SIDE_USER)
#error "model code is built for one side: Q7_SIDE_KERNEL or Q7_SIDE_USER"
#endif

// Selectors of RtcGetPrinterInfo.
enum PrinterInfoSelector : DWORD {
  PrinterInfoDriverName = 0,         // PRINTER_INFO_2 pDriverName (also 11)
  PrinterInfoDriverDir1 = 1,         // driver directory (also 2 and 100)
  PrinterInfoDriverDir2 = 2,
  PrinterInfoDriverSubDir = 3,       // driver directory with version subdirectory
  PrinterInfoPrintProcessor = 4,     // PRINTER_INFO_2 pPrintProcessor
  PrinterInfoDevMode = 10,           // the stored DEVMODE, at most dmSize + dmDriverExtra bytes
  PrinterInfoDriverName2 = 11,
  PrinterInfoPortName = 12,          // PRINTER_INFO_2 pPortName
  PrinterInfoAttributes2 = 13,       // PRINTER_INFO_2 Attributes
  PrinterInfoPrinterName = 14,       // PRINTER_INFO_2 pPrinterName
  PrinterInfoAttributes4 = 20,       // PRINTER_INFO_4 Attributes
  PrinterInfoAttributes5 = 30,       // PRINTER_INFO_5 Attributes
  PrinterInfoDriverDir100 = 100,
  PrinterInfoHelpFile = 110,         // DRIVER_INFO_3 pHelpFile (interface driver only)
  PrinterInfoDataFile = 111,         // DRIVER_INFO_3 pDataFile (interface driver only)
};

// ---- printer_data.cpp ----
// Pool tag of the information buffers in the graphics driver.
inline constexpr const char kPrinterInfoTag[5] = "Dal0";
// Reads one printer data value into `buffer` (`size` bytes); TRUE only for
// ERROR_SUCCESS. *needed (may be NULL) receives the count the spooler or
// engine reported: the bytes read, or the size needed. The printer name is
// not used: the handle names the printer.
BOOL RtcReadRegData(HANDLE printer, LPCWSTR printerName, LPCWSTR valueName, PVOID buffer, DWORD size,
                    LPDWORD needed);
// Writes one printer data value; TRUE only for ERROR_SUCCESS.
BOOL RtcWriteRegData(HANDLE printer, LPCWSTR printerName, LPCWSTR valueName, DWORD type, const void* data,
                     DWORD size);

// ---- printer_info.cpp ----
// One item of the printer's or driver's information into `buffer` (`size`
// bytes, zeroed first). FALSE for an unknown selector, a failed call, an absent
// item or a buffer too small for an attribute; texts are cut to the buffer and
// stay NUL-terminated. In the graphics driver build the driver-directory
// selectors take the engine's device handle (HDEV) as `printer`.
BOOL RtcGetPrinterInfo(HANDLE printer, LPCWSTR printerName, PVOID buffer, DWORD size, DWORD selector);
// The PRINTER_INFO_2 / _4 / _5 items of RtcGetPrinterInfo.
BOOL GetPrinter2W(HANDLE printer, PVOID buffer, DWORD size, DWORD selector);
BOOL GetPrinter4W(HANDLE printer, PVOID buffer, DWORD size, DWORD selector);
BOOL GetPrinter5W(HANDLE printer, PVOID buffer, DWORD size, DWORD selector);
// The directory answers of the graphics driver from the driver file's path:
// selectors 1, 2, 100 the parent of the file's directory ending in a
// backslash; 3 the file's directory without one. Exposed for tests.
BOOL RtcDriverDirFromPath(LPCWSTR driverPath, PVOID buffer, DWORD size, DWORD selector);

// ---- printer_side_kernel.cpp / printer_side_user.cpp ----
// The driver directory items (selectors 1, 2, 100 and 3; version is 102).
BOOL GetPrinterDriverBaseDir(HANDLE printer, PVOID buffer, DWORD size, DWORD selector);
BOOL GetPrinterDriverSubDir(HANDLE printer, PVOID buffer, DWORD size, DWORD selector, DWORD version);
// The DRIVER_INFO_3 items (selectors 110, 111); FALSE in the graphics driver.
BOOL GetPrinterDriver3W(HANDLE printer, PVOID buffer, DWORD size, DWORD selector);
