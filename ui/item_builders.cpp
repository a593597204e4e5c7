// The item builders: an item, its type and its parameters entered together
// for each kind of option, the standard items by their DMPUB id, and the
// initial selection and flags of a built item.
#include "ui/item_builder.h"

namespace {

bool Building(const UiData* ui) { return ui->BuildError == UiErrorNone; }

LPCWSTR Text(ULONG_PTR field) { return reinterpret_cast<LPCWSTR>(field); }

// An item and its type of `count` parameters; the parameters follow.
void EnterItemAndType(UiData* ui, DWORD itemId, const OptItemSpec& spec, BYTE type, WORD count, DWORD mode = 0,
                      LPWSTR textBuffer = nullptr) {
  OPTITEM item = MakeOptItemData(ui, itemId, spec, mode, textBuffer);
  AddOptItemData(ui, item);
  AddOptTypeData(ui, MakeOptTypeData(ui, type, count));
}

void EnterParam(UiData* ui, LPWSTR data, ULONG_PTR icon, LPARAM value, BYTE style = 0) {
  OPTPARAM p{};
  p.cbSize = sizeof p;
  p.Style = style;
  p.pData = data;
  p.IconID = icon;
  p.lParam = value;
  AddOptParamData(ui, p);
}

BOOL Built(const UiData* ui) { return Building(ui) ? TRUE : FALSE; }

}  // namespace

BOOL RtuMakeItemTitle(UiData* ui, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor d) {
  if (!Building(ui)) return FALSE;
  OPTITEM item = MakeOptItemData(ui, itemId, spec, 1, nullptr);
  item.Sel = d ? LONG_PTR(d[0]) : 0;
  AddOptItemData(ui, item);
  return Built(ui);
}

BOOL RtuMakeItemStates(UiData* ui, DWORD itemId, const OptItemSpec& spec, const OptParamSpec* params, DWORD count) {
  if (!Building(ui)) return FALSE;
  if ((count != 2 && count != 3) || !params) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  EnterItemAndType(ui, itemId, spec, count == 2 ? TVOT_2STATES : TVOT_3STATES, WORD(count));
  for (DWORD i = 0; i < count; ++i) EnterParam(ui, AddOptTextData(ui, params[i].Text), params[i].IconId, params[i].Value);
  return Built(ui);
}

BOOL RtuMakeItem2States(UiData* ui, DWORD itemId, const OptItemSpec& spec, const OptParamSpec* params) {
  return RtuMakeItemStates(ui, itemId, spec, params, 2);
}

BOOL RtuMakeItem3States(UiData* ui, DWORD itemId, const OptItemSpec& spec, const OptParamSpec* params) {
  return RtuMakeItemStates(ui, itemId, spec, params, 3);
}

BOOL RtuMakeItemListBox(UiData* ui, DWORD itemId, const OptItemSpec& spec, DWORD count) {
  if (!Building(ui)) return FALSE;
  EnterItemAndType(ui, itemId, spec, TVOT_LISTBOX, WORD(count));
  return Built(ui);
}

BOOL RtuMakeItemComboBox(UiData* ui, DWORD itemId, const OptItemSpec& spec, DWORD count) {
  if (!Building(ui)) return FALSE;
  EnterItemAndType(ui, itemId, spec, TVOT_COMBOBOX, WORD(count));
  return Built(ui);
}

BOOL RtuAddParam(UiData* ui, const OptParamSpec& param) {
  if (!Building(ui)) return FALSE;
  LONG last = GetLastOptType(ui);
  if (last != TVOT_LISTBOX && last != TVOT_COMBOBOX) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  EnterParam(ui, AddOptTextData(ui, param.Text), param.IconId, param.Value);
  return Built(ui);
}

BOOL RtuMakeItemUDArrow(UiData* ui, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor d) {
  if (!Building(ui)) return FALSE;
  if (!d) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  EnterItemAndType(ui, itemId, spec, TVOT_UDARROW, 2);
  EnterParam(ui, AddOptTextData(ui, Text(d[1])), d[2], 0);
  EnterParam(ui, AddOptTextData(ui, Text(d[0])), d[3], LPARAM(LONG(d[4])));
  return Built(ui);
}

BOOL RtuMakeItemTrackBar(UiData* ui, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor d) {
  if (!Building(ui)) return FALSE;
  if (!d) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  EnterItemAndType(ui, itemId, spec, TVOT_TRACKBAR, 3);
  EnterParam(ui, AddOptTextData(ui, Text(d[2])), d[3], 0);
  EnterParam(ui, AddOptTextData(ui, Text(d[0])), d[4], LPARAM(LONG(d[5])));
  EnterParam(ui, AddOptTextData(ui, Text(d[1])), d[7], LPARAM(LONG(d[6])));
  return Built(ui);
}

BOOL RtuMakeItemEditBox(UiData* ui, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor d) {
  if (!Building(ui)) return FALSE;
  if (!d) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  EnterItemAndType(ui, itemId, spec, TVOT_EDITBOX, 2, 2, reinterpret_cast<LPWSTR>(d[3]));
  EnterParam(ui, AddOptTextData(ui, Text(d[1])), d[2], 0);
  EnterParam(ui, AddOptTextData(ui, Text(d[0])), d[4], 0);
  return Built(ui);
}

