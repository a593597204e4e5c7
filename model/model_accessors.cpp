// Accessors of the model tables. Lookups scan from row 0 to the end record;
// the first matching row wins. Indexes outside a list answer neutral values
// instead of reading past it.
#include "model/model_tables.h"
#include "model/self_dmode.h"

namespace {

// Returns the row number of the first entry with this Id, or -1. The scan ends at the first empty
// Name, so a list must close with such a record, and a row without a name would hide those after
// it.
template <typename Entry, size_t N>
LONG FindId(const Entry (&list)[N], LONG id) {
  for (LONG i = 0; list[i].Name[0] != 0; ++i) {
    if (list[i].Id == id) return i;
  }
  return -1;
}

bool InPaperList(LONG index) { return index >= 0 && index < kPaperListRows; }
bool InResolutionList(LONG index) { return index >= 0 && index < kResolutionListRows; }

}  // namespace

LONG UduGetPaperListIndex(const SelfDMode*, LONG paperId) { return FindId(g_PaperList, paperId); }

// The reverse of the index lookup: a row number gives its paper id, and 0 stands for an index
// outside the list, including the -1 of a failed lookup.
LONG UduGetPaperListResource(const SelfDMode*, LONG index) {
  return InPaperList(index) ? g_PaperList[index].Id : 0;
}

// Copies at most size - 1 units and always terminates, so a long name is cut. An index outside the
// list gives an empty string; a null buffer or a size below 1 is left alone.
void UduGetPaperListName(const SelfDMode*, LONG index, LPWSTR buffer, LONG size) {
  if (buffer == nullptr || size <= 0) return;
  LONG i = 0;
  if (InPaperList(index)) {
    const WCHAR* name = g_PaperList[index].Name;
    for (; i < size - 1 && name[i] != 0; ++i) buffer[i] = name[i];
  }
  buffer[i] = 0;
  buffer[size - 1] = 0;
}

// Starts from the table's size and lets the settings replace it for custom and user papers. An
// index outside the list returns FALSE with the size set to 0 by 0, so the caller never keeps a
// stale value.
BOOL UduGetPaperListSize(const SelfDMode* settings, LONG index, PaperSizePair* size) {
  if (size == nullptr) return FALSE;
  *size = {0, 0};
  if (!InPaperList(index)) return FALSE;
  const PaperListEntry& row = g_PaperList[index];
  *size = {row.Width, row.Length};
  // Without settings the table's own size is the answer, even for custom and user papers.
  if (settings == nullptr) return TRUE;
  const PrivDModeArea& priv = settings->PrivDModeArea;
  if (row.Id == kCustomPaperId) {
    *size = {priv.CustomWidth, priv.CustomLength};
  } else if (row.Id >= kFirstUserPaperId) {
    // User papers are numbered from the custom paper's id: an id 3 above it asks for number 3.
    const PrinterSetData* slot = PrinterSetForUserPaperSize(priv, row.Id - kCustomPaperId);
    // A missing record or a width of 0 means that no size is stored, and the table's size stays in
    // force.
    if (slot != nullptr && slot->UserPaperWidth != 0) *size = {slot->UserPaperWidth, slot->UserPaperLength};
  }
  return TRUE;
}

LONG UduGetMediaTypeListIndex(const SelfDMode*, LONG mediaTypeId) { return FindId(g_MediaTypeList, mediaTypeId); }

LONG UduGetBinListIndex(const SelfDMode*, LONG binId) { return FindId(g_BinList, binId); }

LONG UduGetDevResoListCount(const SelfDMode*) {
  // This list ends at a Horz of -1, not at an empty name as the lists searched by FindId do.
  LONG n = 0;
  while (g_ResolutionList[n].Horz != -1) ++n;
  return n;
}

LONG UduGetDevResoListHorz(const SelfDMode*, LONG index) {
  return InResolutionList(index) ? g_ResolutionList[index].Horz : 0;
}
LONG UduGetDevResoListVert(const SelfDMode*, LONG index) {
  return InResolutionList(index) ? g_ResolutionList[index].Vert : 0;
}
LONG UduGetDevResoListHV(const SelfDMode*, LONG index) {
  return InResolutionList(index) ? g_ResolutionList[index].HV : 0;
}

WORD UdcGetDriverVersion() { return g_DriverVersion; }

// A null list and a value that is not in it both give -1, so a caller cannot tell them apart. When
// a value occurs twice, the first row is returned.
LONG UduFindValueListIndex(const ValueListEntry* list, LONG value) {
  if (list == nullptr) return -1;
  for (LONG i = 0; list[i].Name[0] != 0; ++i) {
    if (list[i].Value == value) return i;
  }
  return -1;
}

// Counts the rows before the first empty Name, the same end mark the value search uses, so each
// index found there is below this count. A null list counts as 0.
LONG UduGetValueListCount(const ValueListEntry* list) {
  LONG n = 0;
  if (list != nullptr) {
    while (list[n].Name[0] != 0) ++n;
  }
  return n;
}
