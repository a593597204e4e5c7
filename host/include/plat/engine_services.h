// The kernel graphics engine's general services that a graphics driver calls:
// pool memory, the thread's last error, the printer's data and information,
// the driver's own file and module, and code-page conversion.
#pragma once

#include "plat/types.h"

// The engine's handle of one device (the driver's view of a PDEV the engine owns).
struct HDEV__;
using HDEV = HDEV__*;

// EngAllocMem flags.
constexpr ULONG FL_ZERO_MEMORY = 0x00000001;
constexpr ULONG FL_NONPAGED_MEMORY = 0x00000002;

// A four-letter pool tag written the way it reads in a pool dump: the first
// letter is the lowest byte, so PoolTag("Dal0") shows as "Dal0" in memory.
constexpr ULONG PoolTag(const char (&t)[5]) {
  return ULONG(BYTE(t[0])) | ULONG(BYTE(t[1])) << 8 | ULONG(BYTE(t[2])) << 16 | ULONG(BYTE(t[3])) << 24;
}

// A block of `size` bytes under `tag`; zero-filled with FL_ZERO_MEMORY, else of
// undefined content. NULL when memory is short (last error 8).
Q7_PLATFORM_API PVOID EngAllocMem(ULONG flags, ULONG size, ULONG tag);
// Releases a block of EngAllocMem; NULL is ignored.
Q7_PLATFORM_API void EngFreeMem(PVOID block);

// The calling thread's last error (the same code as GetLastError).
Q7_PLATFORM_API void EngSetLastError(ULONG code);
Q7_PLATFORM_API ULONG EngGetLastError();

// One printer-data value of the printer (handle as given to DrvEnablePDEV).
// Returns ERROR_SUCCESS with *needed = bytes delivered, ERROR_MORE_DATA (234)
// with *needed = the value's size when the buffer is too small, or an error code.
Q7_PLATFORM_API DWORD EngGetPrinterData(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data,
                                        DWORD size, LPDWORD needed);
// Writes one printer-data value; ERROR_SUCCESS or an error code (5 without the
// right to change the printer).
Q7_PLATFORM_API DWORD EngSetPrinterData(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size);
// PRINTER_INFO_2W, 4W or 5W of the printer (see plat/spooler.h). A buffer too
// small (or none): FALSE, last error 122, *needed = the size needed.
Q7_PLATFORM_API BOOL EngGetPrinter(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);

// Full platform path of the graphics driver file the device was enabled from
// ("C:\WINDOWS\...\Q7XPD12.DLL"); the text lives as long as the device. NULL
// for an unknown device.
Q7_PLATFORM_API LPWSTR EngGetDriverName(HDEV device);
// A module handle for a file by its platform path (for the driver's own
// resources); NULL when it cannot be loaded. EngFreeModule releases it.
Q7_PLATFORM_API HANDLE EngLoadModule(LPWSTR platformPath);
Q7_PLATFORM_API void EngFreeModule(HANDLE module);

// The system's OEM and ANSI code pages.
Q7_PLATFORM_API void EngGetCurrentCodePage(USHORT* oemCodePage, USHORT* ansiCodePage);
// Converts cjWide BYTES of UTF-16 text (cjWide / 2 units) into code page
// `codePage`, writing at most cjMulti bytes and never a cut two-byte character;
// characters the code page lacks become '?'. No terminating NUL is added.
// Returns the number of bytes written, or -1 for an unsupported code page or bad arguments.
Q7_PLATFORM_API INT EngWideCharToMultiByte(UINT codePage, LPWSTR wide, INT cjWide, LPSTR multi, INT cjMulti);
// The reverse: cjMulti bytes of text in `codePage` into at most cjWide BYTES of
// UTF-16; bytes the code page does not define become '?'. Returns bytes written, or -1.
Q7_PLATFORM_API INT EngMultiByteToWideChar(UINT codePage, LPWSTR wide, INT cjWide, LPSTR multi, INT cjMulti);