BOOL RtuMakeItemPushButton(UiData* ui, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor d) {
  if (!Building(ui)) return FALSE;
  if (!d) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  EnterItemAndType(ui, itemId, spec, TVOT_PUSHBUTTON, 1);
  EnterParam(ui, reinterpret_cast<LPWSTR>(d[1]), d[0], 0, PUSHBUTTON_TYPE_CALLBACK);
  return Built(ui);
}

BOOL RtuMakeItemCheckBox(UiData* ui, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor d) {
  if (!Building(ui)) return FALSE;
  if (!d) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  EnterItemAndType(ui, itemId, spec, TVOT_CHKBOX, 1);
  EnterParam(ui, AddOptTextData(ui, Text(d[1])), d[2], 0, BYTE(d[0]));
  return Built(ui);
}

BOOL RtuMakeItemHTClrAdj(UiData* ui, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor d) {
  if (!Building(ui)) return FALSE;
  if (!d) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  EnterItemAndType(ui, itemId, spec, TVOT_PUSHBUTTON, 1);
  // The common UI edits the caller's COLORADJUSTMENT in place: it is not copied.
  EnterParam(ui, reinterpret_cast<LPWSTR>(d[0]), d[1], 0, PUSHBUTTON_TYPE_HTCLRADJ);
  return Built(ui);
}

BOOL RtuMakeItemHTSetup(UiData* ui, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor d) {
  if (!Building(ui)) return FALSE;
  if (!d) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  EnterItemAndType(ui, itemId, spec, TVOT_PUSHBUTTON, 1);
  DEVHTADJDATA data{DWORD(d[0]), DWORD(d[1]), DWORD(d[2]), reinterpret_cast<DEVHTINFO*>(d[3]),
                    reinterpret_cast<DEVHTINFO*>(d[4])};
  DEVHTADJDATA* copy = AddOptHTSetupData(ui, data);
  EnterParam(ui, reinterpret_cast<LPWSTR>(copy), d[5], 0, PUSHBUTTON_TYPE_HTSETUP);
  return Built(ui);
}

BOOL RtuMakeItemDialogPage(UiData* ui, DWORD itemId) {
  if (!Building(ui)) return FALSE;
  OptItemSpec spec{1, reinterpret_cast<LPCWSTR>(ULONG_PTR(IDS_CPSUI_NONE)), 0, nullptr};
  ULONG_PTR icon[1] = {IDI_CPSUI_EMPTY};
  if (!RtuMakeItemTitle(ui, itemId, spec, icon)) return FALSE;
  return RtuInitItem(ui, itemId, 0, 0);
}

BOOL RtuMakeItemStandard(UiData* ui, DWORD itemId, const void* descriptor, const OptExtSpec* ext, DWORD count) {
  if (!Building(ui)) return FALSE;
  enum Kind { States2, States2Or3, UpDown, List };
  struct Standard {
    WORD name;
    Kind kind;
  };
  static constexpr Standard kStandard[14] = {
      {0, List},
      {IDS_CPSUI_ORIENTATION, States2Or3},
      {IDS_CPSUI_SCALING, UpDown},
      {IDS_CPSUI_COPIES, UpDown},
      {IDS_CPSUI_SOURCE, List},
      {IDS_CPSUI_PRINTQUALITY, List},
      {IDS_CPSUI_COLOR_APPERANCE, States2},
      {IDS_CPSUI_DUPLEX, States2Or3},
      {IDS_CPSUI_TTOPTION, List},
      {IDS_CPSUI_FORMNAME, List},
      {IDS_CPSUI_ICMMETHOD, States2Or3},
      {IDS_CPSUI_ICMINTENT, States2Or3},
      {IDS_CPSUI_MEDIA, List},
      {IDS_CPSUI_DITHERING, List},
  };
  BYTE pub = BYTE(itemId);
  if (pub == DMPUB_NONE || pub > DMPUB_DITHERTYPE) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  const Standard& s = kStandard[pub];
  OptItemSpec spec{1, reinterpret_cast<LPCWSTR>(ULONG_PTR(s.name)), 0, ext};
  switch (s.kind) {
    case States2: return RtuMakeItemStates(ui, itemId, spec, static_cast<const OptParamSpec*>(descriptor), 2);
    case States2Or3:
      return RtuMakeItemStates(ui, itemId, spec, static_cast<const OptParamSpec*>(descriptor), count == 2 ? 2 : 3);
    case UpDown: return RtuMakeItemUDArrow(ui, itemId, spec, static_cast<OptKindDescriptor>(descriptor));
    case List: return RtuMakeItemListBox(ui, itemId, spec, count);
  }
  return FALSE;
}

BOOL RtuInitItem(UiData* ui, DWORD itemId, LONG_PTR value, DWORD flags) {
  if (!Building(ui)) return FALSE;
  OPTITEM* item = RtuFindOptItem(ui->Tables.ItemTable, ui->Tables.ItemCount, itemId);
  if (!item || ((flags & kItemTypeDisable) && !item->pOptType)) {
    SetUiDataError(ui, UiErrorInvalid);
    return FALSE;
  }
  if (item->pOptType && item->pOptType->Type != TVOT_EDITBOX) item->Sel = value;
  if (flags & kItemDisable) item->Flags |= OPTIF_DISABLED;
  if (flags & kItemHide) item->Flags |= OPTIF_HIDE;
  if (flags & kItemExtDisable) item->Flags |= OPTIF_EXT_DISABLED;
  if (flags & kItemCheck) item->Flags |= OPTIF_ECB_CHECKED;
  if (flags & kItemTypeDisable) item->pOptType->Flags |= OPTTF_TYPE_DISABLED;
  return TRUE;
}
