// What the document and printer sheet functions do alike: adding the pages at
// INIT and the header of GET_INFO_HEADER.
#include "ui/driver_instance.h"
#include "ui/sheet_entry.h"

LONG AddSheetPages(UiData* ui, PPROPSHEETUI_INFO info) {
  ui->ComPropSheetFn = info->pfnComPropSheet;
  ui->ComPropSheetHandle = info->hComPropSheet;
  for (LONG i = 0; i < ui->PageCount; ++i) {
    DWORD inserted = 0;  // the common UI's insertion result; not needed
    LONG_PTR handle = ui->ComPropSheetFn
                          ? ui->ComPropSheetFn(ui->ComPropSheetHandle, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                               reinterpret_cast<LPARAM>(&ui->Sheets[i].ComPropSheetUi),
                                               reinterpret_cast<LPARAM>(&inserted))
                          : 0;
    if (handle == 0) {
      // The common UI keeps the pages it took, and they point into the
      // block: take them back before the block goes.
      for (LONG k = i - 1; k >= 0; --k)
        ui->ComPropSheetFn(ui->ComPropSheetHandle, CPSFUNC_DELETE_HCOMPROPSHEET,
                           reinterpret_cast<LPARAM>(ui->Sheets[k].Handle), 0);
      CfuFreeUiData(ui);
      return -1;
    }
    ui->Sheets[i].Handle = reinterpret_cast<HANDLE>(handle);
  }
  info->UserData = reinterpret_cast<ULONG_PTR>(ui);
  info->Result = 0;
  return 1;
}

LONG FillInfoHeader(LPARAM lParam, LPWSTR title) {
  auto* header = reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam);
  if (!header) return -1;
  header->Flags = PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE;
  header->pTitle = title;
  header->hInst = RtcGetDriverInst();
  header->IconID = IDI_CPSUI_PRINTER;
  return 1;
}
