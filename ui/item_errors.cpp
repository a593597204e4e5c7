// The report of an item-table build error: one message box captioned
// "TreeViewMakeError" with the table that overflowed and how many entries
// were asked of it, or the rule that was broken.
#include "model/text_services.h"
#include "plat/windows.h"
#include "ui/item_builder.h"

void FormatUiDataError(const UiData* ui, LPWSTR buffer, size_t units) {
  const UiTableState& t = ui->Tables;
  struct Overflow {
    LPCWSTR format;
    DWORD attempts;
  };
  const Overflow overflows[7] = {
      {u"ItemTable OverFlow!!\n( %d )", t.ItemAttempts},
      {u"TypeTable OverFlow!!\n( %d )", t.TypeAttempts},
      {u"ParamTable OverFlow!!\n( %d )", t.ParamAttempts},
      {u"TextTable OverFlow!!\n( %d )", t.TextAttempts},
      {u"HTSetupTable OverFlow!!\n( %d )", t.HTSetupAttempts},
      {u"ExtCheckBoxTable OverFlow!!\n( %d )", t.ExtCheckBoxAttempts},
      {u"ExtPushButtonTable OverFlow!!\n( %d )", t.ExtPushButtonAttempts},
  };
  DWORD code = ui->BuildError;
  if (code >= UiErrorItemTable && code <= UiErrorExtPushButtonTable)
    RtcSPrintfW(buffer, units, overflows[code - 1].format, INT(overflows[code - 1].attempts));
  else if (code == UiErrorOrder)
    RtcSPrintfW(buffer, units, u"NotEqual AddParam!!\n");
  else if (code == UiErrorInvalid)
    RtcSPrintfW(buffer, units, u"Invalid Parameter!!\n");
  else
    RtcSPrintfW(buffer, units, u"Internal Error!!\n( %d )", INT(code));
}

BOOL CheckComPropSheetForm(UiData* ui) {
  if (ui->BuildError == UiErrorNone) return TRUE;
  WCHAR text[kUiTextUnits];
  FormatUiDataError(ui, text, kUiTextUnits);
  MessageBeep(MB_OK);
  MessageBoxW(nullptr, text, u"TreeViewMakeError", MB_ICONERROR | MB_SETFOREGROUND);
  return FALSE;
}
