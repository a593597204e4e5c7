// The document sheet: its sheet function for every reason, the no-UI form of
// document properties, and the older entry points that open the sheet
// through the common UI themselves.
#include <cstring>

#include "model/self_dmode.h"
#include "model/settings_block.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "ui/sheet_entry.h"

namespace {

// Answers document property requests with or without a sheet; either way the output is one whole
// form of kDevModeFormSize bytes. DrvDocumentPropertySheets goes straight to
// CfuSimpleDocumentProperties when it gets no info; otherwise it is called once per reason, with
// the UiData made at INIT, found again in info->UserData and freed at DESTROY.
// MyDocumentProperties builds the header for the older entries and picks the route by DM_PROMPT.
constexpr DWORD kAdvancedMode = DM_ADVANCED | DM_PROMPT | DM_COPY;

// A stated output size (0: not stated, as the older entry points give it)
// that cannot hold the whole DEVMODE.
bool OutputTooSmall(const DOCUMENTPROPERTYHEADER& h, DWORD stated) {
  return h.pdmOut != nullptr && stated != 0 && stated < kDevModeFormSize;
}

// Any result is passed on to the common UI, but only OK writes the output; a cancelled sheet
// leaves the caller's buffer as it was.
LONG SetDocumentResult(UiData* ui, PPROPSHEETUI_INFO info, const DOCUMENTPROPERTYHEADER& header, LPARAM lParam) {
  auto* r = reinterpret_cast<PSETRESULT_INFO>(lParam);
  if (!r) return -1;
  if (header.pdmOut && r->Result == CPSUI_OK && (header.fMode & (DM_UPDATE | DM_COPY))) {
    // Must precede the copy, which takes the form from the start of these same settings.
    UdcUpdateCmnDModeArea(&ui->WorkSettings, ui->PrinterHandle, header.pszPrinterName);
    std::memcpy(header.pdmOut, &ui->WorkSettings, kDevModeFormSize);
  }
  info->Result = ULONG_PTR(r->Result);
  return 1;
}

}  // namespace

LONG CfuSimpleDocumentProperties(DOCUMENTPROPERTYHEADER* header) {
  // Kept before cbOut is overwritten with the needed size, or the check below would compare that
  // size with itself.
  DWORD stated = header->cbOut;
  header->cbOut = kDevModeFormSize;
  if (header->fMode == 0 || !header->pdmOut) return LONG(kDevModeFormSize);
  // Returns the same number as a size query; only the last error tells the two apart.
  if (OutputTooSmall(*header, stated)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return LONG(kDevModeFormSize);
  }
  if (header->fMode & (DM_UPDATE | DM_COPY)) {
    if (!CfcConvertSelfDMode(header->pdmOut, header->pdmIn, header->hPrinter, header->pszPrinterName, 0,
                             CFC_OUT_DEVMODE | CFC_MERGE, CfcCallerDocumentProperties)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return -1;
    }
  }
  // Also reached when the mode asks for no output, in which case nothing was written.
  return 1;
}

Q7_EXPORT LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
  // Without info, lParam is the header itself; with info, its meaning depends on the reason and
  // the header comes from lParamInit.
  if (!info) return lParam ? CfuSimpleDocumentProperties(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam)) : -1;
  auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
  if (!header) return -1;
  UiData* ui = nullptr;
  if (info->Reason == PROPSHEETUI_REASON_INIT) {
    // An output the caller says is too small is refused before anything is shown.
    if (OutputTooSmall(*header, header->cbOut)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return -1;
    }
    ui = CfuAllocUiData(header, nullptr);
  } else {
    ui = reinterpret_cast<UiData*>(info->UserData);
  }
  if (!CfuQueryMyUiData(ui)) return -1;
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: return AddSheetPages(ui, info);
    case PROPSHEETUI_REASON_GET_INFO_HEADER: return FillInfoHeader(lParam, const_cast<LPWSTR>(u""));
    case PROPSHEETUI_REASON_DESTROY:
      CfuFreeUiData(ui);
      // Cleared so that no later call picks up the freed block.
      info->UserData = 0;
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT: return SetDocumentResult(ui, info, *header, lParam);
    default: return -1;
  }
}

LONG MyDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in, DWORD mode) {
  // A size query is answered before the pointers are looked at, so both may be null.
  if (mode == 0) return LONG(kDevModeFormSize);
  if (((mode & DM_COPY) && !out) || ((mode & DM_MODIFY) && !in)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  DOCUMENTPROPERTYHEADER header{};
  header.cbSize = sizeof header;
  header.hPrinter = printer;
  header.pszPrinterName = deviceName;
  header.pdmIn = in;
  header.pdmOut = out;
  // Zero means not stated, which turns the size check off: the caller's buffer must hold the whole
  // form.
  header.cbOut = 0;
  header.fMode = mode;
  if (!(mode & DM_PROMPT)) return CfuSimpleDocumentProperties(&header);
  DWORD result = 0;
  // The header lives on this stack frame, so the sheet must be finished with it when the call
  // returns.
  if (CallComPropSeetUI(owner, DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&header), &result) < 0) return -1;
  return LONG(result);
}

Q7_EXPORT LONG DrvDocumentProperties(HWND owner, HANDLE printer, PWSTR deviceName, DEVMODEW* out, DEVMODEW* in,
                                     DWORD mode) {
  return MyDocumentProperties(owner, printer, deviceName, out, in, mode);
}

Q7_EXPORT LONG DrvAdvancedDocumentProperties(HWND owner, HANDLE printer, PWSTR deviceName, DEVMODEW* out,
                                             DEVMODEW* in) {
  // The fixed mode contains DM_COPY but not DM_MODIFY, so a null output is refused while a null
  // input is accepted.
  return MyDocumentProperties(owner, printer, deviceName, out, in, kAdvancedMode);
}
