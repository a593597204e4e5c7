// The text view of a sheet's pages: a custom page's visible controls in
// template order, a tree page's visible items, list rows with the selected
// one marked, disabled ones said so.
#include "cli/properties_view.h"

#include <cstdio>

#include "kernel/text.h"
#include "windows/user_actions.h"

namespace host::cli {
namespace {

// Writes UTF-8 text to standard output, with entries indented by two spaces and their list rows by
// six. A tree page is printed from the sheet's item descriptions, while a custom page's window
// goes to PrintDialogControls, which works on any dialog window. Both ways end an entry with its
// rows. Events are different: UiEventLine returns its text and leaves the printing to the caller.
void PrintRows(const std::vector<std::u16string>& rows, LONG selected) {
  for (size_t i = 0; i < rows.size(); ++i)
    std::printf("      %s[%zu] %s\n", LONG(i) == selected ? "*" : " ", i, Utf16ToUtf8(rows[i]).c_str());
}

std::string Quoted(const std::u16string& s) { return "\"" + Utf16ToUtf8(s) + "\""; }

}  // namespace

// `page` counts from 0 but is shown from 1, so page 0 prints as "page 1".
void PrintSheetPage(const compstui::CommonSheet& sheet, size_t page) {
  if (sheet.IsTreePage(page)) {
    std::printf("page %zu %s (tree)\n", page + 1, Quoted(sheet.PageTitle(page)).c_str());
    for (const compstui::ItemView& v : sheet.DescribeTree(page)) {
      std::printf("  item %u %s %s", unsigned(v.id), v.kind.c_str(), Quoted(v.name).c_str());
      if (!v.push.empty()) std::printf(" (%s)", v.push.c_str());
      if (!v.value.empty()) std::printf(" = %s", Quoted(v.value).c_str());
      // Equal bounds mean the item has no range; a copy count prints " (1..9999)".
      if (v.low != v.high) std::printf(" (%ld..%ld)", long(v.low), long(v.high));
      if (!v.enabled) std::printf(" (disabled)");
      if (v.hidden) std::printf(" (hidden)");
      if (!v.extPush.empty()) std::printf(" [extpush %s%s]", Quoted(v.extPush).c_str(), v.extEnabled ? "" : " disabled");
      std::printf("\n");
      // Empty rows print nothing, and a selection outside them, such as -1, marks none.
      PrintRows(v.rows, v.selected);
    }
    return;
  }
  std::printf("page %zu %s (template %u)\n", page + 1, Quoted(sheet.PageTitle(page)).c_str(),
              unsigned(sheet.PageTemplate(page)));
  PrintDialogControls(sheet.PageWindow(page));
}

void PrintDialogControls(HWND dialog) {
  for (const windows::ControlView& c : windows::DescribeDialog(dialog)) {
    std::printf("  %d %s", c.id, c.kind.c_str());
    if (!c.label.empty()) std::printf(" %s", Quoted(c.label).c_str());
    // These kinds show their value even when it is empty, so a blank edit prints = "", while a
    // tree item with an empty value prints none.
    if (c.kind == "edit" || c.kind == "check" || c.kind == "radio" || c.kind == "spin")
      std::printf(" = %s", Quoted(c.value).c_str());
    if (!c.enabled) std::printf(" (disabled)");
    std::printf("\n");
    PrintRows(c.rows, c.selected);
  }
}

std::string UiEventLine(const windows::UiEvent& e) {
  using K = windows::UiEvent::Kind;
  switch (e.kind) {
    case K::MessageBox:
      return "message box " + Quoted(e.caption) + ": " + Quoted(e.text) + " -> " + std::to_string(e.answer);
    case K::Dialog:
      // The common UI's own dialogs have no template of the driver; they show their record.
      if (e.data == 0)
        return "dialog " + Quoted(e.caption) + " closed with " + std::to_string(e.answer) + ": " + Utf16ToUtf8(e.text);
      return "dialog " + Quoted(e.caption) + " (template " + std::to_string(e.data) + ") closed with " +
             std::to_string(e.answer);
    case K::Broadcast:
      // Only this message's text is shown; other broadcasts are reduced to their number.
      if (e.type == WM_DEVMODECHANGE) return "broadcast WM_DEVMODECHANGE " + Quoted(e.text);
      return "broadcast message " + std::to_string(e.type);
    default: return {};
  }
}

}  // namespace host::cli
