// What a user does to a dialog, done the way the platform reports it to the
// dialog's procedure, and what the user sees of a dialog, as rows of text.
// For tests and the command line (host-private).
#pragma once

#include <string>
#include <vector>

#include "plat/windows.h"

namespace host::windows {

// Why an action could not be done ("" when it was done).
using ActionError = std::string;

// A click on a button: an auto check box toggles, an auto radio button is
// checked and the others of its group cleared; then BN_CLICKED.
ActionError ClickControl(HWND dialog, INT id);
// Sets a check box (0 or 1) by clicking it when its state differs; a radio
// button is set by a click.
ActionError CheckControl(HWND dialog, INT id, bool checked);
// Chooses row `row` of a list or combo box, then CBN_SELCHANGE / LBN_SELCHANGE.
ActionError SelectRow(HWND dialog, INT id, LONG row);
// A key pressed on a control: the thread's message-filter hooks see it first
// (windows/input_hooks.h); a key they leave reaches the dialog as the dialog
// manager treats it (Enter: the default button, Escape: Cancel).
ActionError PressKey(HWND dialog, INT id, WPARAM virtualKey);
// Types `text` into an edit (cut to its limit), which tells the dialog EN_CHANGE.
ActionError TypeText(HWND dialog, INT id, std::u16string_view text);

// Whether a dialog has been ended (EndDialog) or is gone.
bool DialogEnded(HWND dialog);

struct ControlView {
  INT id = 0;
  std::string kind;  // "text", "edit", "list", "check", "radio", "button", "spin", ...
  std::u16string label;
  std::u16string value;  // edit text, "0"/"1" of a check mark, selected row, spin position
  std::vector<std::u16string> rows;
  LONG selected = -1;
  bool enabled = true;
};
// The visible controls of a dialog in template order.
std::vector<ControlView> DescribeDialog(HWND dialog);

}  // namespace host::windows
