// The user's actions on a dialog and the dialog as the user sees it. An
// action on a control that is missing, hidden or disabled is refused: a
// user could not have done it.
#include "windows/user_actions.h"

#include <string>

#include "plat/kernel.h"

#include "windows/input_hooks.h"
#include "windows/window_messages.h"
#include "windows/window_table.h"

namespace host::windows {
namespace {

// Carries out a user's actions on the window records and reads them back as rows of text. An
// action first finds its control through Reachable, which sets the pointer only on success, then
// changes the record and tells the dialog by a message. Messages are delivered synchronously, so
// the dialog's procedure has run by the time an action returns, and it may have ended the dialog;
// DialogEnded tells. The error text is empty on success.
ActionError Reachable(HWND dialog, INT id, Window** out) {
  Window* c = FindChild(dialog, id);
  if (!c) return "no control " + std::to_string(id);
  if (!c->visible) return "control " + std::to_string(id) + " is hidden";
  if (!c->enabled) return "control " + std::to_string(id) + " is disabled";
  *out = c;
  return {};
}

// Button types are numbers in the low bits of the style, not flags, so the masked value is
// compared whole.
bool IsAutoRadio(const Window& w) { return w.kind == Kind::Button && (w.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON; }

// Clears the other auto radio buttons of the group around `button`: the
// run of controls from the last one with WS_GROUP up to the next.
void ClearGroup(HWND dialog, HWND button) {
  Window* d = FindWindowRecord(dialog);
  if (!d) return;
  std::vector<HWND>& all = d->children;
  size_t at = 0;
  while (at < all.size() && all[at] != button) ++at;
  // The walk back starts at the button itself, so one that carries WS_GROUP begins its own group.
  // With WS_GROUP on children 0 and 3, a click on child 2 goes back to 0, clears 0 and 1 and stops
  // at 3.
  size_t first = at;
  while (first > 0 && !(FindWindowRecord(all[first])->style & WS_GROUP)) --first;
  for (size_t i = first; i < all.size(); ++i) {
    Window* c = FindWindowRecord(all[i]);
    // The first control is exempt because its own WS_GROUP opens the group; later ones open the
    // next.
    if (i > first && (c->style & WS_GROUP)) break;
    if (all[i] != button && IsAutoRadio(*c)) c->check = BST_UNCHECKED;
  }
}

}  // namespace

ActionError ClickControl(HWND dialog, INT id) {
  Window* c = nullptr;
  if (ActionError e = Reachable(dialog, id, &c); !e.empty()) return e;
  if (c->kind != Kind::Button) return "control " + std::to_string(id) + " is not a button";
  DWORD type = c->style & BS_TYPEMASK;
  // A group box has the button kind in the records, but there is nothing on it to click.
  if (type == BS_GROUPBOX) return "control " + std::to_string(id) + " is not a button";
  // Marks change before BN_CLICKED goes out, so a procedure that reads the state in its handler
  // sees the new one. An undetermined box becomes checked.
  if (type == BS_AUTOCHECKBOX) c->check = c->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
  if (type == BS_AUTORADIOBUTTON) {
    c->check = BST_CHECKED;
    ClearGroup(dialog, c->handle);
  }
  NotifyParent(c->handle, BN_CLICKED);
  return {};
}

ActionError CheckControl(HWND dialog, INT id, bool checked) {
  Window* c = nullptr;
  if (ActionError e = Reachable(dialog, id, &c); !e.empty()) return e;
  std::string kind = KindName(*c);
  if (kind != "check" && kind != "radio") return "control " + std::to_string(id) + " is not a check box";
  if (kind == "radio" && !checked) return "a radio button is cleared by choosing another";
  // A check box already in the wanted state sends nothing, while a radio button already chosen is
  // clicked again and notifies again.
  if ((c->check == BST_CHECKED) == checked && kind == "check") return {};
  return ClickControl(dialog, id);
}

ActionError SelectRow(HWND dialog, INT id, LONG row) {
  Window* c = nullptr;
  if (ActionError e = Reachable(dialog, id, &c); !e.empty()) return e;
  if (c->kind != Kind::ComboBox && c->kind != Kind::ListBox) return "control " + std::to_string(id) + " is not a list";
  if (row < 0 || size_t(row) >= c->rows.size())
    return "list " + std::to_string(id) + " has no row " + std::to_string(row) + " (" + std::to_string(c->rows.size()) +
           " rows)";
  c->selected = row;
  // A list box tells its parent only when it has LBS_NOTIFY; a combo box needs no such style.
  // Choosing the row that is already selected notifies as well.
  bool notify = c->kind == Kind::ComboBox || (c->style & LBS_NOTIFY);
  if (notify) NotifyParent(c->handle, c->kind == Kind::ComboBox ? CBN_SELCHANGE : LBN_SELCHANGE);
  return {};
}

ActionError PressKey(HWND dialog, INT id, WPARAM virtualKey) {
  Window* c = nullptr;
  if (ActionError e = Reachable(dialog, id, &c); !e.empty()) return e;
  MSG message{c->handle, WM_KEYDOWN, virtualKey, 1, GetTickCount(), {0, 0}};
  // A key taken by a hook counts as done: the action succeeds and the dialog does not see the key.
  if (FilterDialogMessage(&message)) return {};
  // IDCANCEL is sent whether or not the dialog has a Cancel button.
  if (virtualKey == VK_ESCAPE) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return {};
  }
  if (virtualKey == VK_RETURN) {
    // The default push button answers Enter, as the dialog manager has it.
    Window* d = FindWindowRecord(dialog);
    // The conditional yields a copy of the child list, empty when the dialog is gone. A disabled
    // default button is passed over, and without an enabled one the dialog gets IDOK.
    for (HWND child : d ? d->children : std::vector<HWND>{}) {
      Window* b = FindWindowRecord(child);
      if (b && b->kind == Kind::Button && (b->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && b->enabled)
        return ClickControl(dialog, b->id);
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return {};
  }
  SendMessageW(c->handle, WM_KEYDOWN, virtualKey, 1);
  return {};
}

ActionError TypeText(HWND dialog, INT id, std::u16string_view text) {
  Window* c = nullptr;
  if (ActionError e = Reachable(dialog, id, &c); !e.empty()) return e;
  if (c->kind != Kind::Edit) return "control " + std::to_string(id) + " is not an edit";
  // Replaces the whole text rather than adding to it. The limit counts UTF-16 units: with a limit
  // of 3, "abcd" becomes "abc". SetText itself does not cut, so the limit has to be applied here.
  SetText(c->handle, text.substr(0, c->limit));
  return {};
}

bool DialogEnded(HWND dialog) {
  Window* d = FindWindowRecord(dialog);
  // A destroyed dialog has no record left and counts as ended.
  return d == nullptr || d->ended;
}

std::vector<ControlView> DescribeDialog(HWND dialog) {
  std::vector<ControlView> out;
  Window* d = FindWindowRecord(dialog);
  if (!d) return out;
  std::u16string lastText;  // the static just before a control is its label
  for (HWND child : d->children) {
    Window* c = FindWindowRecord(child);
    if (!c) continue;
    // SS_LEFT, SS_CENTER and SS_RIGHT are 0 to 2; higher types such as SS_ICON hold no label text.
    bool isText = c->kind == Kind::Static && (c->style & SS_TYPEMASK) <= SS_RIGHT;
    std::u16string label = lastText;
    // Runs before the visibility test, so a hidden static still labels the control after it. Any
    // other control resets the label: after a static "Name", an edit and a second edit, only the
    // first edit is labelled "Name".
    lastText = isText ? c->text : u"";
    if (!c->visible) continue;
    ControlView v;
    v.id = c->id;
    v.kind = KindName(*c);
    v.enabled = c->enabled;
    switch (c->kind) {
      case Kind::Edit:
        v.label = label;
        v.value = c->text;
        break;
      case Kind::ComboBox:
      case Kind::ListBox:
        v.label = label;
        for (const ListRow& r : c->rows) v.rows.push_back(r.text);
        v.selected = LONG(c->selected);
        break;
      case Kind::UpDown: {
        std::string pos = std::to_string(c->pos);
        v.value.assign(pos.begin(), pos.end());
        break;
      }
      default: v.label = c->text; break;
    }
    // Both kinds share Kind::Button with push buttons and group boxes, whose value stays empty.
    if (c->kind == Kind::Button && (v.kind == "check" || v.kind == "radio"))
      v.value = c->check == BST_CHECKED ? u"1" : u"0";
    out.push_back(std::move(v));
  }
  return out;
}

}  // namespace host::windows
