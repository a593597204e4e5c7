// The window calls of the platform on the host's windows: items of a
// dialog, texts, numbers, check marks, enabling, showing, focus and window
// words. A control id the dialog lacks gives NULL, and calls on it do
// nothing and read as "" or 0.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "windows/dialog_template.h"
#include "windows/window_messages.h"

using namespace host::windows;

namespace {
// Serves the platform's window functions from the host's window records, looking the handle up
// again on each call. Text and check-mark calls mostly travel through SendMessageW, so a dialog's
// procedure can answer them, while enabling, showing, focus and window words change the record
// directly and send no message. The focus is a single handle for the whole process. It can outlive
// its window, so SetFocus and GetFocus check it against the records before returning it.
HWND g_focus = nullptr;
}

HWND GetDlgItem(HWND dialog, INT id) {
  Window* c = FindChild(dialog, id);
  return c ? c->handle : nullptr;
}

INT GetDlgCtrlID(HWND window) {
  Window* w = FindWindowRecord(window);
  return w ? w->id : 0;
}

HWND GetParent(HWND window) {
  Window* w = FindWindowRecord(window);
  // A child reports its parent; a window without one reports its owner.
  return w ? (w->parent ? w->parent : w->owner) : nullptr;
}

BOOL IsWindow(HWND window) { return FindWindowRecord(window) != nullptr; }

BOOL DestroyWindow(HWND window) {
  Window* w = FindWindowRecord(window);
  if (!w) return FALSE;
  if (w->kind == Kind::Dialog) DestroyDialogWindow(window);
  else RemoveWindowRecord(window);
  return TRUE;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!FindWindowRecord(window)) return FALSE;
  // A null text is sent as "". The TRUE below says only that the window exists: a combo box
  // refuses WM_SETTEXT and the call still returns TRUE.
  SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u""));
  return TRUE;
}

