// The Information page ("情報"): the driver's title and version, the two
// monitors' product versions, the printer's firmware information as the
// language monitor last stored it, the firmware request and the test sheets.
#pragma once

#include "plat/windows.h"
#include "ui/ui_data.h"

enum InformationControl : INT {
  IDC_LM_VERSION = 1000,
  IDC_DRIVER_VERSION = 1001,
  IDC_PM_VERSION = 1002,
  IDC_GET_INFORMATION = 1020,
  IDC_FARM_VERSION = 1035,
  IDC_OS_VERSION = 1037,
  IDC_PRINT_TEST = 1038,
  IDC_PRINT_APPLY_TEST = 1039,
  IDC_RESOLUTION = 1040,
  IDC_MODEL_TITLE = 1041,
  IDC_PRINTER_NAME = 1046,
  IDC_LOGO = 1050,
  IDC_FARM_GROUP = 1052,
};

// information_page.cpp: DocVersionProc, the page's dialog procedure (declared
// with the other pages' in sheet_pages.h): TRUE for WM_INITDIALOG, the
// WM_COMMAND of 1020, 1038 and 1039 and WM_DRAWITEM of 1050 (bitmap 120
// centred); FALSE with nothing done for every other message, the
// property-sheet notifications included: the page holds no settings, so it
// reports no result.

// port_versions.cpp
// The formatted value of a monitor file in the system directory ("%s" of
// `format` takes the value), cut to outSize characters: TRUE, or FALSE with
// an empty text when the file has no version resource or no such value.
BOOL GetPortVersion(LPCWSTR fileName, LPWSTR out, DWORD outSize, LPCWSTR valuePath, LPCWSTR format);

// test_page_requests.cpp
// The three texts of a test-page request (the sheet's printer name whole, the
// driver version, the ZK command of test `testIndex`) handed to the test-page
// library's PageTest, bound by its ordinal; the result is ignored.
void PagePrint(HWND page, const UiData* uiData, INT testIndex);
