// How `q7host properties` shows a sheet: each page as text, with its controls
// or items, their values and list rows, and what the user was told.
#pragma once

#include <string>

#include "compstui/common_sheet.h"
#include "windows/ui_record.h"

namespace host::cli {

void PrintSheetPage(const compstui::CommonSheet& sheet, size_t page);
// A dialog's visible controls, one line each (with list rows below).
void PrintDialogControls(HWND dialog);
// One line for a message box, dialog or broadcast ("" for events not shown).
std::string UiEventLine(const windows::UiEvent& event);

}  // namespace host::cli
