// Dialogs 200 and 300 and their procedures. The port name and address become
// registry key names and log file names, so dialog 200 takes only texts of
// 2 to 255 characters without a backslash; dialog 300 keeps its field within
// 1 to 999999 seconds whatever is typed.
#include "portmon/port_dialogs.h"

#include "plat/control_panel.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/profile.h"
#include "plat/resources.h"
#include "portmon/help_hook.h"
#include "portmon/ini_port.h"
#include "portmon/monitor_message.h"
#include "portmon/monitor_texts.h"

namespace portmon {
namespace {

// The edits take 260 characters; what the monitor stores is shorter.
constexpr INT kEditLimit = 260;
// One unit more than the limit, for the terminating zero: 260 characters need a buffer of 261.
constexpr INT kEditUnits = kEditLimit + 1;
constexpr UINT kMinRetrySeconds = 1;
constexpr UINT kMaxRetrySeconds = 999999;
constexpr UINT kDefaultRetrySeconds = 45;

// The lower bound is tested here, while the upper bound and the backslash are left to
// IsValidPortText. "A" is refused and "A1" taken.
bool TakenText(LPCWSTR text) {
  INT length = lstrlenW(text);
  if (length < 2) return false;
  return IsValidPortText(text);
}

// param is the address of the caller's PortPair pointer. It is kept in the dialog's user data
// because PortNameCommandOK needs it later to hand the result back.
BOOL PortNameInitDialog(HWND dialog, LPARAM param) {
  SetForegroundWindow(dialog);
  SetWindowLongPtrW(dialog, GWLP_USERDATA, param);
  SendDlgItemMessageW(dialog, IDC_PORT_NAME, EM_LIMITTEXT, kEditLimit, 0);
  SendDlgItemMessageW(dialog, IDC_PORT_ADDRESS, EM_LIMITTEXT, kEditLimit, 0);
  auto** pair = reinterpret_cast<PortPair**>(param);
  if (pair != nullptr && *pair != nullptr) {
    SetDlgItemTextW(dialog, IDC_PORT_NAME, (*pair)->Name);
    SetDlgItemTextW(dialog, IDC_PORT_ADDRESS, (*pair)->Address);
    // A disabled edit still gives its text to GetDlgItemTextW, so OK reads the fixed name like a
    // typed one and the new pair carries it unchanged.
    EnableWindow(GetDlgItem(dialog, IDC_PORT_NAME), FALSE);
  }
  return TRUE;
}

// TRUE means only that the command was handled. The dialog closes just on the path that reaches
// EndDialog; after a refused text it stays open with what the user typed.
BOOL PortNameCommandOK(HWND dialog) {
  WCHAR name[kEditUnits] = {};
  WCHAR address[kEditUnits] = {};
  GetDlgItemTextW(dialog, IDC_PORT_NAME, name, kEditUnits);
  GetDlgItemTextW(dialog, IDC_PORT_ADDRESS, address, kEditUnits);
  if (!TakenText(name) || !TakenText(address)) {
    Message(dialog, MB_ICONERROR, IDS_PORT_TYPE, IDS_INVALID_PORT_NAME, name);
    return TRUE;
  }
  auto** pair = reinterpret_cast<PortPair**>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  PortPair* entered = AllocPortPair(name, address);
  if (pair == nullptr || entered == nullptr) {
    // Without memory for the texts the dialog cannot give them back.
    FreePortPair(entered);
    return TRUE;
  }
  // The old pair is freed only once its replacement is complete, so a failed allocation leaves the
  // caller's pair untouched.
  FreePortPair(*pair);
  *pair = entered;
  EndDialog(dialog, IDOK);
  return TRUE;
}

// Ends with 0, which callers tell from IDOK. Nothing is written to the caller's pair, and dialog
// 300 uses this function for its Cancel too.
BOOL PortNameCommandCancel(HWND dialog) {
  EndDialog(dialog, 0);
  return TRUE;
}

// A number of seconds from win.ini, or the default for one the field could
// not hold (putting it back would only start over).
UINT RetrySeconds(UINT value) {
  // 1 and 999999 come back as they are; 0 and 1000000 both become 45.
  return value >= kMinRetrySeconds && value <= kMaxRetrySeconds ? value : kDefaultRetrySeconds;
}

BOOL ConfigureLPTPortInitDialog(HWND dialog) {
  SetForegroundWindow(dialog);
  HWND edit = GetDlgItem(dialog, IDC_TRANSMISSION_RETRY);
  // Six digits are just enough for 999999. The limit does not keep out 0 or an empty field; the
  // EN_UPDATE handler does that.
  SendMessageW(edit, EM_LIMITTEXT, 6, 0);
  UINT seconds = RetrySeconds(GetProfileIntW(u"windows", u"TransmissionRetryTimeout", kDefaultRetrySeconds));
  // The last good value lives in the edit's own user data, not the dialog's. It is set before the
  // text, because setting the text sends EN_UPDATE and the handler may look for it.
  SetWindowLongPtrW(edit, GWLP_USERDATA, LONG_PTR(seconds));
  SetDlgItemInt(dialog, IDC_TRANSMISSION_RETRY, seconds, FALSE);
  CreateMessageHook(dialog);
  return TRUE;
}

// Runs after each change of the field's text. An empty field reads as 0, so deleting all of "45"
// counts as out of range and puts 45 back.
BOOL ConfigureLPTPortCommandTransmissionRetryUpdate(HWND dialog, WORD command) {
  if (command != EN_UPDATE) return TRUE;
  HWND edit = GetDlgItem(dialog, IDC_TRANSMISSION_RETRY);
  UINT value = GetDlgItemInt(dialog, IDC_TRANSMISSION_RETRY, nullptr, FALSE);
  if (value > kMaxRetrySeconds || value < kMinRetrySeconds) {
    UINT last = UINT(GetWindowLongPtrW(edit, GWLP_USERDATA));
    // Setting the text sends EN_UPDATE again, which re-enters this function. RetrySeconds makes
    // sure that the number put back is in range, so the nested call takes the else branch and the
    // recursion ends there.
    SetDlgItemInt(dialog, IDC_TRANSMISSION_RETRY, RetrySeconds(last), FALSE);
    // With the whole text selected, the next digit typed replaces the restored number instead of
    // being added to it.
    SendMessageW(edit, EM_SETSEL, 0, -1);
  } else {
    SetWindowLongPtrW(edit, GWLP_USERDATA, LONG_PTR(value));
  }
  return TRUE;
}

BOOL ConfigureLPTPortCommandOK(HWND dialog) {
  WCHAR text[16];
  // The range is not tested again here: the EN_UPDATE handler has already corrected the field on
  // every change.
  wsprintfW(text, u"%d", INT(GetDlgItemInt(dialog, IDC_TRANSMISSION_RETRY, nullptr, FALSE)));
  WriteProfileStringW(u"windows", u"TransmissionRetryTimeout", text);
  EndDialog(dialog, IDOK);
  return TRUE;
}

// The test against 0 keeps message 0 (WM_NULL) from being taken for a help request while WM_Help
// has no value.
bool IsHelpMessage(UINT message) { return WM_Help != 0 && message == WM_Help; }

// WM_DESTROY of both dialogs: the F1 hook, if the dialog has it, and the help go.
INT_PTR DestroyDialog(HWND dialog) {
  FreeMessageHook(dialog);
  WinHelpW(dialog, kHelpFile, HELP_QUIT, 0);
  return FALSE;
}

}  // namespace

PortPair* AllocPortPair(LPCWSTR name, LPCWSTR address) {
  auto* pair = static_cast<PortPair*>(AllocSplMem(sizeof(PortPair)));
  if (pair == nullptr) return nullptr;
  pair->Name = AllocSplStr(name);
  pair->Address = AllocSplStr(address);
  // A null text gives a null copy and is no failure. Only a text that was there but has no copy
  // means that memory ran out.
  if ((name != nullptr && pair->Name == nullptr) || (address != nullptr && pair->Address == nullptr)) {
    FreePortPair(pair);
    return nullptr;
  }
  return pair;
}

// Takes a half-built pair as well, since a null text is simply passed over; AllocPortPair relies
// on this when one of its copies fails.
void FreePortPair(PortPair* pair) {
  if (pair == nullptr) return;
  FreeSplStr(pair->Name);
  FreeSplStr(pair->Address);
  FreeSplMem(pair);
}

INT_PTR PortNameDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return PortNameInitDialog(dialog, lParam);
  if (IsHelpMessage(message)) return WinHelpW(dialog, kHelpFile, HELP_CONTEXT, kPortNameHelpContext);
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: return PortNameCommandOK(dialog);
        case IDCANCEL: return PortNameCommandCancel(dialog);
        case IDC_PORT_HELP: return WinHelpW(dialog, kHelpFile, HELP_CONTEXT, kPortNameHelpContext);
        default: return FALSE;
      }
    case WM_DESTROY: return DestroyDialog(dialog);
    default: return FALSE;
  }
}

