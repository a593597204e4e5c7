// The control dialog (the output form), the About box and the custom paper
// size dialog. They edit the sheet's working settings in place; a caller
// without the right to change the settings sees their setting controls
// disabled, and OK then writes nothing.
#include "ui/small_dialogs.h"

#include <iterator>

#include "model/model_tables.h"
#include "model/text_services.h"
#include "plat/keyboard.h"
#include "plat/message_box.h"
#include "plat/resources.h"
#include "ui/driver_instance.h"
#include "ui/page_support.h"
#include "ui/ui_accessors.h"
#include "ui/ui_strings.h"

namespace {

enum : int {
  kSendForm = 1029, kSendFormLabel = 1032, kVersion = 1001, kCoreVersion = 1000, kWidth = 1031, kWidthSpin = 1033,
  kLength = 1034, kLengthSpin = 1036,
};
constexpr UINT kSendFormNames[] = {IDS_SEND_FORM_NO_COMP, IDS_SEND_FORM_TIFF, IDS_SEND_FORM_ADAPTIVE,
                                   IDS_SEND_FORM_VIEWER};

// Context help of the custom paper size dialog, ended by a 0 pair.
constexpr DWORD HelpCPaperDlg[] = {1031, 1080, 1034, 1080, 0, 0};

UiData* DialogUiData(HWND dialog) {
  auto* uiData = reinterpret_cast<UiData*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return CfuQueryMyUiData(uiData) ? uiData : nullptr;
}

// The change notification of a dialog opened from a tree item: to the sheet
// that holds the item's page.
void DialogChanged(HWND dialog, const UiData& ui) {
  if (RtcGetOSVersion() >= 103) RtuDlgPageItemChangedEx(dialog, EffectivePropSheetMode(ui.WorkSettings) == 1 ? 1 : 0);
}

void Enable(HWND dialog, int id, bool enable) {
  if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

// ---- Control dialog 101 ----

void InitControlDialog(HWND dialog, const UiData& ui) {
  const PrivDModeArea& priv = ui.SettingsRef->PrivDModeArea;
  if (priv.SurfaceToPrint != 0) {
    Enable(dialog, kSendForm, false);
    Enable(dialog, kSendFormLabel, false);
    return;
  }
  for (UINT id : kSendFormNames) {
    WCHAR text[64] = {};
    LoadStringW(RtcGetDriverInst(), id, text, 64);
    SendDlgItemMessageW(dialog, kSendForm, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendDlgItemMessageW(dialog, kSendForm, CB_SETCURSEL, WPARAM(priv.SendForm), 0);
  if (!ui.UpdatePermission) Enable(dialog, kSendForm, false);
}

void ControlDialogOk(HWND dialog, UiData& ui) {
  PrivDModeArea& priv = ui.SettingsRef->PrivDModeArea;
  if (!ui.UpdatePermission || priv.SurfaceToPrint != 0) return;
  const LRESULT row = SendDlgItemMessageW(dialog, kSendForm, CB_GETCURSEL, 0, 0);
  if (row >= 0 && row < LONG(std::size(kSendFormNames))) priv.SendForm = LONG(row);
  DialogChanged(dialog, ui);
}

// ---- Custom paper size dialog 115 ----

int Digits(LONG value) {
  WCHAR text[16] = {};
  return RtcSPrintfW(text, 16, u"%d", int(value));
}

void SetUpSize(HWND dialog, int edit, int spin, LONG min, LONG max, LONG value) {
  SendDlgItemMessageW(dialog, edit, EM_LIMITTEXT, WPARAM(Digits(max)), 0);
  SendDlgItemMessageW(dialog, spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(dialog, edit)), 0);
  SendDlgItemMessageW(dialog, spin, UDM_SETRANGE, 0, MAKELPARAM(max, min));
  SendDlgItemMessageW(dialog, spin, UDM_SETPOS, 0, MAKELPARAM(value, 0));
}

void InitCustomPaper(HWND dialog, const UiData& ui) {
  PaperSizePair min{}, max{};
  UduGetPaperMinSize(ui.SettingsRef, &min);
  UduGetPaperMaxSize(ui.SettingsRef, &max);
  const PrivDModeArea& priv = ui.SettingsRef->PrivDModeArea;
  SetUpSize(dialog, kWidth, kWidthSpin, min.Width, max.Width, priv.CustomWidth);
  SetUpSize(dialog, kLength, kLengthSpin, min.Length, max.Length, priv.CustomLength);
  if (!ui.UpdatePermission)
    for (int id : {kWidth, kWidthSpin, kLength, kLengthSpin}) Enable(dialog, id, false);
}

// The size typed into `edit`, or false after telling the user its limits.
bool SizeInRange(HWND dialog, const UiData& ui, int edit, LONG min, LONG max, UINT message, LONG* value) {
  *value = RtuDlgItemNumber(dialog, edit);
  if (*value >= min && *value <= max) return true;
  WCHAR format[128] = {}, text[160] = {};
  LoadStringW(RtcGetDriverInst(), message, format, 128);
  RtcSPrintfW(text, 160, format, int(min), int(max));
  MessageBoxW(dialog, text, ui.PrinterName, MB_ICONERROR | MB_SETFOREGROUND);
  SetFocus(GetDlgItem(dialog, edit));
  return false;
}

// OK: true when the dialog may end. A valid width is kept even when the
// length sends the user back.
bool CustomPaperOk(HWND dialog, UiData& ui) {
  if (!ui.UpdatePermission) return true;
  PaperSizePair min{}, max{};
  UduGetPaperMinSize(ui.SettingsRef, &min);
  UduGetPaperMaxSize(ui.SettingsRef, &max);
  PrivDModeArea& priv = ui.SettingsRef->PrivDModeArea;
  LONG width = 0, length = 0;
  if (!SizeInRange(dialog, ui, kWidth, min.Width, max.Width, IDS_CUSTOM_WIDTH_ERROR, &width)) return false;
  priv.CustomWidth = width;
  if (!SizeInRange(dialog, ui, kLength, min.Length, max.Length, IDS_CUSTOM_LENGTH_ERROR, &length)) return false;
  priv.CustomLength = length;
  DialogChanged(dialog, ui);
  return true;
}

}  // namespace

INT_PTR KxControlButtonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    if (UiData* ui = DialogUiData(dialog)) InitControlDialog(dialog, *ui);
    return FALSE;
  }
  UiData* ui = DialogUiData(dialog);
  if (ui == nullptr || message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case kSendForm:
      if (HIWORD(wParam) == CBN_SELCHANGE && ui->UpdatePermission && ui->SettingsRef->PrivDModeArea.SurfaceToPrint == 0)
        RtuDlgPageItemChanged(dialog);
      return FALSE;
    case IDOK:
      ControlDialogOk(dialog, *ui);
      EndDialog(dialog, 1);
      return TRUE;
    case IDCANCEL: EndDialog(dialog, 2); return TRUE;
    default: return FALSE;
  }
}

