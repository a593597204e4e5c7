// Parsing and performing the user's actions on a sheet: pages, controls of a
// custom page, items of a tree page, and the answer of the next message box.
#include "cli/sheet_actions.h"

#include <cstdlib>
#include <memory>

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

// What became of the dialog actions handed to the next dialogs.
struct DialogOutcome {
  std::string text;
  bool used = false;
  std::string failure;
};
std::vector<std::shared_ptr<DialogOutcome>>& DialogOutcomes() {
  static auto* outcomes = new std::vector<std::shared_ptr<DialogOutcome>>;
  return *outcomes;
}

bool IsDialogAction(SheetAction::Kind k) {
  using K = SheetAction::Kind;
  return k == K::Select || k == K::Text || k == K::Check || k == K::Click || k == K::Answer;
}

bool ParseDialogSteps(const std::string& text, const std::string& steps, SheetAction* a, std::string* error) {
  size_t start = 0;
  while (true) {
    size_t end = steps.find(';', start);
    SheetAction step;
    std::string part = steps.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!ParseSheetAction(part, &step, error) || !IsDialogAction(step.kind)) {
      *error = "bad action '" + text + "': '" + part + "' is not select:ID=ROW, text:ID=TEXT, check:ID=0|1, click:ID or answer:BUTTON";
      return false;
    }
    a->steps.push_back(step);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

std::string DialogActionFailure(bool atEnd) {
  std::string failure;
  for (const auto& o : DialogOutcomes()) {
    if (!failure.empty()) break;
    if (!o->failure.empty()) failure = o->text + ": " + o->failure;
    else if (!o->used && atEnd) failure = o->text + ": no dialog opened";
  }
  if (atEnd) {
    DialogOutcomes().clear();
    windows::ClearDialogScripts();
  }
  return failure;
}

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
  if (verb == "dialog") {
    a.kind = K::Dialog;
    if (arg.empty() || !ParseDialogSteps(text, arg, &a, error)) {
      if (arg.empty()) *error = "bad action '" + text + "' (dialog:ACTION;ACTION;...)";
      return false;
    }
    *out = a;
    return true;
  }
  for (const Form& f : forms) {
    if (verb != f.verb) continue;
    a.kind = f.kind;
    if (f.kind == K::About) ok = arg.empty();
    else if (f.kind == K::Answer) ok = eq == std::string::npos && Button(left, &a.id);
    else if (!Number(left, &a.id)) ok = false;
    else if (f.kind == K::Push && eq != std::string::npos) {
      std::string why;
      if (!compstui::ParseHalftoneEdits(right, &a.edits, &why)) {
        *error = "bad action '" + text + "': " + why;
        return false;
      }
      ok = true;
    } else if (!f.needsValue) ok = eq == std::string::npos;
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
             "' (page:N, select:ID=ROW, text:ID=TEXT, check:ID=0|1, click:ID, answer:BUTTON, item:ID=SEL, "
             "push:ID[=FIELD:VALUE,...], extpush:ID, about, dialog:ACTION;...)";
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
      return sheet.Push(BYTE(a.id), a.edits);
    case K::ExtPush:
      if (a.id < 0 || a.id > 255) return "no item " + std::to_string(a.id);
      return sheet.ExtPush(BYTE(a.id));
    case K::About: return sheet.About();
    case K::Dialog: {
      auto outcome = std::make_shared<DialogOutcome>();
      outcome->text = a.text;
      DialogOutcomes().push_back(outcome);
      windows::PushDialogScript([outcome, steps = a.steps](HWND dialog) {
        outcome->used = true;
        for (const SheetAction& step : steps) {
          outcome->failure = PerformDialogAction(dialog, step);
          if (!outcome->failure.empty()) return;
        }
      });
      return {};
    }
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