INT_PTR ConfigureLPTPortDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
  if (message == WM_INITDIALOG) return ConfigureLPTPortInitDialog(dialog);
  if (IsHelpMessage(message)) return WinHelpW(dialog, kHelpFile, HELP_CONTEXT, kConfigureLptHelpContext);
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: return ConfigureLPTPortCommandOK(dialog);
        case IDCANCEL: return PortNameCommandCancel(dialog);
        case IDC_LPT_HELP: return WinHelpW(dialog, kHelpFile, HELP_CONTEXT, kConfigureLptHelpContext);
        // For a control's notification the high word of wParam holds the code, here EN_UPDATE or
        // another that the handler ignores.
        case IDC_TRANSMISSION_RETRY: return ConfigureLPTPortCommandTransmissionRetryUpdate(dialog, HIWORD(wParam));
        default: return FALSE;
      }
    case WM_DESTROY: return DestroyDialog(dialog);
    default: return FALSE;
  }
}

INT_PTR ShowPortNameDialog(HWND owner, PortPair** pair) {
  return DialogBoxParamW(hInst, MAKEINTRESOURCEW(IDD_PORTNAME), owner, PortNameDlg, reinterpret_cast<LPARAM>(pair));
}

PortPair* GetPortName(HWND owner) {
  PortPair* pair = nullptr;
  // The pair starts as null, so the dialog opens empty with its name field enabled. A dialog that
  // could not be made (-1) ends here like Cancel.
  if (ShowPortNameDialog(owner, &pair) != IDOK || pair == nullptr) {
    FreePortPair(pair);
    // Set after the free, so that nothing done while freeing can replace the code the caller
    // reads.
    SetLastError(ERROR_CANCELLED);
    return nullptr;
  }
  return pair;
}

BOOL ConfigLPTPort(HWND owner) {
  DialogBoxParamW(hInst, MAKEINTRESOURCEW(IDD_CONFIGURE_LPT), owner, ConfigureLPTPortDlg, 0);
  return TRUE;
}

void ConfigCOMPort(HWND owner) {
  HMODULE applet = LoadLibraryW(u"ports.cpl");
  if (applet == nullptr) return;
  auto entry = reinterpret_cast<APPLET_PROC>(GetProcAddress(applet, "CPlApplet"));
  if (entry != nullptr) {
    // An applet must get CPL_INIT before any other message and CPL_EXIT last, before its library
    // is unloaded. The 0 in CPL_DBLCLK picks the first applet in the file.
    entry(owner, CPL_INIT, 0, 0);
    entry(owner, CPL_DBLCLK, 0, 0);
    entry(owner, CPL_EXIT, 0, 0);
  }
  FreeLibrary(applet);
}

}  // namespace portmon
