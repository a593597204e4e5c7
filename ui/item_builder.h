// The option-item builder: the records of a sheet's tree pages and the single
// item of each custom dialog page, entered into seven tables of fixed
// capacity in one allocation. Strict: the first entry that does not fit, or
// comes out of order, records one error in the sheet block and every later
// call does nothing.
#pragma once

#include "plat/compstui.h"
#include "ui/ui_data.h"

// A text or a string id: a value that is not null and lies below 0x10000 is an id.
struct OptItemSpec {
  BYTE Level;
  LPCWSTR Name;
  DWORD HelpIndex;
  const struct OptExtSpec* Ext;
};
struct OptParamSpec {
  LPCWSTR Text;
  DWORD IconId;
  LONG Value;
};
// ExtKind 1: an extended check box; 2: an extended push button; other: none.
struct OptExtSpec {
  DWORD ExtKind;
  struct {
    WORD Flags;
    LPCWSTR Title;
    LPCWSTR Separator;
    LPCWSTR CheckedName;
    DWORD IconId;
  } CheckBox;
  struct {
    WORD Flags;
    LPCWSTR Title;
    DWORD IconId;
  } PushButton;
};
// A kind descriptor: fields numbered from 0, each wide enough for a text.
using OptKindDescriptor = const ULONG_PTR*;

// Flag requests of RtuInitItem and RtuSetCBItemFlag.
inline constexpr DWORD kItemEnable = 0x001;
inline constexpr DWORD kItemDisable = 0x002;
inline constexpr DWORD kItemMarkChanged = 0x004;
inline constexpr DWORD kItemHide = 0x008;
inline constexpr DWORD kItemExtEnable = 0x010;
inline constexpr DWORD kItemExtDisable = 0x020;
inline constexpr DWORD kItemCheck = 0x040;
inline constexpr DWORD kItemUncheck = 0x080;
inline constexpr DWORD kItemTypeEnable = 0x100;
inline constexpr DWORD kItemTypeDisable = 0x200;

// ---- item_tables.cpp: the tables and their accessors ----
BOOL SetPrivateUiData(UiData* uiData);
void SetUiDataError(UiData* uiData, DWORD code);
// Type of the last type entered; -1 when there is none or BuildError is set.
LONG GetLastOptType(const UiData* uiData);
OPTITEM* GetItemTablePtr(UiData* uiData);
OPTTYPE* GetTypeTablePtr(UiData* uiData);
OPTPARAM* GetParamTablePtr(UiData* uiData);
EXTCHKBOX* GetExtCHeckBoxTablePtr(UiData* uiData);
EXTPUSH* GetExtPushButtonTablePtr(UiData* uiData);
// Each enters one record (NULL when it was not entered); texts return their
// slot, a string id unchanged.
OPTITEM* AddOptItemData(UiData* uiData, const OPTITEM& item);
OPTTYPE* AddOptTypeData(UiData* uiData, const OPTTYPE& type);
OPTPARAM* AddOptParamData(UiData* uiData, const OPTPARAM& param);
LPWSTR AddOptTextData(UiData* uiData, LPCWSTR text);
DEVHTADJDATA* AddOptHTSetupData(UiData* uiData, const DEVHTADJDATA& data);
EXTCHKBOX* AddOptExtCheckBoxData(UiData* uiData, const EXTCHKBOX& box);
EXTPUSH* AddOptExtPushButtonData(UiData* uiData, const EXTPUSH& push);
// Mode 0 normal, 1 title (no type), 2 edit box (Sel = textBuffer). An extension is entered here.
OPTITEM MakeOptItemData(UiData* uiData, DWORD itemId, const OptItemSpec& spec, DWORD mode, LPWSTR textBuffer);
OPTTYPE MakeOptTypeData(UiData* uiData, BYTE type, WORD count);

// ---- item_builders.cpp: the builders (1 built, 0 not) ----
BOOL RtuMakeItemStandard(UiData* uiData, DWORD itemId, const void* descriptor, const OptExtSpec* ext, DWORD count);
BOOL RtuMakeItemTitle(UiData* uiData, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor descriptor);
BOOL RtuMakeItem2States(UiData* uiData, DWORD itemId, const OptItemSpec& spec, const OptParamSpec* params);
BOOL RtuMakeItem3States(UiData* uiData, DWORD itemId, const OptItemSpec& spec, const OptParamSpec* params);
BOOL RtuMakeItemStates(UiData* uiData, DWORD itemId, const OptItemSpec& spec, const OptParamSpec* params,
                       DWORD count);
BOOL RtuMakeItemListBox(UiData* uiData, DWORD itemId, const OptItemSpec& spec, DWORD count);
BOOL RtuMakeItemComboBox(UiData* uiData, DWORD itemId, const OptItemSpec& spec, DWORD count);
BOOL RtuMakeItemUDArrow(UiData* uiData, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor descriptor);
BOOL RtuMakeItemTrackBar(UiData* uiData, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor descriptor);
BOOL RtuMakeItemEditBox(UiData* uiData, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor descriptor);
BOOL RtuMakeItemPushButton(UiData* uiData, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor descriptor);
BOOL RtuMakeItemCheckBox(UiData* uiData, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor descriptor);
BOOL RtuMakeItemHTClrAdj(UiData* uiData, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor descriptor);
BOOL RtuMakeItemHTSetup(UiData* uiData, DWORD itemId, const OptItemSpec& spec, OptKindDescriptor descriptor);
BOOL RtuMakeItemDialogPage(UiData* uiData, DWORD itemId);
BOOL RtuAddParam(UiData* uiData, const OptParamSpec& param);
BOOL RtuInitItem(UiData* uiData, DWORD itemId, LONG_PTR value, DWORD flags);

// ---- item_callbacks.cpp: on the common UI's items (BuildError is not read) ----
POPTITEM RtuFindOptItem(POPTITEM items, DWORD count, DWORD itemId);
BOOL RtuSetCBItemFlag(PCPSUICBPARAM param, DWORD itemId, DWORD flags);
BOOL RtuGetCBParamValue(PCPSUICBPARAM param, DWORD itemId, DWORD index, LPARAM* value);

// ---- item_errors.cpp ----
// 1 when BuildError is 0; else the error box ("TreeViewMakeError") and 0.
BOOL CheckComPropSheetForm(UiData* uiData);
// The message of a build error, formatted into `buffer` (`units` units).
void FormatUiDataError(const UiData* uiData, LPWSTR buffer, size_t units);
