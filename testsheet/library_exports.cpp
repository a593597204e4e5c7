// The exports of quirn: its entry point, PageTest (ordinal 1) and
// GetTCPPortVersion (ordinal 2). The library keeps no state between calls.
#include "plat/kernel.h"
#include "testsheet/test_page_exports.h"
#include "testsheet/test_page_library.h"

using namespace testsheet;

Q7_EXPORT BOOL DllMain(HMODULE module, DWORD reason, LPVOID) {
  // No thread of a process that loads the library needs it to know of the thread.
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(module);
  return TRUE;
}

INT PageTest(HWND owner, LPCWSTR printerName, LPCVOID versionText, LPCVOID command) {
  PrintTestSheet(owner, printerName, versionText, command);
  return 1;
}

INT GetTCPPortVersion(LPCVOID fileName, LPSTR output, DWORD size, LPVOID) {
  char name[kVersionBytes];
  char text[kVersionBytes];
  // A name cut to the buffer would read another file's version.
  const BOOL formed = NarrowCopy(fileName, name, sizeof name) && FormatPortMonitorVersion(name, text);
  if (formed && output && size > 0) NarrowCopy(text, output, size);
  return formed ? 1 : 0;
}

Q7_ORDINAL_EXPORTS({kPageTestOrdinal, "PageTest"}, {kGetTCPPortVersionOrdinal, "GetTCPPortVersion"});
