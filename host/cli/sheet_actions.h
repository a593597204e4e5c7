// The actions of `q7host properties`: what a user does on an open sheet,
// parsed from "--do" texts and performed in order.
#pragma once

#include <string>
#include <vector>

#include "compstui/common_sheet.h"

namespace host::cli {

struct SheetAction {
  enum class Kind { Page, Select, Text, Check, Click, Answer, Item, Push, ExtPush, About, Dialog };
  Kind kind;
  std::string text;   // the action as given
  long id = 0;        // page number, control id, item id or button
  long value = 0;     // row, check state, selection
  std::u16string typed;
  std::vector<compstui::HalftoneEdit> edits;  // push:ID=FIELD:VALUE,...
  std::vector<SheetAction> steps;              // dialog:ACTION;ACTION;...
};

// false and a reason for a text that is not an action.
bool ParseSheetAction(const std::string& text, SheetAction* out, std::string* error);
// Performs one action of a dialog's user (select, text, check, click,
// answer) on `dialog`; "" when done, else why not.
std::string PerformDialogAction(HWND dialog, const SheetAction& action);
// Performs one action on the sheet; "" when done, else why not. A dialog
// action is done in the next modal dialog that opens.
std::string PerformSheetAction(compstui::CommonSheet& sheet, const SheetAction& action);
// Why the steps of a dialog action failed in their dialog; `atEnd` also
// names a dialog action that found no dialog to act in, and forgets them
// all. "" when all went well.
std::string DialogActionFailure(bool atEnd);

}  // namespace host::cli
