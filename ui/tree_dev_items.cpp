// The printer tree: the halftone setup of the device and the choice between
// the tree and the dialog pages, which takes effect at the next sheet. Also
// the entry that fills a tree page of either kind.
#include "model/model_tables.h"
#include "ui/item_builder.h"
#include "ui/sheet_pages.h"
#include "ui/tree_items.h"
#include "ui/ui_strings.h"

namespace {

LPCWSTR Id(ULONG_PTR id) { return reinterpret_cast<LPCWSTR>(id); }

}  // namespace

void KxMakeDevHTSetup(UiData* ui, SelfDMode* s) {
  // A resolution index no row holds gives the first row's dpi.
  LONG row = s->PrivDModeArea.ResolutionIndex;
  if (row < 0 || row >= UduGetDevResoListCount(s)) row = 0;
  const ULONG_PTR descriptor[6] = {0,
                                   ULONG_PTR(UduGetDevResoListHorz(s, row)),
                                   ULONG_PTR(UduGetDevResoListVert(s, row)),
                                   reinterpret_cast<ULONG_PTR>(&g_DevHTInfoDefault),
                                   reinterpret_cast<ULONG_PTR>(&s->RegDModeArea.DevHTInfo),
                                   IDI_CPSUI_HALFTONE_SETUP};
  RtuMakeItemHTSetup(ui, kItemHTSetup, OptItemSpec{1, Id(IDS_CPSUI_HALFTONE_SETUP), 0, nullptr}, descriptor);
}

void KxMakeDevPSMode(UiData* ui, SelfDMode* s) {
  const OptParamSpec modes[2] = {{Id(IDS_TREE_VIEW), 64059, 0}, {Id(IDS_DIALOG), 64029, 0}};
  RtuMakeItem2States(ui, kItemPropSheet, OptItemSpec{1, Id(IDS_PROPERTY_SHEET), 2000, nullptr}, modes);
  RtuInitItem(ui, kItemPropSheet, EffectivePropSheetMode(*s) == 1 ? 0 : 1, 0);
}

void KxMakeDevTreeViewForm(UiData* ui, SelfDMode* s) {
  KxMakeDevHTSetup(ui, s);
  KxMakeDevPSMode(ui, s);
}

BOOL UduMakeTreeViewForm(UiData* ui, LONG, LONG uiMode) {
  if (!CfuQueryMyUiData(ui)) return FALSE;
  // Any stored kind other than 0 opened the tree: its items are shown, so the
  // user can always choose the dialog pages again.
  if (EffectivePropSheetMode(*ui->SettingsRef) != 1) return TRUE;
  switch (uiMode) {
    case UiModeDocument:
    case UiModeAdvancedDocument:
    case UiModeUserDefault: KxMakeDocTreeViewForm(ui, ui->SettingsRef); return TRUE;
    case UiModePrinter: KxMakeDevTreeViewForm(ui, ui->SettingsRef); return TRUE;
    default: return FALSE;
  }
}
