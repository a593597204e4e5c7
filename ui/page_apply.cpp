// The apply step every custom dialog page shares: the sheet's result is
// reported once, for its first page, so the common UI hands OK to the sheet
// function whichever page the user pressed OK on.
#include "ui/sheet_entry.h"
#include "ui/sheet_pages.h"

BOOL RtuDlgPagePSNApplyProc(UiData* uiData, HWND) {
  if (!CfuQueryMyUiData(uiData) || uiData->PageCount <= 0 || uiData->Pages[0].Kind != UiPageCustomDialog ||
      !uiData->ComPropSheetFn)
    return FALSE;
  return uiData->ComPropSheetFn(uiData->ComPropSheetHandle, CPSFUNC_SET_RESULT,
                                reinterpret_cast<LPARAM>(uiData->Sheets[0].Handle), CPSUI_OK) != 0;
}
