// The model's choice of pages: the three custom dialog pages (the printer
// sheet only the Information page) or one page of the common UI's tree, by
// the stored PropSheetMode; the table limits that go with them; the help file.
#include <algorithm>

#include "ui/sheet_pages.h"
#include "ui/ui_data.h"

namespace {

constexpr UiTableLimits kTreeLimits{20, 20, 40, 60, 32, 1, 0, 1};

void DialogPage(UiPageEntry& page, DLGPROC proc, WORD templateId) {
  page.Kind = UiPageCustomDialog;
  page.DialogProc = proc;
  page.TemplateId = templateId;
}

}  // namespace

void CopyUiText(WCHAR (&field)[kUiTextUnits], LPCWSTR text) {
  size_t n = 0;
  if (text)
    while (n + 1 < kUiTextUnits && text[n]) ++n;
  std::copy_n(text ? text : u"", n, field);
  std::fill(field + n, field + kUiTextUnits, WCHAR(0));
}

WORD EffectivePropSheetMode(const SelfDMode& settings) { return settings.RegDModeArea.PropSheetMode != 0 ? 1 : 0; }

void UduSetPublicUiData(UiData* ui, LPCWSTR printerName, LONG uiMode) {
  CopyUiText(ui->HelpFileName, u"Q7XPD.HLP");
  ui->Limits = {};
  if (EffectivePropSheetMode(ui->WorkSettings) == 0) {
    if (uiMode == UiModePrinter) {
      ui->PageCount = 1;
      DialogPage(ui->Pages[0], DocVersionProc, kInformationPageTemplate);
    } else {
      ui->PageCount = 3;
      DialogPage(ui->Pages[0], KxDocPageMainProc, kPaperPageTemplate);
      DialogPage(ui->Pages[1], DocOptionSheetProc, kOperationPageTemplate);
      DialogPage(ui->Pages[2], DocVersionProc, kInformationPageTemplate);
    }
    return;
  }
  ui->PageCount = 1;
  UiPageEntry& page = ui->Pages[0];
  page.Kind = uiMode == UiModePrinter          ? UiPagePrinterTree
              : uiMode == UiModeAdvancedDocument ? UiPageAdvDocTree
                                                 : UiPageDocTree;
  page.Callback = uiMode == UiModePrinter ? KxDevicePropertyCallBack : KxDocumentPropertyCallBack;
  CopyUiText(page.CallerName, printerName);
  CopyUiText(page.OptItemName, printerName);
  page.IconId = IDI_CPSUI_PRINTER;
  ui->Limits = kTreeLimits;
}

void UduInitUserUiData(UiData* ui, LPCWSTR, LONG, DWORD) { ui->ModelWord = 0; }
