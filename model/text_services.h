// Text services of the settings library: the device name cut out of a
// printer name, wide text to a code page, and bounded printf-style formatting.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "plat/types.h"

// Modes of RtcGetCmnDModeDeviceName.
enum DeviceNameMode : DWORD {
  DeviceNameWhole = 0,     // the whole name, cut to the buffer
  DeviceNameDevMode = 1,   // up to the first comma (the DEVMODE device name; any mode but 0 and 2)
  DeviceNameBare = 2,      // after the last backslash, up to the first comma
};

// ---- device_name.cpp ----
// Writes the name into `out` (n units, all zeroed first; unit n-1 always NUL).
// Returns `out`, or NULL when no printer name is given. n == 0: nothing is
// written.
LPWSTR RtcGetCmnDModeDeviceName(LPWSTR out, LPCWSTR printerName, DWORD n, DWORD mode);

// ---- text_convert_kernel.cpp / text_convert_user.cpp ----
// Converts `units` UTF-16 units into code page `codePage` (-1: the system's
// ANSI code page) within `outSize` bytes; the last byte of the output is
// always NUL. Returns the length of the NUL-terminated result (0 when
// outSize is 0, nothing written then).
INT RtcUnicodeToMultiByte(LPCWSTR wide, INT units, LPSTR out, INT outSize, INT codePage);

// ---- text_format.cpp ----
// printf-style formatting into a buffer of `size` characters: %d %ld %u %lu
// %x %X %s %hc %c %% with flags '0' and '-' and a width. The output is cut to
// size-1 characters and always NUL-terminated; a buffer of size 0 gets
// nothing. Returns the characters written without the NUL.
INT RtcSPrintfA(LPSTR buffer, size_t size, LPCSTR format, ...);
INT RtcSPrintfW(LPWSTR buffer, size_t size, LPCWSTR format, ...);
INT RtcVSPrintfA(LPSTR buffer, size_t size, LPCSTR format, va_list args);
INT RtcVSPrintfW(LPWSTR buffer, size_t size, LPCWSTR format, va_list args);
