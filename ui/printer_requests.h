// The spooler calls of the printer interface driver outside the settings
// library: opening and closing a printer for one purpose, reading one
// printer-data value, and submitting a raw job (the firmware request).
#pragma once

#include "plat/types.h"

// What a printer is opened for; the purpose chooses the access asked.
enum RtcOpenPurpose : INT {
  RtcOpenPrinterEvent = 1,  // full access
  RtcOpenSettings = 2,      // the caller's own rights
  RtcOpenRawJob = 3,        // the caller's own rights
  RtcOpenInformation = 4,   // full access
};

// printer_requests.cpp
// TRUE when the printer opened; *handle is set to null first. An unknown
// purpose fails without asking the spooler.
BOOL RtcOpenPrinter(LPCWSTR printerName, INT purpose, HANDLE* handle);
BOOL RtcClosePrinter(HANDLE printer);
// One printer-data value; TRUE on success.
BOOL RtcReadPortData(HANDLE printer, LPCWSTR printerName, LPCWSTR valueName, PVOID buffer, DWORD size,
                     LPDWORD needed);
// A whole RAW job of `size` bytes named `documentName`: TRUE only when the
// job was started, every byte written and the job ended. *written gets the
// bytes written.
BOOL RtcWritePrinter(LPCWSTR printerName, LPCWSTR documentName, LPVOID reserved, LPCVOID data, DWORD size,
                     LPDWORD written);
