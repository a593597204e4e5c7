// The callbacks' work on the common UI's items: find an item, change its
// flags, read one of its parameters. These never look at BuildError: the
// tables are closed once the sheet is shown.
#include "ui/item_builder.h"

POPTITEM RtuFindOptItem(POPTITEM items, DWORD count, DWORD itemId) {
  if (!items) return nullptr;
  for (DWORD i = 0; i < count; ++i)
    if (items[i].DMPubID == BYTE(itemId)) return &items[i];
  return nullptr;
}

BOOL RtuSetCBItemFlag(PCPSUICBPARAM param, DWORD itemId, DWORD flags) {
  if (!param) return FALSE;
  OPTITEM* item = RtuFindOptItem(param->pOptItem, param->cOptItem, itemId);
  if (!item) return FALSE;
  if (flags & kItemEnable) item->Flags &= ~OPTIF_DISABLED;
  if (flags & kItemDisable) item->Flags |= OPTIF_DISABLED;
  if (flags & kItemMarkChanged) item->Flags |= OPTIF_CHANGED;
  if (flags & kItemExtEnable) item->Flags &= ~OPTIF_EXT_DISABLED;
  if (flags & kItemExtDisable) item->Flags |= OPTIF_EXT_DISABLED;
  if (flags & kItemCheck) item->Flags |= OPTIF_ECB_CHECKED;
  if (flags & kItemUncheck) item->Flags &= ~OPTIF_ECB_CHECKED;
  if (item->pOptType) {
    if (flags & kItemTypeEnable) item->pOptType->Flags &= BYTE(~OPTTF_TYPE_DISABLED);
    if (flags & kItemTypeDisable) item->pOptType->Flags |= OPTTF_TYPE_DISABLED;
  }
  return TRUE;
}

BOOL RtuGetCBParamValue(PCPSUICBPARAM param, DWORD itemId, DWORD index, LPARAM* value) {
  if (!param || !value) return FALSE;
  OPTITEM* item = RtuFindOptItem(param->pOptItem, param->cOptItem, itemId);
  if (!item || !item->pOptType || !item->pOptType->pOptParam || index >= item->pOptType->Count) return FALSE;
  *value = item->pOptType->pOptParam[index].lParam;
  return TRUE;
}
