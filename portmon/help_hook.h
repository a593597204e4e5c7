// Help for the monitor's dialogs: the F1 key caught by a message-filter hook
// and carried to the dialog as the registered "Print Manager Help Message".
#pragma once

#include "plat/windows.h"

namespace portmon {

// The registered message (0 until the first hook is made).
extern UINT WM_Help;

// Installs the F1 hook for the calling thread on behalf of `dialog`. One hook
// serves the process: while one is installed, another dialog gets none.
void CreateMessageHook(HWND dialog);
// Removes the hook when `dialog`, on the thread that installed it, owns it.
void FreeMessageHook(HWND dialog);
LRESULT MessageProc(INT code, WPARAM wParam, LPARAM lParam);
// The first window up the parent chain that is not a child window.
HWND GetRealParent(HWND window);

}  // namespace portmon
