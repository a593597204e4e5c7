// A stand-in for the Information page until its own procedure exists: it
// keeps its page description and, when the sheet is applied, reports OK for
// the sheet's first page, as every custom page does.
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
  if (reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY) {
    UiData* ui = PageUiData(dialog);
    if (CfuQueryMyUiData(ui) && ui->PageCount > 0 && ui->Pages[0].Kind == UiPageCustomDialog && ui->ComPropSheetFn)
      ui->ComPropSheetFn(ui->ComPropSheetHandle, CPSFUNC_SET_RESULT, reinterpret_cast<LPARAM>(ui->Sheets[0].Handle),
                         CPSUI_OK);
  }
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, PSNRET_NOERROR);
  return TRUE;
}

}  // namespace

INT_PTR DocVersionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return StandInPage(dialog, message, wParam, lParam);
}
