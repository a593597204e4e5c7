// The common property-sheet UI, loaded by name for the length of one call of
// an older entry point.
#include "plat/kernel.h"
#include "ui/sheet_entry.h"

LONG CallComPropSeetUI(HWND owner, PFNPROPSHEETUI function, LPARAM lParam, LPDWORD result) {
  HMODULE module = LoadLibraryA("compstui.dll");
  if (!module) return -1;
  LONG rc = -1;
  auto entry = reinterpret_cast<PFNCOMMONPROPERTYSHEETUIW>(GetProcAddress(module, "CommonPropertySheetUIW"));
  if (entry) rc = entry(owner, function, lParam, result);
  FreeLibrary(module);
  return rc;
}
