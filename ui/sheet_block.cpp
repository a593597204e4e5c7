// The sheet block: made at a sheet's initialisation from the caller's header
// and the printer's settings, with its pages prepared for the common UI, and
// freed at its destruction by destroying its two heaps.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "model/model_tables.h"
#include "model/printer_services.h"
#include "model/settings_block.h"
#include "plat/memory.h"
#include "ui/driver_instance.h"
#include "ui/item_builder.h"
#include "ui/sheet_pages.h"
#include "ui/ui_data.h"

namespace {

// The text fields of COMPROPSHEETUI are non-const LPWSTR, so a literal needs this cast; the text
// must not be written through.
LPWSTR EmptyText() { return const_cast<LPWSTR>(u""); }

// DM_ADVANCED is tested first, so a mode carrying both DM_ADVANCED and DM_USER_DEFAULT gives
// UiModeAdvancedDocument.
LONG DocumentUiMode(DWORD mode) {
  if (mode & DM_ADVANCED) return UiModeAdvancedDocument;
  if (mode & DM_USER_DEFAULT) return UiModeUserDefault;
  return UiModeDocument;
}

bool IsTreePage(DWORD kind) { return kind == UiPageDocTree || kind == UiPageAdvDocTree || kind == UiPagePrinterTree; }

// Steps 3 to 10 of the block's creation; FALSE leaves freeing to the caller.
BOOL FillUiData(UiData* ui, const DOCUMENTPROPERTYHEADER* document, const DEVICEPROPERTYHEADER* device) {
  // Stays null for a printer sheet, and for a document sheet whose caller gave no DEVMODE;
  // CFC_MERGE is then left out too.
  const DEVMODEW* input = nullptr;
  DWORD flags = CFC_OUT_BLOCK;
  DWORD callerCode = CfcCallerPrinterSheet;
  if (document) {
    ui->PrinterHandle = document->hPrinter;
    CopyUiText(ui->PrinterName, document->pszPrinterName);
    ui->UiMode = DocumentUiMode(document->fMode);
    ui->UpdatePermission = (document->fMode & DM_NOPERMISSION) ? 0 : 1;
    input = document->pdmIn;
    flags = input ? (CFC_OUT_BLOCK | CFC_MERGE) : CFC_OUT_BLOCK;
    callerCode = CfcCallerDocumentSheet;
  } else {
    ui->PrinterHandle = device->hPrinter;
    CopyUiText(ui->PrinterName, device->pszPrinterName);
    ui->UiMode = UiModePrinter;
    ui->UpdatePermission = (device->Flags & DPS_NOPERMISSION) ? 0 : 1;
  }
  if (!CfcConvertSelfDMode(&ui->WorkSettings, input, ui->PrinterHandle, ui->PrinterName, 0, flags, callerCode))
    return FALSE;
  // Points into the block itself, so a block copied to another address would still refer to the
  // old one.
  ui->SettingsRef = &ui->WorkSettings;

  UduSetPublicUiData(ui, ui->PrinterName, ui->UiMode);
  // Bounds the loops here and in AddSheetPages, which index Pages and Sheets by this count; a
  // negative count becomes 0 and no page is prepared.
  ui->PageCount = std::clamp(ui->PageCount, LONG(0), kMaxUiPages);
  if (!SetPrivateUiData(ui)) return FALSE;
  UduInitUserUiData(ui, ui->PrinterName, ui->UiMode, kUiStageTablesReady);
  PrepareHelpFileName(ui);

  for (LONG i = 0; i < ui->PageCount; ++i) {
    // Marks where this page's items begin. With three custom pages of one item each it is 0, 1 and
    // 2, and each page gets a count of 1.
    ui->Tables.PageFirstItem = ui->Tables.ItemCount;
    if (ui->Pages[i].Kind == UiPageCustomDialog)
      RtuMakeItemDialogPage(ui, 100 + DWORD(i));
    else if (IsTreePage(ui->Pages[i].Kind) && !UduMakeTreeViewForm(ui, i, ui->UiMode))
      return FALSE;
    if (!CheckComPropSheetForm(ui)) return FALSE;
    PrepareComPropSheetUi(ui, i);
  }
  ui->Tables.PageFirstItem = ui->Tables.ItemCount;
  ui->BuildError = UiErrorClosed;
  return TRUE;
}

}  // namespace

UiData* CfuAllocUiData(const DOCUMENTPROPERTYHEADER* document, const DEVICEPROPERTYHEADER* device) {
  if (!document && !device) return nullptr;
  HANDLE heap = HeapCreate(0, sizeof(UiData), 0);
  if (!heap) return nullptr;
  auto* ui = static_cast<UiData*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(UiData)));
  if (!ui) {
    HeapDestroy(heap);
    return nullptr;
  }
  // The stamps go in before FillUiData: when that fails, CfuFreeUiData checks them and would
  // otherwise return without destroying the heap.
  ui->Self = ui;
  ui->SelfEnd = ui;
  ui->BlockSize = sizeof(UiData);
  ui->SheetHeap = heap;
  if (!FillUiData(ui, document, device)) {
    CfuFreeUiData(ui);
    return nullptr;
  }
  return ui;
}

