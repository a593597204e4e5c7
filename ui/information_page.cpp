// The Information page's dialog procedure: filled once when the page is
// made, then the three buttons. The firmware request waits two seconds on
// the page's thread for the language monitor to store its answer; there is
// no other way to know when the printer has replied.
#include <algorithm>
#include <cstring>

#include "model/model_profile.h"
#include "model/model_tables.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/resources.h"
#include "ui/driver_instance.h"
#include "ui/information_page.h"
#include "ui/printer_requests.h"
#include "ui/sheet_pages.h"
#include "ui/ui_data.h"
#include "ui/ui_strings.h"

namespace {

constexpr DWORD kFirmwareWaitMs = 2000;
constexpr WORD kLogoBitmap = 120;
constexpr DWORD kVersionChars = 256;  // a monitor version text of up to 255 characters
constexpr LPCWSTR kFirmwareJob = u"<<<<GetInfomation>>>>";
constexpr LPCWSTR kFirmwareValue = u"FarmInformation";

// The value the language monitor stores: four UTF-16 slots of 32 units
// (printer name, firmware, OS, resolution), each ended by a NUL or full.
constexpr size_t kSlotUnits = 32;
struct FarmInformation {
  WCHAR slots[4][kSlotUnits];
};
static_assert(sizeof(FarmInformation) == 256);

// The sheet block the page was made with, through the page description it keeps.
const UiData* PageUiData(HWND page) {
  const auto* description = reinterpret_cast<const PROPSHEETPAGEW*>(GetWindowLongPtrW(page, DWLP_USER));
  return description ? reinterpret_cast<const UiData*>(description->lParam) : nullptr;
}

LPCWSTR PagePrinterName(HWND page) {
  const UiData* ui = PageUiData(page);
  return ui ? ui->PrinterName : nullptr;
}

// The firmware labels: each caption followed by its slot (the caption alone when empty).
void ShowFirmware(HWND page, const FarmInformation& info) {
  struct Label {
    INT control;
    UINT caption;
    size_t slot;
  };
  static constexpr Label kLabels[] = {{IDC_FARM_VERSION, IDS_LABEL_FIRMWARE, 1},
                                      {IDC_OS_VERSION, IDS_LABEL_OS, 2},
                                      {IDC_RESOLUTION, IDS_LABEL_RESOLUTION, 3},
                                      {IDC_PRINTER_NAME, IDS_LABEL_PRINTER_NAME, 0}};
  for (const Label& l : kLabels) {
    WCHAR text[128] = {};
    const INT n = std::max(LoadStringW(RtcGetDriverInst(), l.caption, text, 64), 0);
    const WCHAR* slot = info.slots[l.slot];
    const size_t units = std::find(slot, slot + kSlotUnits, u'\0') - slot;
    std::copy_n(slot, units, text + n);
    text[n + units] = 0;
    SetDlgItemTextW(page, l.control, text);
  }
}

// What the language monitor last stored for the printer into *info (zeroed
// first); false when the printer could not be opened with full access.
bool ReadFirmware(LPCWSTR printerName, FarmInformation* info) {
  *info = FarmInformation{};
  HANDLE printer = nullptr;
  if (!RtcOpenPrinter(printerName, RtcOpenInformation, &printer)) return false;
  DWORD needed = 0;
  RtcReadPortData(printer, printerName, kFirmwareValue, info, sizeof *info, &needed);
  RtcClosePrinter(printer);
  return true;
}

void ShowVersions(HWND page) {
  const WORD version = UdcGetDriverVersion();
  WCHAR templateText[128] = {};
  GetDlgItemTextW(page, IDC_DRIVER_VERSION, templateText, 128);
  WCHAR text[1024];
  wsprintfW(text, u"%s - %d.%02d", templateText, version >> 8, version & 0xFF);
  SetDlgItemTextW(page, IDC_DRIVER_VERSION, text);

  WCHAR monitor[kVersionChars];
  if (GetPortVersion(u"Q7monnt.dll", monitor, kVersionChars, u"\\StringFileInfo\\040904B0\\ProductVersion",
                     u"TCP/IP Port Monitor Version %s"))
    SetDlgItemTextW(page, IDC_PM_VERSION, monitor);
  // The language monitor's newer file stands in for the older one when both are there.
  if (GetPortVersion(u"TWZRNW2.dll", monitor, kVersionChars, u"\\StringFileInfo\\041104B0\\ProductVersion",
                     u"Language Monitor Version %s") ||
      GetPortVersion(u"TWZRN.dll", monitor, kVersionChars, u"\\StringFileInfo\\041104B0\\ProductVersion",
                     u"Language Monitor Version %s"))
    SetDlgItemTextW(page, IDC_LM_VERSION, monitor);

  WCHAR title[128];
  const char* model = g_ModelProfile.ModelName;
  WCHAR modelName[32] = {};
  for (size_t i = 0; model[i] && i < 31; ++i) modelName[i] = WCHAR(model[i]);
  wsprintfW(title, u"VORTAN %s Printer Driver", modelName);
  SetDlgItemTextW(page, IDC_MODEL_TITLE, title);
}

// The logo, unscaled and centred in the owner-drawn button.
void DrawLogo(const DRAWITEMSTRUCT& item) {
  HBITMAP bitmap = LoadBitmapW(RtcGetDriverInst(), MAKEINTRESOURCEW(kLogoBitmap));
  if (!bitmap) return;
  // A bitmap is a graphics object, as any handle SelectObject takes.
  HGDIOBJ object = reinterpret_cast<HGDIOBJ>(bitmap);
  BITMAP size{};
  GetObjectW(bitmap, sizeof size, &size);
  if (HDC memory = CreateCompatibleDC(item.hDC)) {
    HGDIOBJ previous = SelectObject(memory, object);
    const RECT& r = item.rcItem;
    BitBlt(item.hDC, r.left + (r.right - r.left - size.bmWidth) / 2, r.top + (r.bottom - r.top - size.bmHeight) / 2,
           size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
    if (previous) SelectObject(memory, previous);
    DeleteDC(memory);
  }
  DeleteObject(object);
}

void Initialise(HWND page, LPARAM description) {
  SetWindowLongPtrW(page, DWLP_USER, description);
  ShowVersions(page);
  FarmInformation info;
  ReadFirmware(PagePrinterName(page), &info);
  ShowFirmware(page, info);
}

// An empty RAW job the language monitor recognises by its name; it asks the
// printer and stores the answer as "FarmInformation".
void RequestFirmware(HWND page, LPCWSTR printerName) {
  DWORD written = 0;
  if (!RtcWritePrinter(printerName, kFirmwareJob, nullptr, nullptr, 0, &written)) return;
  Sleep(kFirmwareWaitMs);
  FarmInformation info;
  if (ReadFirmware(printerName, &info)) ShowFirmware(page, info);
}

}  // namespace

INT_PTR DocVersionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Initialise(page, lParam);
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_GET_INFORMATION: RequestFirmware(page, PagePrinterName(page)); return TRUE;
        case IDC_PRINT_TEST: PagePrint(page, PageUiData(page), 0); return TRUE;
        case IDC_PRINT_APPLY_TEST: PagePrint(page, PageUiData(page), 1); return TRUE;
        default: return FALSE;
      }
    case WM_DRAWITEM:
      if (wParam != WPARAM(IDC_LOGO) || !lParam) return FALSE;
      DrawLogo(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    default: return FALSE;
  }
}
