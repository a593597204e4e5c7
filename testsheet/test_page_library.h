// The test-page library's own functions, by the file that defines each, and
// the sizes of the 8-bit work buffers its texts are cut to.
#pragma once

#include <cstddef>

#include "plat/gdi.h"
#include "plat/types.h"

namespace testsheet {

inline constexpr size_t kDeviceNameBytes = 128;
inline constexpr size_t kVersionBytes = 128;
inline constexpr size_t kCommandBytes = 16;  // a printer command of at most 15 characters
inline constexpr size_t kLineBytes = 128;
inline constexpr size_t kDateBytes = 127;
inline constexpr size_t kWideNameUnits = 260;  // a printer name opened whole: up to 259 units

// narrow_copy.cpp
// Copies UTF-16 or 8-bit text into `size` bytes of 8-bit text: the bytes are
// zeroed, then a source whose second byte is 0 is read as UTF-16 (each unit's
// low byte, then its high byte when that is not 0), any other as 8-bit text.
// Reading stops at the terminator or once size - 1 bytes are written; size 0
// writes nothing. TRUE when the whole source fitted.
BOOL NarrowCopy(LPCVOID source, LPSTR destination, size_t size);

// os_name.cpp
// The name of the running system ("Microsoft Windows XP", ...) cut to `size`
// bytes; TRUE whenever the version could be read, also when no name applies.
BOOL GetOsName(LPSTR buffer, size_t size);

// test_sheet.cpp
// The sheet's frame: its pen width and the rectangle it outlines.
struct SheetFrame {
  INT pen;
  RECT rect;
};
SheetFrame FrameOf(INT width, INT height, INT dotsPerInch);
// The body of PageTest: opens the printer, prints the sheet, passes the command.
void PrintTestSheet(HWND owner, LPCWSTR printerName, LPCVOID versionText, LPCVOID command);

// port_monitor_version.cpp
// "TCP/IP Port Monitor Version %s" with the product version of the monitor
// file in the system directory into kVersionBytes bytes; FALSE when the name
// leaves the system directory, the file or its US-English version is missing.
BOOL FormatPortMonitorVersion(LPCSTR fileName, LPSTR result);

}  // namespace testsheet
