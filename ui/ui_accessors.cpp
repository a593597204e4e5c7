// The interface driver's model accessors. Lists are counted up to their end
// record; rows outside a list answer an empty name or id 0, never a read past
// the table.
#include "ui/ui_accessors.h"

namespace {

template <typename Entry, size_t N>
LONG CountNamed(const Entry (&list)[N]) {
  LONG n = 0;
  while (n < LONG(N) && list[n].Name[0] != 0) ++n;
  return n;
}

template <typename Entry, size_t N>
bool InList(const Entry (&list)[N], LONG n) {
  return n >= 0 && n < CountNamed(list);
}

template <typename Entry, size_t N>
void CopyName(const Entry (&list)[N], LONG n, LPWSTR buffer, LONG size) {
  if (buffer == nullptr || size <= 0) return;
  LONG i = 0;
  if (InList(list, n)) {
    const WCHAR* name = list[n].Name;
    const LONG slot = LONG(sizeof list[n].Name / sizeof(WCHAR));
    for (; i < size - 1 && i < slot && name[i] != 0; ++i) buffer[i] = name[i];
  }
  buffer[i] = 0;
  buffer[size - 1] = 0;
}

BOOL AnswerTrue() { return TRUE; }

}  // namespace

LONG UduGetBinListCount(const SelfDMode*) { return CountNamed(g_BinList); }
void UduGetBinListName(const SelfDMode*, LONG n, LPWSTR buffer, LONG size) { CopyName(g_BinList, n, buffer, size); }
LONG UduGetBinListResource(const SelfDMode*, LONG n) { return InList(g_BinList, n) ? g_BinList[n].Id : 0; }

LONG UduGetPaperListCount(const SelfDMode*) { return CountNamed(g_PaperList); }

BOOL UduGetPaperMinSize(const SelfDMode*, PaperSizePair* out) {
  if (out == nullptr) return FALSE;
  *out = g_MinPaperSize;
  return TRUE;
}

BOOL UduGetPaperMaxSize(const SelfDMode*, PaperSizePair* out) {
  if (out == nullptr) return FALSE;
  *out = g_MaxPaperSize;
  return TRUE;
}

LONG UduGetMediaTypeListCount(const SelfDMode*) { return CountNamed(g_MediaTypeList); }
void UduGetMediaTypeListName(const SelfDMode*, LONG n, LPWSTR buffer, LONG size) {
  CopyName(g_MediaTypeList, n, buffer, size);
}
LONG UduGetMediaTypeListResource(const SelfDMode*, LONG n) {
  return InList(g_MediaTypeList, n) ? g_MediaTypeList[n].Id : 0;
}

LONG UduGetCopiesMaxCount(const SelfDMode*) { return g_MaxCopies; }

LONG UduGetOrientation(const SelfDMode* settings) {
  return settings != nullptr && settings->PrivDModeArea.LandscapeRotate != 0 ? 270 : 90;
}

LONG UduSupportNone(const SelfDMode*) { return 0; }
LONG UduNotAnswered(const SelfDMode*) { return -1; }
void UduNoListName(const SelfDMode*, LONG, LPWSTR, LONG) {}
void UduGetMultiPageListNumber(const SelfDMode*, LONG, LONG*) {}

INT UduDocumentEvent(HANDLE, HDC, INT, ULONG, PVOID, ULONG, PVOID) { return DOCUMENTEVENT_UNSUPPORTED; }
BOOL UduPrinterEventDelete(LPCWSTR, INT, DWORD, LPARAM) { return AnswerTrue(); }
BOOL UduQueryPrintEx(PDEVQUERYPRINT_INFO) { return AnswerTrue(); }
BOOL UduUpgradePrinter(DWORD, LPBYTE) { return AnswerTrue(); }
