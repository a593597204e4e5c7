// SendMessageW and the control model: the answers of statics, edits, list and
// combo boxes, buttons and up-down controls to the messages drivers send them.
#include "windows/window_messages.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "kernel/text.h"
#include "windows/ui_record.h"

namespace host::windows {
namespace {

// Delivers messages by direct call. SendMessageW records broadcasts, passes frame messages to the
// frame's callback and dialog messages to the dialog's procedure, and leaves the rest to
// ControlMessage, which works on the control's record by kind. Changes to an edit's text come back
// to SendMessageW as WM_COMMAND for the parent, so a dialog procedure can run, and destroy
// windows, in the middle of a control's message; a record pointer must not be used after such a
// call. CopyText counts the terminator in size: "abcd" with size 3 stores "ab" and returns 2.
LRESULT CopyText(std::u16string_view text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<WCHAR*>(buffer);
  if (!out || size == 0) return 0;
  size_t n = std::min(text.size(), size_t(size) - 1);
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return LRESULT(n);
}

std::u16string TextArg(LPARAM lParam) {
  auto* text = reinterpret_cast<const WCHAR*>(lParam);
  // A null pointer reads as an empty text.
  return text ? std::u16string(text, WideLength(text)) : std::u16string();
}

// Row index of the first row from `start + 1` (wrapping) whose text begins
// with (prefix) or equals (exact) `text`, ignoring case.
LRESULT FindRow(const Window& w, WPARAM start, LPARAM lParam, bool exact) {
  std::u16string text = TextArg(lParam);
  size_t n = w.rows.size();
  if (n == 0) return CB_ERR;
  // A start of -1 or past the end begins at row 0. Otherwise the start row is tried last: with 3
  // rows and start 1 the order is 2, 0, 1.
  size_t first = LONG_PTR(start) < 0 || start >= n ? 0 : start + 1;
  for (size_t k = 0; k < n; ++k) {
    size_t i = (first + k) % n;
    std::u16string_view row = w.rows[i].text;
    // The length is tested before the prefix is cut. An empty search text is a prefix of any row,
    // so it matches the first one tried.
    if (exact ? EqualsNoCase(row, text) : (row.size() >= text.size() && EqualsNoCase(row.substr(0, text.size()), text)))
      return LRESULT(i);
  }
  return CB_ERR;
}

LRESULT InsertRow(Window& w, WPARAM at, LPARAM lParam) {
  // An index of -1 or beyond the end appends.
  size_t index = LONG_PTR(at) < 0 || at > w.rows.size() ? w.rows.size() : size_t(at);
  w.rows.insert(w.rows.begin() + long(index), ListRow{TextArg(lParam), 0});
  // Keeps the same row selected: with row 2 selected, an insert at 1 moves the selection to 3. No
  // selection, -1, stays below any index.
  if (w.selected >= LRESULT(index)) ++w.selected;
  return LRESULT(index);
}

// The list messages of combo and list boxes; the two families differ only
// in their numbers.
struct ListCodes {
  UINT add, insert, remove, reset, setSel, getSel, getText, getTextLen, count, getData, setData, find, findExact;
};
// The values are matched to the members of ListCodes by position. All are UINT, so two swapped
// entries would still compile.
constexpr ListCodes kComboCodes{CB_ADDSTRING,    CB_INSERTSTRING, CB_DELETESTRING, CB_RESETCONTENT, CB_SETCURSEL,
                                CB_GETCURSEL,    CB_GETLBTEXT,    CB_GETLBTEXTLEN, CB_GETCOUNT,     CB_GETITEMDATA,
                                CB_SETITEMDATA,  CB_FINDSTRING,   CB_FINDSTRINGEXACT};
constexpr ListCodes kListCodes{LB_ADDSTRING,   LB_INSERTSTRING, LB_DELETESTRING, LB_RESETCONTENT, LB_SETCURSEL,
                               LB_GETCURSEL,   LB_GETTEXT,      LB_GETTEXTLEN,   LB_GETCOUNT,     LB_GETITEMDATA,
                               LB_SETITEMDATA, LB_FINDSTRING,   LB_FINDSTRINGEXACT};

// Returns false when the message is not in the table; otherwise true, with the answer in *result,
// even when that answer is an error. CB_ERR and LB_ERR are both -1, so one constant serves both
// families.
bool ListMessage(Window& w, const ListCodes& c, UINT m, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto valid = [&](WPARAM i) { return i < w.rows.size(); };
  if (m == c.add) *result = InsertRow(w, WPARAM(-1), lParam);
  else if (m == c.insert) *result = InsertRow(w, wParam, lParam);
  else if (m == c.remove) {
    if (!valid(wParam)) { *result = CB_ERR; return true; }
    w.rows.erase(w.rows.begin() + long(wParam));
    // Removing the selected row leaves no selection; removing one above it shifts the index, so 3
    // becomes 2 when row 1 goes.
    if (w.selected == LRESULT(wParam)) w.selected = -1;
    else if (w.selected > LRESULT(wParam)) --w.selected;
    *result = LRESULT(w.rows.size());
  } else if (m == c.reset) {
    w.rows.clear();
    w.selected = -1;
    *result = 0;
  } else if (m == c.setSel) {
    // No notification: only the user's choice tells the dialog.
    w.selected = valid(wParam) ? LRESULT(wParam) : -1;
    *result = valid(wParam) ? LRESULT(wParam) : CB_ERR;
  } else if (m == c.getSel) *result = w.selected;
  else if (m == c.getText) {
    // The message carries no buffer size. The sender must provide room for the length getTextLen
    // reports plus a terminator.
    if (!valid(wParam) || !lParam) { *result = CB_ERR; return true; }
    const std::u16string& t = w.rows[wParam].text;
    auto* out = reinterpret_cast<WCHAR*>(lParam);
    std::copy(t.begin(), t.end(), out);
    out[t.size()] = 0;
    *result = LRESULT(t.size());
  } else if (m == c.getTextLen) *result = valid(wParam) ? LRESULT(w.rows[wParam].text.size()) : CB_ERR;
  else if (m == c.count) *result = LRESULT(w.rows.size());
  else if (m == c.getData) *result = valid(wParam) ? w.rows[wParam].data : CB_ERR;
  else if (m == c.setData) {
    if (!valid(wParam)) { *result = CB_ERR; return true; }
    w.rows[wParam].data = lParam;
    *result = 1;
  } else if (m == c.find) *result = FindRow(w, wParam, lParam, false);
  else if (m == c.findExact) *result = FindRow(w, wParam, lParam, true);
  else return false;
  return true;
}

LONG Clamp(const Window& w, LONG value) {
  // An up-down's range may run backwards, as with low 100 and high 0, but std::clamp needs ordered
  // bounds. A value of 120 then becomes 100.
  LONG lo = std::min(w.low, w.high), hi = std::max(w.low, w.high);
  return std::clamp(value, lo, hi);
}

// The buddy's number, as the up-down reads it back (thousands separators skipped).
bool BuddyNumber(const Window& updown, LONG* value) {
  Window* buddy = FindWindowRecord(updown.buddy);
  if (!buddy) return false;
  std::string digits;
  for (char16_t c : buddy->text)
    if (c != u',') digits += char(c);
  if (digits.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(digits.c_str(), &end, 10);
  // The whole text must be a number: "1,234" gives 1234, while "12a" fails and leaves *value
  // untouched.
  if (*end != 0) return false;
  *value = LONG(v);
  return true;
}

LRESULT UpDownMessage(Window& w, UINT m, WPARAM wParam, LPARAM lParam) {
  switch (m) {
    case UDM_SETRANGE:
      // The upper bound travels in the low word and the lower bound in the high word. The cast to
      // SHORT restores the sign, so 0xFFFB is read as -5.
      w.high = SHORT(LOWORD(lParam));
      w.low = SHORT(HIWORD(lParam));
      return 0;
    case UDM_SETRANGE32:
      w.low = LONG(wParam);
      w.high = LONG(lParam);
      return 0;
    case UDM_GETRANGE: return MAKELONG(w.high, w.low);
    case UDM_GETRANGE32:
      if (auto* lo = reinterpret_cast<INT*>(wParam)) *lo = w.low;
      if (auto* hi = reinterpret_cast<INT*>(lParam)) *hi = w.high;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      LONG previous = w.pos;
      // UDM_SETPOS uses only the signed low word, UDM_SETPOS32 the whole lParam. Both are clamped
      // to the current range, so the range should be set first.
      w.pos = Clamp(w, m == UDM_SETPOS ? LONG(SHORT(LOWORD(lParam))) : LONG(lParam));
      HWND self = w.handle;
      // Writing the buddy notifies the dialog, whose procedure may destroy this control. The
      // handle and the previous position are therefore copied out first, and w is not used
      // afterwards.
      WriteBuddy(self);
      return previous;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      bool ok = true;
      // The user may have typed into the buddy, so its text takes precedence over the stored
      // position. An unreadable text leaves the position alone and is reported as an error.
      if (w.style & UDS_SETBUDDYINT) {
        LONG v = 0;
        ok = BuddyNumber(w, &v);
        if (ok) w.pos = Clamp(w, v);
      }
      if (m == UDM_GETPOS32) {
        if (auto* error = reinterpret_cast<BOOL*>(lParam)) *error = ok ? FALSE : TRUE;
        return w.pos;
      }
      // The high word is the error flag, so only 16 bits of the position fit; UDM_GETPOS32 reports
      // the error through lParam instead.
      return MAKELONG(w.pos, ok ? 0 : 1);
    }
    case UDM_SETBUDDY: {
      HWND previous = w.buddy;
      // Only the link is stored; the buddy's text is written the next time a position is set.
      w.buddy = reinterpret_cast<HWND>(wParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(w.buddy);
    default: return 0;
  }
}

}  // namespace

std::u16string TextOf(const Window& w) {
  // A combo box shows its selected row, or "" when nothing is selected; its own text field is not
  // consulted.
  if (w.kind == Kind::ComboBox)
    return w.selected >= 0 && size_t(w.selected) < w.rows.size() ? w.rows[size_t(w.selected)].text : u"";
  return w.text;
}

void NotifyParent(HWND control, WORD code) {
  Window* w = FindWindowRecord(control);
  if (!w || !w->parent) return;
  HWND parent = w->parent;
  // The id is in the low word and the code in the high word. The procedure may remove the control
  // during this call, so w is not used after it.
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

void SetText(HWND window, std::u16string_view text) {
  Window* w = FindWindowRecord(window);
  if (!w) return;
  w->text = std::u16string(text);
  if (w->kind != Kind::Edit) return;
  NotifyParent(window, EN_UPDATE);
  // NotifyParent looks the control up again, so nothing is sent if the EN_UPDATE handler destroyed
  // it. A handler that sets the same edit's text comes back here and must stop the recursion
  // itself.
  NotifyParent(window, EN_CHANGE);
}

void WriteBuddy(HWND updown) {
  Window* w = FindWindowRecord(updown);
  if (!w || !(w->style & UDS_SETBUDDYINT) || !FindWindowRecord(w->buddy)) return;
  // The sign is kept apart so that the commas are counted over digits alone. For -1234567 they go
  // in at 4 and then at 1, giving "1,234,567", and the minus is added last.
  std::string digits = std::to_string(w->pos < 0 ? -long(w->pos) : long(w->pos));
  if (!(w->style & UDS_NOTHOUSANDS))
    for (long at = long(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
  if (w->pos < 0) digits.insert(0, "-");
  SetText(w->buddy, Utf8ToUtf16(digits));
}

LRESULT ControlMessage(HWND control, UINT m, WPARAM wParam, LPARAM lParam) {
  Window* w = FindWindowRecord(control);
  if (!w) return 0;
  switch (m) {
    // Text messages are answered for all control kinds before the switch on kind.
    case WM_SETTEXT:
      if (w->kind == Kind::ComboBox) return CB_ERR;  // a drop-down list shows only its rows
      SetText(control, TextArg(lParam));
      return TRUE;
    case WM_GETTEXT: return CopyText(TextOf(*w), wParam, lParam);
    case WM_GETTEXTLENGTH: return LRESULT(TextOf(*w).size());
    default: break;
  }
  LRESULT result = 0;
  switch (w->kind) {
    case Kind::Edit:
      // Zero asks for the largest limit. The limit binds what the user types, not WM_SETTEXT.
      if (m == EM_LIMITTEXT) w->limit = wParam ? size_t(wParam) : 0x7FFFFFFE;
      else if (m == EM_GETLIMITTEXT) return LRESULT(w->limit);
      else if (m == EM_SETSEL) {
        w->selStart = DWORD(wParam);
        w->selEnd = DWORD(lParam);
      } else if (m == EM_GETSEL) return MAKELONG(w->selStart, w->selEnd);
      return 0;
    case Kind::ComboBox:
      // A message outside the list family reads as 0.
      return ListMessage(*w, kComboCodes, m, wParam, lParam, &result) ? result : 0;
    case Kind::ListBox:
      return ListMessage(*w, kListCodes, m, wParam, lParam, &result) ? result : 0;
    case Kind::Button:
      if (m == BM_SETCHECK) w->check = wParam;  // no notification, as on the platform
      else if (m == BM_GETCHECK) return LRESULT(w->check);
      else if (m == BM_SETIMAGE) {
        HANDLE previous = w->image;
        w->image = reinterpret_cast<HANDLE>(lParam);
        return reinterpret_cast<LRESULT>(previous);
      } else if (m == BM_CLICK) NotifyParent(control, BN_CLICKED);
      return 0;
    case Kind::Static:
      if (m == STM_SETICON || m == STM_SETIMAGE) {
        HANDLE previous = w->image;
        // STM_SETICON passes its handle in wParam, STM_SETIMAGE in lParam. The former handle goes
        // back to the sender, and nothing here frees it.
        w->image = reinterpret_cast<HANDLE>(m == STM_SETICON ? LPARAM(wParam) : lParam);
        return reinterpret_cast<LRESULT>(previous);
      }
      if (m == STM_GETICON || m == STM_GETIMAGE) return reinterpret_cast<LRESULT>(w->image);
      return 0;
    case Kind::UpDown: return UpDownMessage(*w, m, wParam, lParam);
    default: return 0;
  }
}

}  // namespace host::windows

using namespace host::windows;

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    RecordBroadcast(message, wParam, lParam);
    return 0;
  }
  Window* w = FindWindowRecord(window);
  if (!w) return 0;
  if (w->kind == Kind::Frame) return w->frameProc ? w->frameProc(message, wParam, lParam) : 0;
  if (w->kind != Kind::Dialog) return ControlMessage(window, message, wParam, lParam);
  DLGPROC proc = w->proc;
  INT_PTR handled = proc ? proc(window, message, wParam, lParam) : FALSE;
  // The procedure may have destroyed its dialog.
  w = FindWindowRecord(window);
  if (!w) return 0;
  // For this message the procedure's own return value is the answer, and msgResult is not
  // consulted.
  if (message == WM_INITDIALOG) return handled;
  // msgResult is not reset here, so a sender that needs a fresh answer clears it beforehand, as
  // PropertyFrame::Notify does.
  if (handled) return w->msgResult;
  switch (message) {
    case WM_SETTEXT:
      w->text = TextArg(lParam);
      return TRUE;
    case WM_GETTEXT: return CopyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_CLOSE:
      // Closing is passed on as Cancel, so the procedure decides whether the dialog ends.
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    default: return 0;
  }
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    RecordBroadcast(message, wParam, lParam);
    return TRUE;
  }
  if (!FindWindowRecord(window)) return FALSE;
  // There is no queue: the message is handled before PostMessageW returns, and its result is
  // dropped.
  SendMessageW(window, message, wParam, lParam);
  return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, INT id, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* c = FindChild(dialog, id);
  // A control the dialog lacks answers 0, which IsDlgButtonChecked reports as not checked.
  return c ? SendMessageW(c->handle, message, wParam, lParam) : 0;
}
