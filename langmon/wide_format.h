// Wide printf-style formatting for the monitor's log and debug trace: the
// conversions %d %u %x (with '0' / '-' flags and a width), %s (a UTF-16 text)
// and %%; the output is cut to fit the buffer and always terminated.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "plat/types.h"

// Returns the number of units written, the terminator not counted.
int RtcSPrintfW(WCHAR* buffer, size_t units, const WCHAR* format, ...);
int RtcVSPrintfW(WCHAR* buffer, size_t units, const WCHAR* format, va_list args);
