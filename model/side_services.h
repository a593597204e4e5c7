// What differs between the two builds of the settings library, behind one
// set of calls: memory for work blocks, the printer's information and data,
// and the announcement of changed settings. One *_kernel.cpp (engine
// services) and one *_user.cpp (spooler services) implement them.
#pragma once

#include "plat/types.h"

namespace model_side {

// The platform's printer calls behind the three above: the engine's in the
// graphics driver, the spooler's in the printer interface driver. Both sides'
// calls take the same arguments (names and data the caller keeps unchanged,
// though not declared const); each side's file defines the table.
struct PrinterCalls {
  BOOL (*getPrinter)(HANDLE, DWORD, LPBYTE, DWORD, LPDWORD);
  DWORD (*getPrinterData)(HANDLE, LPWSTR, LPDWORD, LPBYTE, DWORD, LPDWORD);
  DWORD (*setPrinterData)(HANDLE, LPWSTR, DWORD, LPBYTE, DWORD);
};

// ---- printer_side_kernel.cpp / printer_side_user.cpp ----
// A block of `size` bytes, not cleared (engine memory under `tag` in the
// graphics driver, fixed global memory in the printer interface driver); NULL
// when memory is short.
void* AllocBlock(DWORD size, const char (&tag)[5]);
void FreeBlock(void* block);
extern const PrinterCalls kPrinterCalls;
// Tells the running programs that the printer's settings changed (the printer
// interface driver only; nothing in the graphics driver).
void AnnounceSettingsChange(LPCWSTR printerName);

// ---- printer_side_calls.cpp ----
// PRINTER_INFO_2W / 4W / 5W with two-step sizing (FALSE, last error 122 and
// *needed for a buffer too small).
BOOL GetPrinterLevel(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);
// Printer data values: the platform's result codes.
DWORD GetPrinterData(HANDLE printer, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed);
DWORD SetPrinterData(HANDLE printer, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size);

}  // namespace model_side
