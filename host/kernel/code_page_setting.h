// The machine's ANSI code page: one host setting that the user side (GetACP,
// CP_ACP conversions) and the engine (EngGetCurrentCodePage) both answer from.
// 932 by default, as on the Japanese system the package is made for; the
// environment variable Q7_ANSI_CODEPAGE (932 or 1252) sets it per process.
#pragma once

#include "plat/types.h"

namespace host {

// 932 or 1252; other values are refused (false).
bool SetAnsiCodePage(UINT codePage);
UINT AnsiCodePage();
// The OEM code page that goes with it: 932 with 932, 437 with 1252.
UINT OemCodePage();

}  // namespace host
