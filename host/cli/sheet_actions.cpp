// Parsing and performing the user's actions on a sheet: pages, controls of a
// custom page, items of a tree page, and the answer of the next message box.
#include "cli/sheet_actions.h"

#include <cstdlib>

#include "kernel/text.h"
#include "windows/ui_record.h"
#include "windows/user_actions.h"

namespace host::cli {
namespace {

bool Number(const std::string& s, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != 0) return false;
  *out = v;
  return true;
}

// Message box buttons by number or by name.
bool Button(const std::string& s, long* out) {
  const std::pair<const char*, long> names[] = {{"ok", 1},    {"cancel", 2}, {"abort", 3}, {"retry", 4},
                                                {"ignore", 5}, {"yes", 6},    {"no", 7}};
  for (auto [name, id] : names)
    if (s == name) {
      *out = id;
      return true;
    }
  return Number(s, out) && *out >= 1 && *out <= 7;
}

}  // namespace

bool ParseSheetAction(const std::string& text, SheetAction* out, std::string* error) {
  using K = SheetAction::Kind;
  size_t colon = text.find(':');
  std::string verb = colon == std::string::npos ? text : text.substr(0, colon);
  std::string arg = colon == std::string::npos ? "" : text.substr(colon + 1);
  size_t eq = arg.find('=');
  std::string left = eq == std::string::npos ? arg : arg.substr(0, eq);
  std::string right = eq == std::string::npos ? "" : arg.substr(eq + 1);
  SheetAction a;
  a.kind = K::About;
  a.text = text;
  bool ok = false;
  struct Form {
    const char* verb;
    K kind;
    bool needsValue;
  };
  const Form forms[] = {{"page", K::Page, false},   {"select", K::Select, true}, {"text", K::Text, true},
                        {"check", K::Check, true},  {"click", K::Click, false},  {"answer", K::Answer, false},
                        {"item", K::Item, true},    {"push", K::Push, false},    {"extpush", K::ExtPush, false},
                        {"about", K::About, false}};
  for (const Form& f : forms) {
    if (verb != f.verb) continue;
    a.kind = f.kind;
    if (f.kind == K::About) ok = arg.empty();
    else if (f.kind == K::Answer) ok = eq == std::string::npos && Button(left, &a.id);
    else if (!Number(left, &a.id)) ok = false;
    else if (!f.needsValue) ok = eq == std::string::npos;
    else if (eq == std::string::npos) ok = false;
    else if (f.kind == K::Text) {
      a.typed = Utf8ToUtf16(right);
      ok = true;
    } else {
      ok = Number(right, &a.value) && (f.kind != K::Check || a.value == 0 || a.value == 1);
    }
    break;
  }
  if (!ok) {
    *error = "bad action '" + text +
             "' (page:N, select:ID=ROW, text:ID=TEXT, check:ID=0|1, click:ID, answer:BUTTON, item:ID=SEL, push:ID, "
             "extpush:ID, about)";
    return false;
  }
  *out = a;
  return true;
}

std::string PerformSheetAction(compstui::CommonSheet& sheet, const SheetAction& a) {
  using K = SheetAction::Kind;
  switch (a.kind) {
    case K::Page:
      if (a.id < 1) return "no page " + std::to_string(a.id);
      return sheet.Activate(size_t(a.id - 1));
    case K::Answer: windows::PushMessageBoxAnswer(INT(a.id)); return {};
    case K::Item:
      if (a.id < 0 || a.id > 255) return "no item " + std::to_string(a.id);
      return sheet.SelectItem(BYTE(a.id), a.value);
    case K::Push:
      if (a.id < 0 || a.id > 255) return "no item " + std::to_string(a.id);
      return sheet.Push(BYTE(a.id));
    case K::ExtPush:
      if (a.id < 0 || a.id > 255) return "no item " + std::to_string(a.id);
      return sheet.ExtPush(BYTE(a.id));
    case K::About: return sheet.About();
    default: break;
  }
  HWND page = sheet.PageWindow(sheet.ActiveIndex());
  if (!page) return "page " + std::to_string(sheet.ActiveIndex() + 1) + " has no controls (a tree page)";
  return PerformDialogAction(page, a);
}

std::string PerformDialogAction(HWND dialog, const SheetAction& a) {
  using K = SheetAction::Kind;
  INT id = INT(a.id);
  switch (a.kind) {
    case K::Answer: windows::PushMessageBoxAnswer(INT(a.id)); return {};
    case K::Select: return windows::SelectRow(dialog, id, LONG(a.value));
    case K::Text: return windows::TypeText(dialog, id, a.typed);
    case K::Check: return windows::CheckControl(dialog, id, a.value == 1);
    case K::Click: return windows::ClickControl(dialog, id);
    default: return "not an action on a dialog";
  }
}

}  // namespace host::cli