void CfuFreeUiData(UiData* ui) {
  if (!CfuQueryMyUiData(ui)) return;
  UduInitUserUiData(ui, ui->PrinterName, ui->UiMode, kUiStageFreed);
  // Null when creation failed before the table heap was made, because the block starts zeroed.
  if (ui->TableHeap) HeapDestroy(ui->TableHeap);
  // The block lives on this heap: nothing of it may be touched after.
  HeapDestroy(ui->SheetHeap);
}

// A null pointer fails, and so does a byte copy at another address, since its Self still holds the
// first block's address. Any other pointer must lead to readable memory.
BOOL CfuQueryMyUiData(const UiData* ui) {
  return ui != nullptr && ui->Self == ui && ui->SelfEnd == ui && ui->BlockSize == sizeof(UiData);
}

// Returns TRUE on each path: with no directory, or a path too long, HelpFilePath just stays empty
// and the sheet still opens.
BOOL PrepareHelpFileName(UiData* ui) {
  std::fill(std::begin(ui->HelpFilePath), std::end(ui->HelpFilePath), WCHAR(0));
  if (ui->HelpFileName[0] == 0) {
    RtcGetPrinterInfo(ui->PrinterHandle, ui->PrinterName, ui->HelpFilePath, sizeof ui->HelpFilePath,
                      PrinterInfoHelpFile);
    ui->HelpFilePath[kUiTextUnits - 1] = 0;
    return TRUE;
  }
  WCHAR directory[kUiTextUnits] = {};
  if (!RtcGetPrinterInfo(ui->PrinterHandle, ui->PrinterName, directory, sizeof directory, PrinterInfoDriverDir100))
    return TRUE;
  size_t dir = std::char_traits<WCHAR>::length(directory);
  size_t name = std::char_traits<WCHAR>::length(ui->HelpFileName);
  // Counts the backslash and the terminator: a directory of 20 units and a name of 9 need 20 + 1 +
  // 9 + 1 = 31.
  if (dir + 1 + name + 1 > kUiTextUnits) return TRUE;
  std::copy_n(directory, dir, ui->HelpFilePath);
  ui->HelpFilePath[dir] = u'\\';
  // No terminator is written, because the fill at the top left zeros behind the name.
  std::copy_n(ui->HelpFileName, name, ui->HelpFilePath + dir + 1);
  return TRUE;
}

// The structure filled here points into the block, at its items, help path and texts, so the block
// must outlive the page in the common UI.
BOOL PrepareComPropSheetUi(UiData* ui, LONG index) {
  const UiPageEntry& page = ui->Pages[index];
  UiPageSheet& sheet = ui->Sheets[index];
  bool custom = page.Kind == UiPageCustomDialog;
  COMPROPSHEETUI& c = sheet.ComPropSheetUi;
  c = {};
  c.cbSize = sizeof(COMPROPSHEETUI);
  c.Flags = WORD((custom ? 0 : CPSUIF_ABOUT_CALLBACK) | (ui->UpdatePermission ? CPSUIF_UPDATE_PERMISSION : 0));
  c.hInstCaller = RtcGetDriverInst();
  c.pCallerName = custom ? EmptyText() : ui->Pages[index].CallerName;
  c.UserData = reinterpret_cast<ULONG_PTR>(ui);
  c.pHelpFile = ui->HelpFilePath;
  c.pfnCallBack = custom ? nullptr : page.Callback;
  c.pOptItem = ui->Tables.ItemTable + ui->Tables.PageFirstItem;
  c.cOptItem = WORD(ui->Tables.ItemCount - ui->Tables.PageFirstItem);
  // For a page that is not custom the pointer field carries the Kind number itself, with cDlgPage
  // 0, so it must not be dereferenced.
  c.pDlgPage = custom ? &sheet.DlgPage : reinterpret_cast<PDLGPAGE>(ULONG_PTR(page.Kind));
  c.cDlgPage = custom ? 1 : 0;
  c.IconID = custom ? 0 : page.IconId;
  c.pOptItemName = custom ? EmptyText() : ui->Pages[index].OptItemName;
  c.CallerVersion = UdcGetDriverVersion();
  c.OptItemVersion = 0;
  sheet.DlgPage = {};
  if (custom) {
    sheet.DlgPage.cbSize = sizeof(DLGPAGE);
    sheet.DlgPage.DlgProc = page.DialogProc;
    sheet.DlgPage.DlgTemplateID = page.TemplateId;
  }
  return TRUE;
}