INT GetWindowTextW(HWND window, LPWSTR buffer, INT size) {
  // Terminated before the other checks, so a caller that ignores the result reads "" when the
  // window does not exist.
  if (buffer && size > 0) buffer[0] = 0;
  if (!buffer || size <= 0 || !FindWindowRecord(window)) return 0;
  return INT(SendMessageW(window, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

INT GetWindowTextLengthW(HWND window) { return INT(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetDlgItemTextW(HWND dialog, INT id, LPCWSTR text) { return SetWindowTextW(GetDlgItem(dialog, id), text); }

UINT GetDlgItemTextW(HWND dialog, INT id, LPWSTR buffer, INT size) {
  return UINT(GetWindowTextW(GetDlgItem(dialog, id), buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, INT id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
  std::string digits = isSigned ? std::to_string(INT(value)) : std::to_string(value);
  std::u16string text = host::Utf8ToUtf16(digits);
  return SetDlgItemTextW(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, INT id, BOOL* translated, BOOL isSigned) {
  // Set first so that each early return reports failure; with a result of 0 this flag is the only
  // way to tell a failure from a real zero.
  if (translated) *translated = FALSE;
  WCHAR buffer[64] = {};
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemTextW(dialog, id, buffer, 64);
  std::string text = host::Utf16ToUtf8(buffer);
  // Leading and trailing blanks are allowed; anything else must be digits.
  size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
  if (first == std::string::npos) return 0;
  text = text.substr(first, last - first + 1);
  // Without isSigned the minus stays in the digits and fails the test below, so "-5" does not
  // translate. Neither do "+5" and "1,000".
  bool negative = isSigned && !text.empty() && text[0] == '-';
  std::string digits = negative ? text.substr(1) : text;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  // The buffer can hold more digits than a long long does. strtoll then stops at its largest
  // value, which the range test still rejects.
  long long v = std::strtoll(digits.c_str(), nullptr, 10);
  if (negative) v = -v;
  // "4294967295" passes as unsigned, "2147483648" fails as signed and "-2147483648" passes.
  if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : v > UINT32_MAX) return 0;
  if (translated) *translated = TRUE;
  // A negative number comes back as its unsigned bit pattern, -5 as 4294967291; the caller casts
  // it to INT.
  return UINT(v);
}

BOOL CheckDlgButton(HWND dialog, INT id, UINT check) {
  HWND b = GetDlgItem(dialog, id);
  if (!b) return FALSE;
  SendMessageW(b, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, INT id) { return UINT(SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0)); }

BOOL CheckRadioButton(HWND dialog, INT first, INT last, INT check) {
  Window* d = FindWindowRecord(dialog);
  if (!d) return FALSE;
  for (HWND child : d->children) {
    Window* c = FindWindowRecord(child);
    // The group is given by the id range alone, whatever the child order or WS_GROUP. If check
    // lies outside the range, all its buttons are cleared. No BN_CLICKED is sent.
    if (c && c->kind == Kind::Button && c->id >= first && c->id <= last)
      c->check = c->id == check ? BST_CHECKED : BST_UNCHECKED;
  }
  return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = FindWindowRecord(window);
  if (!w) return FALSE;
  // The result is the former state, nonzero when the window was disabled, and not whether the call
  // worked.
  BOOL wasDisabled = !w->enabled;
  w->enabled = enable != FALSE;
  // A disabled window cannot keep the focus; it goes to no window, not to the next control.
  if (!w->enabled && g_focus == window) g_focus = nullptr;
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = FindWindowRecord(window);
  return w && w->enabled;
}

BOOL ShowWindow(HWND window, INT command) {
  Window* w = FindWindowRecord(window);
  if (!w) return FALSE;
  BOOL wasVisible = w->visible;
  // Every command except SW_HIDE simply makes the window visible; the result is the former
  // visibility.
  w->visible = command != SW_HIDE;
  return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
  Window* w = FindWindowRecord(window);
  return w && w->visible;
}

HWND SetFocus(HWND window) {
  HWND previous = FindWindowRecord(g_focus) ? g_focus : nullptr;
  // An unknown handle leaves the focus where it was, while NULL takes it away.
  if (window && !FindWindowRecord(window)) return nullptr;
  g_focus = window;
  return previous;
}

HWND GetFocus() { return FindWindowRecord(g_focus) ? g_focus : nullptr; }

LONG_PTR SetWindowLongPtrW(HWND window, INT index, LONG_PTR value) {
  Window* w = FindWindowRecord(window);
  if (!w) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWLP_USERDATA: previous = w->userData; w->userData = value; break;
    // The id is also what GetDlgItem searches for and what WM_COMMAND carries, so both follow the
    // new value at once.
    case GWLP_ID: previous = w->id; w->id = INT(value); break;
    case GWL_STYLE: previous = LONG_PTR(w->style); w->style = DWORD(value); break;
    // The DWLP words exist only on dialogs; on another kind the value is dropped and 0 returned. A
    // dialog procedure answers a message by storing here and returning TRUE, after which
    // SendMessageW returns the stored value.
    case DWLP_MSGRESULT: if (w->kind != Kind::Dialog) break; previous = w->msgResult; w->msgResult = value; break;
    case DWLP_USER: if (w->kind != Kind::Dialog) break; previous = w->dlgUser; w->dlgUser = value; break;
    case DWLP_DLGPROC:
      if (w->kind != Kind::Dialog) break;
      previous = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<DLGPROC>(value);
      break;
    // Sets an error because 0 is also a valid previous value.
    default: SetLastError(ERROR_INVALID_PARAMETER); break;
  }
  return previous;
}

LONG_PTR GetWindowLongPtrW(HWND window, INT index) {
  Window* w = FindWindowRecord(window);
  if (!w) return 0;
  switch (index) {
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWL_STYLE: return LONG_PTR(w->style);
    case DWLP_MSGRESULT: return w->kind == Kind::Dialog ? w->msgResult : 0;
    case DWLP_USER: return w->kind == Kind::Dialog ? w->dlgUser : 0;
    case DWLP_DLGPROC: return w->kind == Kind::Dialog ? reinterpret_cast<LONG_PTR>(w->proc) : 0;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}
