// The callbacks of the tree pages: each change the user makes is written to
// the sheet's working settings at once; the push buttons and the paper
// item's extension open the driver's dialogs; confirming the sheet stores
// every item again. A caller without the right to change the settings gets
// nothing written (the dialogs still open, read-only).
#include "model/model_tables.h"
#include "ui/driver_instance.h"
#include "ui/item_builder.h"
#include "ui/page_support.h"
#include "ui/sheet_pages.h"
#include "ui/small_dialogs.h"
#include "ui/tree_items.h"

namespace {

UiData* CallbackUiData(PCPSUICBPARAM p) {
  auto* ui = p ? reinterpret_cast<UiData*>(p->UserData) : nullptr;
  return CfuQueryMyUiData(ui) ? ui : nullptr;
}

void OpenDialog(PCPSUICBPARAM p, UiData* ui, WORD templateId, DLGPROC procedure) {
  RtuDialogBoxParamEx(RtcGetDriverInst(), p->hDlg, templateId, procedure, reinterpret_cast<LPARAM>(ui));
}

BYTE CurrentItem(PCPSUICBPARAM p) { return p->pCurItem ? p->pCurItem->DMPubID : BYTE(0); }

// Confirming stores each item whose field holds a value the item shows: a
// value it has no row for was shown as its first row and is kept, unless the
// user chose a row (which stored it at once).
template <typename Shows, typename Store>
void StoreAll(PCPSUICBPARAM p, UiData* ui, Shows shows, Store store) {
  if (!ui->UpdatePermission || !p->pOptItem) return;
  for (WORD i = 0; i < p->cOptItem; ++i)
    if (shows(&p->pOptItem[i])) store(&p->pOptItem[i]);
}

LONG DocumentSelectionChanged(PCPSUICBPARAM p, UiData* ui) {
  switch (CurrentItem(p)) {
    case DMPUB_FORMNAME:
      if (!ui->UpdatePermission || !KxSetSelfDModeOptItemDoc(p, ui->SettingsRef, p->pCurItem))
        return CPSUICB_ACTION_NONE;
      if (ui->SettingsRef->PrivDModeArea.PaperSize == kCustomPaperId) {
        OpenDialog(p, ui, kCustomPaperDialogTemplate, KxCustomPaperProc);
        RtuSetCBItemFlag(p, DMPUB_FORMNAME, kItemExtEnable);
      } else {
        RtuSetCBItemFlag(p, DMPUB_FORMNAME, kItemExtDisable);
      }
      return CPSUICB_ACTION_OPTIF_CHANGED;
    case DMPUB_ORIENTATION:
    case DMPUB_COPIES_COLLATE:
    case DMPUB_DEFSOURCE:
    case DMPUB_PRINTQUALITY:
    case DMPUB_DITHERTYPE:
    case kItemSurfaceToPrint:
    case kItemLandscapeRotate:
    case kItemColorText:
    case kItemColorMode:
    case kItemDrawAreaOnly:
      if (ui->UpdatePermission) KxSetSelfDModeOptItemDoc(p, ui->SettingsRef, p->pCurItem);
      return CPSUICB_ACTION_OPTIF_CHANGED;
    default: return CPSUICB_ACTION_NONE;
  }
}

}  // namespace

LONG KxDocumentPropertyCallBack(PCPSUICBPARAM p) {
  UiData* ui = CallbackUiData(p);
  if (!ui) return CPSUICB_ACTION_NONE;
  switch (p->Reason) {
    case CPSUICB_REASON_SEL_CHANGED: return DocumentSelectionChanged(p, ui);
    case CPSUICB_REASON_PUSHBUTTON:
      if (CurrentItem(p) != kItemControlDialog) return CPSUICB_ACTION_NONE;
      OpenDialog(p, ui, kControlDialogTemplate, KxControlButtonProc);
      return CPSUICB_ACTION_OPTIF_CHANGED;
    case CPSUICB_REASON_EXTPUSH:
      if (CurrentItem(p) != DMPUB_FORMNAME) return CPSUICB_ACTION_NONE;
      OpenDialog(p, ui, kCustomPaperDialogTemplate, KxCustomPaperProc);
      return CPSUICB_ACTION_OPTIF_CHANGED;
    case CPSUICB_REASON_APPLYNOW:
      StoreAll(
          p, ui, [&](const OPTITEM* item) { return KxDocItemShowsStoredValue(p, ui->SettingsRef, item); },
          [&](POPTITEM item) { KxSetSelfDModeOptItemDoc(p, ui->SettingsRef, item); });
      return CPSUICB_ACTION_NONE;
    case CPSUICB_REASON_ABOUT: OpenDialog(p, ui, kAboutDialogTemplate, KxAboutButtonProc); return CPSUICB_ACTION_NONE;
    default: return CPSUICB_ACTION_NONE;
  }
}

LONG KxDevicePropertyCallBack(PCPSUICBPARAM p) {
  UiData* ui = CallbackUiData(p);
  if (!ui) return CPSUICB_ACTION_NONE;
  switch (p->Reason) {
    case CPSUICB_REASON_SEL_CHANGED:
      if (CurrentItem(p) != kItemPropSheet) return CPSUICB_ACTION_NONE;
      if (ui->UpdatePermission) KxSetSelfDModeOptItemDev(p, ui->SettingsRef, p->pCurItem);
      return CPSUICB_ACTION_OPTIF_CHANGED;
    case CPSUICB_REASON_APPLYNOW:
      StoreAll(
          p, ui, [&](const OPTITEM* item) { return KxDevItemShowsStoredValue(ui->SettingsRef, item); },
          [&](POPTITEM item) { KxSetSelfDModeOptItemDev(p, ui->SettingsRef, item); });
      return CPSUICB_ACTION_NONE;
    case CPSUICB_REASON_ABOUT: OpenDialog(p, ui, kAboutDialogTemplate, KxAboutButtonProc); return CPSUICB_ACTION_NONE;
    default: return CPSUICB_ACTION_NONE;
  }
}
