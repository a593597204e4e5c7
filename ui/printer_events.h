// What the driver stores in a printer's data when the printer is installed.
#pragma once

#include "plat/types.h"

// The printer-data value that names the user-mode rendering DLL to the spooler.
inline constexpr const WCHAR* kUserModeDriverValue = u"SPLUserModePrinterDriver";

// Writes kUserModeDriverValue as REG_SZ: the file name's characters and their
// terminating NUL, as a REG_SZ value is read; TRUE when written.
BOOL RtcWriteRegUserModeName(HANDLE printer, LPCWSTR printerName, LPCWSTR fileName);
