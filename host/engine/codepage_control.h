// The engine's view of the machine's code pages: the one host setting of
// kernel/code_page_setting.h (932 by default, Q7_ANSI_CODEPAGE to change it).
#pragma once

#include "plat/types.h"

namespace host::engine {

// Sets the ANSI code page (932 or 1252; others are refused: false). The OEM
// code page follows it: 932 with 932, 437 with 1252.
bool SetAnsiCodePage(UINT codePage);
UINT AnsiCodePage();
UINT OemCodePage();

}  // namespace host::engine
