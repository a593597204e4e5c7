// How the host's windows answer messages: a dialog through its procedure, a
// frame through its handler, a control through the control model. Notifications
// a control sends its dialog (EN_CHANGE, CBN_SELCHANGE, BN_CLICKED) are sent
// synchronously, as on the platform.
#pragma once

#include "windows/window_table.h"

namespace host::windows {

// The control model's answer to a message for a control.
LRESULT ControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
// Sends WM_COMMAND with `code` from a control to its dialog.
void NotifyParent(HWND control, WORD code);
// Sets a window's text; an edit then tells its dialog (EN_UPDATE, EN_CHANGE).
void SetText(HWND window, std::u16string_view text);
// The text a window shows: a combo box shows its selected row.
std::u16string TextOf(const Window& w);
// An up-down control's position written to its buddy, as UDS_SETBUDDYINT does.
void WriteBuddy(HWND updown);

}  // namespace host::windows
