// Opening the printer for the driver's own work, by what the handle is for.
#pragma once

#include "plat/types.h"

enum RtcOpenPurpose : DWORD {
  RtcOpenPrinterEvent = 1,  // PRINTER_ALL_ACCESS
  RtcOpenSettings = 2,      // no defaults: settings and conversion
  RtcOpenRawJob = 3,        // no defaults
  RtcOpenInformation = 4,   // PRINTER_ALL_ACCESS
};

// TRUE when OpenPrinterW succeeded; *handle is set to NULL first. Any other
// purpose fails without a call.
BOOL RtcOpenPrinter(LPCWSTR printerName, DWORD purpose, HANDLE* handle);
BOOL RtcClosePrinter(HANDLE handle);
