// The test buttons of the Information page: the request texts handed to the
// test-page library, whose PageTest is bound by its ordinal, as the driver
// imports it.
#include <cstdio>

#include "model/model_profile.h"
#include "model/model_tables.h"
#include "plat/kernel.h"
#include "testsheet/test_page_exports.h"
#include "ui/information_page.h"

namespace {

constexpr const char16_t* kTestPageLibrary = u"quirn.dll";

}  // namespace

void PagePrint(HWND page, const UiData* uiData, INT testIndex) {
  WCHAR name[kUiTextUnits] = {};
  if (uiData) lstrcpynW(name, uiData->PrinterName, kUiTextUnits);
  const WORD driverVersion = UdcGetDriverVersion();
  WCHAR version[16];
  wsprintfW(version, u"%d.%02d", driverVersion >> 8, driverVersion & 0xFF);
  // The ZK mode to print the sheet in: 1 print, 2 print and apply; none without the option.
  char command[16] = "";
  if constexpr (kZkOption) std::snprintf(command, sizeof command, "TM%d", testIndex + 1);
  HMODULE library = LoadLibraryW(kTestPageLibrary);
  const auto pageTest = library ? reinterpret_cast<testsheet::PageTestFunction>(
                                      GetProcAddress(library, MAKEINTRESOURCEA(testsheet::kPageTestOrdinal)))
                                : nullptr;
  if (pageTest) pageTest(page, name, version, command);
  if (library) FreeLibrary(library);
}