INT_PTR KxAboutButtonProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    WCHAR label[64] = {}, line[96] = {};
    GetDlgItemTextW(dialog, kVersion, label, 64);
    const WORD version = UdcGetDriverVersion();
    RtcSPrintfW(line, 96, u"%s - %d.%02d", label, int(version >> 8), int(version & 0xFF));
    SetDlgItemTextW(dialog, kVersion, line);
    if (GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) < 0) SetDlgItemTextW(dialog, kCoreVersion, RtcGetCoreVersion());
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: EndDialog(dialog, 1); return TRUE;
    case IDCANCEL: EndDialog(dialog, 2); return TRUE;
    default: return FALSE;
  }
}

INT_PTR KxCustomPaperProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    if (UiData* ui = DialogUiData(dialog)) InitCustomPaper(dialog, *ui);
    return TRUE;
  }
  UiData* ui = DialogUiData(dialog);
  if (ui == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        if (CustomPaperOk(dialog, *ui)) EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, 2);
        return TRUE;
      }
      return FALSE;
    case WM_HELP: return RtuDlgHelpRequest(lParam, ui->HelpFilePath, HelpCPaperDlg);
    case WM_CONTEXTMENU: return RtuDlgContextMenu(wParam, ui->HelpFilePath, HelpCPaperDlg);
    default: return FALSE;
  }
}
