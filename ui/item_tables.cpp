// The seven item tables of a sheet: one zero-filled allocation of a heap of
// its own, and the accessors that enter records under the capacity, order
// and error rules.
#include <algorithm>
#include <cstring>

#include "plat/memory.h"
#include "ui/item_builder.h"

namespace {

constexpr bool IsStringId(LPCWSTR text) {
  return text != nullptr && reinterpret_cast<ULONG_PTR>(text) < 0x10000;
}

// Counts the attempt and checks the table's room and the error state; true
// when a record may be entered.
bool MayEnter(UiData* ui, DWORD& attempts, DWORD count, DWORD capacity, DWORD fullCode) {
  ++attempts;
  if (ui->BuildError != UiErrorNone) return false;
  if (count >= capacity) {
    SetUiDataError(ui, fullCode);
    return false;
  }
  return true;
}

// Writes `value` into the next row of a table whose room MayEnter checked.
template <class Row>
Row* Append(Row* table, DWORD& count, const Row& value) {
  Row* at = &table[count++];
  *at = value;
  return at;
}

size_t AlignUp(size_t n, size_t a) { return (n + a - 1) / a * a; }

}  // namespace

void SetUiDataError(UiData* ui, DWORD code) { ui->BuildError = code; }

BOOL SetPrivateUiData(UiData* ui) {
  DWORD customPages = 0;
  for (LONG i = 0; i < ui->PageCount; ++i)
    if (ui->Pages[i].Kind == UiPageCustomDialog) ++customPages;
  UiTableState& t = ui->Tables;
  t = {};
  t.MaxItems = ui->Limits.Items + customPages;
  t.MaxTypes = ui->Limits.Types + customPages;
  t.MaxParams = ui->Limits.Params + customPages;
  t.MaxTexts = ui->Limits.Texts;
  t.TextLength = ui->Limits.TextLength;
  t.MaxHTSetups = ui->Limits.HTSetups;
  t.MaxExtCheckBoxes = ui->Limits.ExtCheckBoxes;
  t.MaxExtPushButtons = ui->Limits.ExtPushButtons;
  // The tables follow each other in this order; each starts where its records
  // are aligned (the text slots are the only ones that could leave a gap).
  size_t offsets[7];
  size_t size = 0;
  const size_t sizes[7] = {sizeof(OPTITEM) * t.MaxItems,        sizeof(OPTTYPE) * t.MaxTypes,
                           sizeof(OPTPARAM) * t.MaxParams,      sizeof(WCHAR) * t.MaxTexts * t.TextLength,
                           sizeof(DEVHTADJDATA) * t.MaxHTSetups, sizeof(EXTCHKBOX) * t.MaxExtCheckBoxes,
                           sizeof(EXTPUSH) * t.MaxExtPushButtons};
  for (int i = 0; i < 7; ++i) {
    size = AlignUp(size, alignof(void*));
    offsets[i] = size;
    size += sizes[i];
  }
  HANDLE heap = HeapCreate(0, size, 0);
  if (!heap) return FALSE;
  auto* base = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, size ? size : 1));
  if (!base) {
    HeapDestroy(heap);
    return FALSE;
  }
  ui->TableHeap = heap;
  t.ItemTable = reinterpret_cast<OPTITEM*>(base + offsets[0]);
  t.TypeTable = reinterpret_cast<OPTTYPE*>(base + offsets[1]);
  t.ParamTable = reinterpret_cast<OPTPARAM*>(base + offsets[2]);
  t.TextTable = reinterpret_cast<WCHAR*>(base + offsets[3]);
  t.HTSetupTable = reinterpret_cast<DEVHTADJDATA*>(base + offsets[4]);
  t.ExtCheckBoxTable = reinterpret_cast<EXTCHKBOX*>(base + offsets[5]);
  t.ExtPushButtonTable = reinterpret_cast<EXTPUSH*>(base + offsets[6]);
  ui->BuildError = UiErrorNone;
  return TRUE;
}

LONG GetLastOptType(const UiData* ui) {
  if (ui->BuildError != UiErrorNone || ui->Tables.TypeCount == 0) return -1;
  return ui->Tables.TypeTable[ui->Tables.TypeCount - 1].Type;
}

OPTITEM* GetItemTablePtr(UiData* ui) { return ui->Tables.ItemTable + ui->Tables.ItemCount; }
OPTTYPE* GetTypeTablePtr(UiData* ui) { return ui->Tables.TypeTable + ui->Tables.TypeCount; }
OPTPARAM* GetParamTablePtr(UiData* ui) { return ui->Tables.ParamTable + ui->Tables.ParamCount; }
EXTCHKBOX* GetExtCHeckBoxTablePtr(UiData* ui) { return ui->Tables.ExtCheckBoxTable + ui->Tables.ExtCheckBoxCount; }
EXTPUSH* GetExtPushButtonTablePtr(UiData* ui) {
  return ui->Tables.ExtPushButtonTable + ui->Tables.ExtPushButtonCount;
}

OPTITEM* AddOptItemData(UiData* ui, const OPTITEM& item) {
  UiTableState& t = ui->Tables;
  if (!MayEnter(ui, t.ItemAttempts, t.ItemCount, t.MaxItems, UiErrorItemTable)) return nullptr;
  if (t.PendingParams != 0) {
    SetUiDataError(ui, UiErrorOrder);
    return nullptr;
  }
  return Append(t.ItemTable, t.ItemCount, item);
}

