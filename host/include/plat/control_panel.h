// Control-panel applets: a library (".cpl") whose CPlApplet entry the caller
// drives with these messages, as the control panel does.
#pragma once

#include "plat/types.h"

constexpr UINT CPL_INIT = 1;
constexpr UINT CPL_GETCOUNT = 2;
constexpr UINT CPL_INQUIRE = 3;
constexpr UINT CPL_SELECT = 4;
constexpr UINT CPL_DBLCLK = 5;
constexpr UINT CPL_STOP = 6;
constexpr UINT CPL_EXIT = 7;

// The entry's type, found by the name "CPlApplet".
using APPLET_PROC = LONG (*)(HWND owner, UINT message, LPARAM lParam1, LPARAM lParam2);
