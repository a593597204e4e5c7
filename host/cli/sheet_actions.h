// The actions of `q7host properties`: what a user does on an open sheet,
// parsed from "--do" texts and performed in order.
#pragma once

#include <string>
#include <vector>

#include "compstui/common_sheet.h"

namespace host::cli {

struct SheetAction {
  enum class Kind { Page, Select, Text, Check, Click, Answer, Item, Push, ExtPush, About };
  Kind kind;
  std::string text;   // the action as given
  long id = 0;        // page number, control id, item id or button
  long value = 0;     // row, check state, selection
  std::u16string typed;
};

// false and a reason for a text that is not an action.
bool ParseSheetAction(const std::string& text, SheetAction* out, std::string* error);
// Performs one action of a dialog's user (select, text, check, click,
// answer) on `dialog`; "" when done, else why not.
std::string PerformDialogAction(HWND dialog, const SheetAction& action);
// Performs one action on the sheet; "" when done, else why not.
std::string PerformSheetAction(compstui::CommonSheet& sheet, const SheetAction& action);

}  // namespace host::cli
