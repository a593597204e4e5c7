// Stand-ins for the Paper and Operation pages until their own
// procedures exist: each keeps its page description and, when the sheet is
// applied, reports OK for the sheet's first page, as every custom page does.
#include "ui/sheet_entry.h"
#include "ui/sheet_pages.h"

namespace {

UiData* PageUiData(HWND dialog) {
  auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return page ? reinterpret_cast<UiData*>(page->lParam) : nullptr;
}

INT_PTR StandInPage(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    return TRUE;
  }
  if (message != WM_NOTIFY || !lParam) return FALSE;
  if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY) RtuDlgPagePSNApplyProc(PageUiData(dialog), dialog);
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
  return TRUE;
}

}  // namespace

INT_PTR KxDocPageMainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return StandInPage(dialog, message, wParam, lParam);
}

INT_PTR DocOptionSheetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return StandInPage(dialog, message, wParam, lParam);
}
