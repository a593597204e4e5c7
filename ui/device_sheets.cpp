// The printer sheet: its sheet function for every reason, and the older entry
// PrinterProperties that first tests whether the caller may change the
// printer and then opens the sheet through the common UI.
#include "model/printer_services.h"
#include "model/settings_block.h"
#include "plat/registry.h"
#include "plat/resources.h"
#include "plat/spooler.h"
#include "ui/driver_instance.h"
#include "ui/sheet_entry.h"
#include "ui/ui_strings.h"

namespace {

// OK stores the registry tail and tells the running programs; a failed write
// is told to the user and the sheet ends as not applied. A sheet without
// update permission changes nothing.
LONG SetPrinterResult(UiData* ui, PPROPSHEETUI_INFO info, const DEVICEPROPERTYHEADER& header, LPARAM lParam) {
  auto* r = reinterpret_cast<PSETRESULT_INFO>(lParam);
  if (!r) return -1;
  info->Result = ULONG_PTR(r->Result);
  if (r->Result != CPSUI_OK || !ui->UpdatePermission) return 1;
  UdcUpdateCmnDModeArea(&ui->WorkSettings, ui->PrinterHandle, header.pszPrinterName);
  if (RtcWriteRegSelfDMode(&ui->WorkSettings, header.hPrinter, header.pszPrinterName, 0, 0, 0)) {
    SendMessageW(HWND_BROADCAST, WM_DEVMODECHANGE, 0, reinterpret_cast<LPARAM>(header.pszPrinterName));
    return 1;
  }
  WCHAR text[kUiTextUnits] = {};
  LoadStringW(RtcGetDriverInst(), IDS_SETTINGS_NOT_SAVED, text, INT(kUiTextUnits));
  MessageBoxW(nullptr, text, ui->PrinterName, MB_ICONERROR | MB_OK);
  info->Result = ULONG_PTR(CPSUI_CANCEL);
  return 1;
}

}  // namespace

Q7_EXPORT LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  if (!info) return -1;
  auto* header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
  if (!header) return -1;
  UiData* ui = info->Reason == PROPSHEETUI_REASON_INIT ? CfuAllocUiData(nullptr, header)
                                                       : reinterpret_cast<UiData*>(info->UserData);
  if (!CfuQueryMyUiData(ui)) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return AddSheetPages(ui, info);
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      return FillInfoHeader(lParam, reinterpret_cast<LPWSTR>(ULONG_PTR(IDS_CPSUI_PRINTER)));
    case PROPSHEETUI_REASON_DESTROY:
      CfuFreeUiData(ui);
      info->UserData = 0;
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: return SetPrinterResult(ui, info, *header, lParam);
    default: return -1;
  }
}

Q7_EXPORT BOOL PrinterProperties(HWND owner, HANDLE printer) {
  DWORD one = 1;
  WCHAR permission[] = u"Permission";
  DEVICEPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  if (SetPrinterDataW(printer, permission, REG_DWORD, reinterpret_cast<LPBYTE>(&one), sizeof one) != ERROR_SUCCESS)
    header.Flags = DPS_NOPERMISSION;
  WCHAR name[kUiTextUnits] = {};
  if (!RtcGetPrinterInfo(printer, nullptr, name, sizeof name, PrinterInfoPrinterName)) name[0] = 0;
  header.hPrinter = printer;
  header.pszPrinterName = name;
  DWORD result = 0;
  if (CallComPropSeetUI(owner, DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&header), &result) < 0) return FALSE;
  return result != 0 ? TRUE : FALSE;
}