OPTTYPE* AddOptTypeData(UiData* ui, const OPTTYPE& type) {
  UiTableState& t = ui->Tables;
  if (!MayEnter(ui, t.TypeAttempts, t.TypeCount, t.MaxTypes, UiErrorTypeTable)) return nullptr;
  if (t.PendingParams != 0) {
    SetUiDataError(ui, UiErrorOrder);
    return nullptr;
  }
  OPTTYPE* at = Append(t.TypeTable, t.TypeCount, type);
  t.PendingParams = type.Count;
  return at;
}

OPTPARAM* AddOptParamData(UiData* ui, const OPTPARAM& param) {
  UiTableState& t = ui->Tables;
  if (!MayEnter(ui, t.ParamAttempts, t.ParamCount, t.MaxParams, UiErrorParamTable)) return nullptr;
  if (t.PendingParams == 0) {
    SetUiDataError(ui, UiErrorOrder);
    return nullptr;
  }
  OPTPARAM* at = Append(t.ParamTable, t.ParamCount, param);
  --t.PendingParams;
  return at;
}

LPWSTR AddOptTextData(UiData* ui, LPCWSTR text) {
  if (IsStringId(text)) return const_cast<LPWSTR>(text);
  UiTableState& t = ui->Tables;
  if (!MayEnter(ui, t.TextAttempts, t.TextCount, t.MaxTexts, UiErrorTextTable)) return nullptr;
  WCHAR* slot = t.TextTable + size_t(t.TextCount++) * t.TextLength;
  size_t n = 0;
  if (text && t.TextLength > 0) {
    while (n + 1 < t.TextLength && text[n]) ++n;
    std::copy_n(text, n, slot);
  }
  if (t.TextLength > 0) slot[n] = 0;
  return slot;
}

DEVHTADJDATA* AddOptHTSetupData(UiData* ui, const DEVHTADJDATA& data) {
  UiTableState& t = ui->Tables;
  if (!MayEnter(ui, t.HTSetupAttempts, t.HTSetupCount, t.MaxHTSetups, UiErrorHTSetupTable)) return nullptr;
  return Append(t.HTSetupTable, t.HTSetupCount, data);
}

EXTCHKBOX* AddOptExtCheckBoxData(UiData* ui, const EXTCHKBOX& box) {
  UiTableState& t = ui->Tables;
  if (!MayEnter(ui, t.ExtCheckBoxAttempts, t.ExtCheckBoxCount, t.MaxExtCheckBoxes, UiErrorExtCheckBoxTable))
    return nullptr;
  return Append(t.ExtCheckBoxTable, t.ExtCheckBoxCount, box);
}

EXTPUSH* AddOptExtPushButtonData(UiData* ui, const EXTPUSH& push) {
  UiTableState& t = ui->Tables;
  if (!MayEnter(ui, t.ExtPushButtonAttempts, t.ExtPushButtonCount, t.MaxExtPushButtons, UiErrorExtPushButtonTable))
    return nullptr;
  return Append(t.ExtPushButtonTable, t.ExtPushButtonCount, push);
}

OPTITEM MakeOptItemData(UiData* ui, DWORD itemId, const OptItemSpec& spec, DWORD mode, LPWSTR textBuffer) {
  OPTITEM item{};
  item.cbSize = sizeof(OPTITEM);
  // The extension goes in before the item that points at it.
  if (spec.Ext && spec.Ext->ExtKind == 1) {
    EXTCHKBOX box{};
    box.cbSize = sizeof box;
    box.Flags = spec.Ext->CheckBox.Flags;
    box.pTitle = AddOptTextData(ui, spec.Ext->CheckBox.Title);
    box.pSeparator = AddOptTextData(ui, spec.Ext->CheckBox.Separator);
    box.pCheckedName = AddOptTextData(ui, spec.Ext->CheckBox.CheckedName);
    box.IconID = spec.Ext->CheckBox.IconId;
    item.pExt = AddOptExtCheckBoxData(ui, box);
  } else if (spec.Ext && spec.Ext->ExtKind == 2) {
    EXTPUSH push{};
    push.cbSize = sizeof push;
    push.Flags = spec.Ext->PushButton.Flags;
    push.pTitle = AddOptTextData(ui, spec.Ext->PushButton.Title);
    push.IconID = spec.Ext->PushButton.IconId;
    item.pExt = AddOptExtPushButtonData(ui, push);
    item.Flags |= OPTIF_EXT_IS_EXTPUSH;
  }
  item.Level = spec.Level;
  item.DlgPageIdx = 0;
  item.Flags |= OPTIF_CALLBACK;
  item.UserData = 0;
  item.pName = AddOptTextData(ui, spec.Name);
  item.Sel = mode == 2 ? reinterpret_cast<LONG_PTR>(textBuffer) : 0;
  item.pOptType = mode == 1 ? nullptr : GetTypeTablePtr(ui);
  item.HelpIndex = spec.HelpIndex;
  item.DMPubID = BYTE(itemId);
  return item;
}

OPTTYPE MakeOptTypeData(UiData* ui, BYTE type, WORD count) {
  OPTTYPE t{};
  t.cbSize = sizeof t;
  t.Type = type;
  t.Flags = 0;
  t.Count = count;
  t.BegCtrlID = 0;
  t.pOptParam = GetParamTablePtr(ui);
  t.Style = 0;
  return t;
}
