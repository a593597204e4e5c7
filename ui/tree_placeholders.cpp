// Stand-ins for the tree pages until their own items exist: the document
// tree offers the orientation and the copy count, the printer tree the choice
// between the tree and the dialog pages, each stored as it is chosen.
#include "model/self_dmode.h"
#include "ui/item_builder.h"
#include "ui/sheet_pages.h"
#include "ui/ui_strings.h"

namespace {

constexpr BYTE kPropertySheetItem = 121;

LPCWSTR Id(ULONG_PTR id) { return reinterpret_cast<LPCWSTR>(id); }

UiData* CallbackUiData(PCPSUICBPARAM p) {
  auto* ui = p ? reinterpret_cast<UiData*>(p->UserData) : nullptr;
  return CfuQueryMyUiData(ui) ? ui : nullptr;
}

}  // namespace

BOOL UduMakeTreeViewForm(UiData* ui, LONG page) {
  SelfDMode& s = *ui->SettingsRef;
  if (ui->Pages[page].Kind == UiPagePrinterTree) {
    const OptParamSpec modes[2] = {{Id(IDS_TREE_VIEW), 64059, 0}, {Id(IDS_DIALOG), 64029, 0}};
    OptItemSpec spec{1, Id(IDS_PROPERTY_SHEET), 2000, nullptr};
    RtuMakeItem2States(ui, kPropertySheetItem, spec, modes);
    RtuInitItem(ui, kPropertySheetItem, EffectivePropSheetMode(s) == 1 ? 0 : 1, 0);
    return TRUE;
  }
  const OptParamSpec orientation[2] = {{Id(IDS_CPSUI_PORTRAIT), IDI_CPSUI_PORTRAIT, 0},
                                       {Id(IDS_CPSUI_LANDSCAPE), IDI_CPSUI_LANDSCAPE, 0}};
  RtuMakeItemStandard(ui, DMPUB_ORIENTATION, orientation, nullptr, 2);
  RtuInitItem(ui, DMPUB_ORIENTATION, s.PrivDModeArea.Orientation == 1 ? 0 : 1, 0);
  const ULONG_PTR copies[5] = {IDS_CPSUI_NUM_OF_COPIES, IDS_CPSUI_COPIES, IDI_CPSUI_COPY, 1, 9999};
  RtuMakeItemStandard(ui, DMPUB_COPIES_COLLATE, copies, nullptr, 0);
  RtuInitItem(ui, DMPUB_COPIES_COLLATE, s.PrivDModeArea.Copies, 0);
  return TRUE;
}

LONG KxDocumentPropertyCallBack(PCPSUICBPARAM p) {
  UiData* ui = CallbackUiData(p);
  if (!ui || p->Reason != CPSUICB_REASON_SEL_CHANGED || !p->pCurItem) return CPSUICB_ACTION_NONE;
  PrivDModeArea& priv = ui->SettingsRef->PrivDModeArea;
  if (p->pCurItem->DMPubID == DMPUB_ORIENTATION) priv.Orientation = p->pCurItem->Sel == 0 ? 1 : 2;
  if (p->pCurItem->DMPubID == DMPUB_COPIES_COLLATE) priv.Copies = LONG(p->pCurItem->Sel);
  return CPSUICB_ACTION_NONE;
}

LONG KxDevicePropertyCallBack(PCPSUICBPARAM p) {
  UiData* ui = CallbackUiData(p);
  if (!ui || p->Reason != CPSUICB_REASON_SEL_CHANGED || !p->pCurItem) return CPSUICB_ACTION_NONE;
  if (p->pCurItem->DMPubID == kPropertySheetItem)
    ui->SettingsRef->RegDModeArea.PropSheetMode = p->pCurItem->Sel == 0 ? 1 : 0;
  return CPSUICB_ACTION_NONE;
}
