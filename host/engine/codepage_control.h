// The host's system code pages. The ANSI code page is a host setting: 1252
// by default, or 932 for a Japanese system (set here, or by the environment
// variable Q7_ANSI_CODEPAGE before the first use).
#pragma once

#include "plat/types.h"

namespace host::engine {

// Sets the ANSI code page (932 or 1252; others are refused: false). The OEM
// code page follows it: 932 with 932, 437 with 1252.
bool SetAnsiCodePage(UINT codePage);
UINT AnsiCodePage();
UINT OemCodePage();

}  // namespace host::engine
