// The steps every custom page takes on the property sheet's notifications,
// the change notification (sent only on the systems whose property sheet
// expects it), and the dialog runner of the small dialogs.
#include "model/settings_block.h"
#include "plat/kernel.h"
#include "plat/resources.h"
#include "ui/page_support.h"

// A failed query and a major version other than 3, 4 or 5 both end in -1, so 6.0 is reported the
// same way as no answer at all.
int RtcGetOSVersion() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return -1;
  switch (info.dwMajorVersion) {
    case 3: return 101;
    // NT 4.0 and Windows 9x share major version 4, so the platform id decides: 4.0 on the NT
    // platform gives 102, 4.10 on the other gives 2.
    case 4: return info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 102 : 2;
    case 5: return info.dwMinorVersion == 0 ? 103 : 104;
    default: return -1;
  }
}

LPCWSTR RtcGetCoreVersion() { return u"Ver3.11.00"; }

namespace {

// The codes do not rise with the version throughout, but -1, 2, 101 and 102 all lie below 103, so
// one comparison is enough.
bool SheetWantsChanges() { return RtcGetOSVersion() >= 103; }

}  // namespace

BOOL RtuDlgPageItemChanged(HWND hwnd) {
  if (SheetWantsChanges()) SendMessageW(GetParent(hwnd), PSM_CHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
  return TRUE;
}

BOOL RtuDlgPageItemChangedEx(HWND hwnd, int mode) {
  if (!SheetWantsChanges()) return TRUE;
  HWND target = nullptr;
  if (mode == 0) target = GetParent(hwnd);
  else if (mode == 1) target = GetParent(GetParent(hwnd));
  else return FALSE;
  SendMessageW(target, PSM_CHANGED, 0, 0);
  return TRUE;
}

BOOL RtuDlgPagePSNSetActiveProc(UiData*, HWND) { return TRUE; }

// Works on the settings block and not on the controls, so a page's deactivate step must store its
// controls before it calls this.
BOOL RtuDlgPagePSNKillActiveProc(UiData* uiData, HWND) {
  if (uiData != nullptr)
    UdcUpdateCmnDModeArea(uiData->SettingsRef, uiData->PrinterHandle, uiData->PrinterName);
  return TRUE;
}

namespace {

bool FirstPageIsCustom(const UiData* uiData) {
  return uiData != nullptr && uiData->PageCount > 0 && uiData->Pages[0].Kind == UiPageCustomDialog;
}

}  // namespace

BOOL RtuDlgPagePSNResetProc(UiData* uiData, HWND) { return FirstPageIsCustom(uiData); }

INT_PTR RtuDialogBoxParamEx(HINSTANCE instance, HWND owner, WORD templateId, DLGPROC procedure, LPARAM parameter) {
  return DialogBoxParamW(instance, MAKEINTRESOURCEW(templateId), owner, procedure, parameter);
}

// The dialog user slot holds the page description, whose lParam is the sheet block. Until
// WM_INITDIALOG has filled the slot the result is null, so callers must test it.
UiData* RtuPageUiData(HWND page) {
  auto* description = reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  auto* uiData = description != nullptr ? reinterpret_cast<UiData*>(description->lParam) : nullptr;
  return CfuQueryMyUiData(uiData) ? uiData : nullptr;
}

UiData* RtuPageKeepDescription(HWND page, LPARAM description) {
  // Must come first: RtuPageUiData reads the slot back.
  SetWindowLongPtrW(page, DWLP_USER, description);
  return RtuPageUiData(page);
}

INT_PTR RtuDlgPageNotify(HWND hwnd, UiData* uiData, LPARAM lParam, BOOL (*deactivate)(HWND, UiData*), INT_PTR others) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr) return FALSE;
  switch (header->code) {
    case PSN_KILLACTIVE:
      if (deactivate(hwnd, uiData)) {
        // A dialog procedure passes its real answer through DWLP_MSGRESULT, which counts only when
        // it also returns TRUE.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case PSN_SETACTIVE: RtuDlgPagePSNSetActiveProc(uiData, hwnd); return FALSE;
    case PSN_APPLY: RtuDlgPagePSNApplyProc(uiData, hwnd); return FALSE;
    case PSN_RESET: RtuDlgPagePSNResetProc(uiData, hwnd); return FALSE;
    default: return others;
  }
}

BOOL RtuDlgHelpRequest(LPARAM helpInfo, LPCWSTR helpFile, const DWORD* table) {
  // Without a help request nothing is opened, yet the message still counts as handled.
  if (const auto* help = reinterpret_cast<const HELPINFO*>(helpInfo))
    WinHelpW(reinterpret_cast<HWND>(help->hItemHandle), helpFile, HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(table));
  return TRUE;
}

BOOL RtuDlgContextMenu(WPARAM window, LPCWSTR helpFile, const DWORD* table) {
  WinHelpW(reinterpret_cast<HWND>(window), helpFile, HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(table));
  return TRUE;
}
