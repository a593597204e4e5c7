// The Paper page ("用紙"): the paper list, the selected user paper's size,
// orientation with its preview, the 180-degree turn, copies, the common
// operation box and the selected paper's own printer-operation record. Edits
// land in the sheet's working settings at once or when the page is left. A
// caller without the right to change the settings may browse the papers;
// every other control is disabled and nothing is written.
#include <iterator>

#include "model/model_tables.h"
#include "model/text_services.h"
#include "plat/message_box.h"
#include "plat/resources.h"
#include "ui/driver_instance.h"
#include "ui/page_support.h"
#include "ui/sheet_pages.h"
#include "ui/ui_accessors.h"
#include "ui/ui_strings.h"

namespace {

enum : int {
  kPaperList = 2009, kWidth = 3020, kLength = 3017, kGap = 3023, kWidthSpin = 2033, kLengthSpin = 2034,
  kGapSpin = 2035, kPreview = 2015, kPortrait = 2002, kLandscape = 2004, kTurn = 1016, kCopies = 1004,
  kCopiesSpin = 1005, kUseCommon = 1013,
};
constexpr LONG kMinGap = 20, kMaxGap = 1000;

// Context help of the page (control id, help context id), ended by a 0 pair.
constexpr DWORD HelpMainDlg[] = {2009, 1000, 2012, 1010, 2002, 1020, 2004, 1020, 2015, 1020, 1004, 1030,
                                 2017, 1040, 1010, 1040, 2003, 1050, 2005, 1050, 1009, 1050, 1011, 1060,
                                 1012, 1070, 2008, 1080, 0,    0};

// Every control of the page that changes a setting (the paper list only browses).
constexpr int kSettingControls[] = {kWidth, kWidthSpin, kLength, kLengthSpin, kGap, kGapSpin, kPortrait, kLandscape,
                                    kTurn, kCopies, kCopiesSpin, kUseCommon, 3015, 3016, 3018, 3026, 3004, 3005,
                                    3008, 3024, 3027, 3036, 3037, 3038, 3039, 3028, 3014};

bool Checked(HWND hwnd, int id) { return IsDlgButtonChecked(hwnd, id) == BST_CHECKED; }

// The paper list's selected position, kept inside the list (a list with no
// selection shows the default paper's record).
int SelectedPaper(HWND hwnd) {
  const LRESULT row = SendDlgItemMessageW(hwnd, kPaperList, CB_GETCURSEL, 0, 0);
  if (row >= 0 && row < kPaperListRows) return int(row);
  const LONG fallback = UduGetPaperListIndex(nullptr, g_PaperResDefault);
  return fallback >= 0 ? int(fallback) : 0;
}

// The user paper's size slot; NULL for the custom paper.
PrinterSetData* SizeSlot(PrivDModeArea& priv, int position) {
  const LONG id = UduGetPaperListResource(nullptr, position);
  return id >= kFirstUserPaperId ? PrinterSetForUserPaperSize(priv, id - kCustomPaperId) : nullptr;
}

void SetNumber(HWND hwnd, int id, LONG value) {
  WCHAR text[16] = {};
  RtcSPrintfW(text, 16, u"%ld", long(value));
  SetDlgItemTextW(hwnd, id, text);
}

void SetUpEdit(HWND hwnd, int edit, int spin, int chars, LONG min, LONG max) {
  SendDlgItemMessageW(hwnd, edit, EM_LIMITTEXT, WPARAM(chars), 0);
  SendDlgItemMessageW(hwnd, spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hwnd, edit)), 0);
  SendDlgItemMessageW(hwnd, spin, UDM_SETRANGE, 0, MAKELPARAM(max, min));
}

void ShowPreview(HWND hwnd, const PrinterSetData& record) {
  const bool turned = record.RotateCount != 0;
  const WORD icon = record.Orientation == 1 ? (turned ? 123 : 112) : (turned ? 124 : 114);
  SendDlgItemMessageW(hwnd, kPreview, STM_SETICON,
                      reinterpret_cast<WPARAM>(LoadIconW(RtcGetDriverInst(), MAKEINTRESOURCEW(icon))), 0);
}

void ShowOrientation(HWND hwnd, const PrinterSetData& record) {
  CheckDlgButton(hwnd, kPortrait, record.Orientation == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd, kLandscape, record.Orientation == 1 ? BST_UNCHECKED : BST_CHECKED);
  ShowPreview(hwnd, record);
}

void ShowSize(HWND hwnd, PrivDModeArea& priv, const SelfDMode* settings, int position) {
  PaperSizePair size{};
  UduGetPaperListSize(settings, position, &size);
  const PrinterSetData* slot = SizeSlot(priv, position);
  SetNumber(hwnd, kWidth, size.Width);
  SetNumber(hwnd, kLength, size.Length);
  SetNumber(hwnd, kGap, slot != nullptr ? slot->UserPaperGap : 0);
}

// Everything of record `position` but the size and the copies text.
void ShowRecord(HWND hwnd, UiData* ui, PrivDModeArea& priv, int position, int again) {
  const PrinterSetData& record = priv.PrinterSet[position];
  CheckDlgButton(hwnd, kTurn, record.RotateCount ? BST_CHECKED : BST_UNCHECKED);
  ShowOrientation(hwnd, record);
  init_PrinterSetData(hwnd, &priv, position, again);
  SendDlgItemMessageW(hwnd, 3005, UDM_SETPOS, 0, MAKELPARAM(SHORT(record.CutCount), 0));
  SendDlgItemMessageW(hwnd, 3038, UDM_SETPOS, 0, MAKELPARAM(SHORT(record.StartPosX), 0));
  SendDlgItemMessageW(hwnd, 3039, UDM_SETPOS, 0, MAKELPARAM(SHORT(record.StartPosY), 0));
  SendDlgItemMessageW(hwnd, 3014, UDM_SETPOS, 0, MAKELPARAM(SHORT(record.OperationOffset), 0));
  CheckDlgButton(hwnd, kUseCommon, record.UseCommon ? BST_CHECKED : BST_UNCHECKED);
  enable_ext(hwnd, record.UseCommon);
  if (!ui->UpdatePermission)
    RtuDisableSettingControls(hwnd, kSettingControls, std::size(kSettingControls), kPaperList);
}

void Initialise(HWND hwnd, UiData* ui) {
  SelfDMode* settings = ui->SettingsRef;
  PrivDModeArea& priv = settings->PrivDModeArea;
  SendDlgItemMessageW(hwnd, kPaperList, CB_RESETCONTENT, 0, 0);
  for (LONG i = 0, n = UduGetPaperListCount(settings); i < n; ++i) {
    WCHAR name[260] = {};
    UduGetPaperListName(settings, i, name, 260);
    SendDlgItemMessageW(hwnd, kPaperList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  // A paper the list does not hold is shown as the default paper.
  LONG position = UduGetPaperListIndex(settings, priv.PaperSize);
  if (position < 0) position = UduGetPaperListIndex(settings, g_PaperResDefault);
  SendDlgItemMessageW(hwnd, kPaperList, CB_SETCURSEL, WPARAM(position), 0);
  const int k = SelectedPaper(hwnd);
  SetUpEdit(hwnd, kWidth, kWidthSpin, 4, g_MinPaperSize.Width, g_MaxPaperSize.Width);
  SetUpEdit(hwnd, kLength, kLengthSpin, 4, g_MinPaperSize.Length, g_MaxPaperSize.Length);
  SetUpEdit(hwnd, kGap, kGapSpin, 4, kMinGap, kMaxGap);
  ShowSize(hwnd, priv, settings, k);
  SetUpEdit(hwnd, kCopies, kCopiesSpin, 4, 1, UduGetCopiesMaxCount(settings));
  SendDlgItemMessageW(hwnd, kCopiesSpin, UDM_SETPOS, 0, MAKELPARAM(SHORT(priv.PrinterSet[k].Copies), 0));
  ShowRecord(hwnd, ui, priv, k, 0);
}

void PaperChanged(HWND hwnd, UiData* ui) {
  SelfDMode* settings = ui->SettingsRef;
  PrivDModeArea& priv = settings->PrivDModeArea;
  if (ui->UpdatePermission) RtuDlgPageItemChanged(hwnd);
  const int k = SelectedPaper(hwnd);
  ShowSize(hwnd, priv, settings, k);
  ShowRecord(hwnd, ui, priv, k, 1);
  SendDlgItemMessageW(hwnd, kCopiesSpin, UDM_SETPOS, 0, MAKELPARAM(SHORT(priv.PrinterSet[k].Copies), 0));
}

// A size text typed for a user paper, clamped into its size slot.
void SizeTyped(HWND hwnd, PrivDModeArea& priv, int id) {
  RtuDlgPageItemChanged(hwnd);
  PrinterSetData* slot = SizeSlot(priv, SelectedPaper(hwnd));
  if (slot == nullptr) return;
  const LONG typed = RtuDlgItemNumber(hwnd, id);
  if (id == kWidth) slot->UserPaperWidth = set_ValeLong(typed, g_MaxPaperSize.Width, g_MinPaperSize.Width);
  else if (id == kLength) slot->UserPaperLength = set_ValeLong(typed, g_MaxPaperSize.Length, g_MinPaperSize.Length);
  else slot->UserPaperGap = set_ValeLong(typed, kMaxGap, kMinGap);
}

INT_PTR Command(HWND hwnd, UiData* ui, WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kPaperList) {
    if (code == CBN_SELCHANGE) PaperChanged(hwnd, ui);
    return TRUE;
  }
  // Without the right to change the settings the page only browses.
  if (!ui->UpdatePermission) return FALSE;
  PrivDModeArea& priv = ui->SettingsRef->PrivDModeArea;
  PrinterSetData& record = priv.PrinterSet[SelectedPaper(hwnd)];
  switch (id) {
    case kWidth:
    case kLength:
    case kGap:
      if (code == EN_CHANGE) SizeTyped(hwnd, priv, id);
      return TRUE;
    case kCopies:
      if (code == EN_CHANGE) {
        RtuDlgPageItemChanged(hwnd);
        record.Copies = RtuDlgItemNumber(hwnd, kCopies);
      }
      return TRUE;
    case kPortrait:
    case kLandscape:
      if (code == BN_CLICKED) {
        RtuDlgPageItemChanged(hwnd);
        record.Orientation = id == kPortrait ? 1 : 2;
        ShowOrientation(hwnd, record);
      }
      return TRUE;
    case kTurn:
      if (code == BN_CLICKED) {
        record.RotateCount = Checked(hwnd, kTurn) ? 2 : 0;
        ShowPreview(hwnd, record);
        RtuDlgPageItemChanged(hwnd);
      }
      return TRUE;
    case kUseCommon:
      if (code == BN_CLICKED) {
        record.UseCommon = Checked(hwnd, kUseCommon) ? 1 : 0;
        enable_ext(hwnd, record.UseCommon);
      }
      return TRUE;
    default:
      RtuDlgPageItemChanged(hwnd);
      return edit_PrinterSetData(hwnd, wParam, lParam, &priv, SelectedPaper(hwnd));
  }
}

// Page deactivation: FALSE lets the page go, TRUE keeps it (copies out of range).
BOOL Deactivate(HWND hwnd, UiData* ui) {
  if (!ui->UpdatePermission) return FALSE;  // nothing the page shows was the caller's to change
  SelfDMode* settings = ui->SettingsRef;
  PrivDModeArea& priv = settings->PrivDModeArea;
  const LONG maxCopies = UduGetCopiesMaxCount(settings);
  const LONG copies = RtuDlgItemNumber(hwnd, kCopies);
  if (copies < 1 || copies > maxCopies) {
    WCHAR format[128] = {}, text[160] = {};
    LoadStringW(RtcGetDriverInst(), IDS_COPIES_ERROR, format, 128);
    RtcSPrintfW(text, 160, format, 1, int(maxCopies));
    MessageBoxW(hwnd, text, ui->PrinterName, MB_ICONERROR | MB_SETFOREGROUND);
    SetFocus(GetDlgItem(hwnd, kCopies));
    return TRUE;
  }
  const int k = SelectedPaper(hwnd);
  priv.Copies = copies;
  priv.PaperSize = UduGetPaperListResource(settings, k);
  priv.DefaultSource = UduGetBinListResource(settings, 0);
  priv.Orientation = Checked(hwnd, kPortrait) ? 1 : 2;
  priv.PrinterSet[k].RotateCount = Checked(hwnd, kTurn) ? 2 : 0;
  for (LONG n = 1; n <= kUserPaperCount; ++n) {
    const PrinterSetData* slot = PrinterSetForUserPaperSize(priv, n);
    RtcSPrintfW(priv.PrinterSet[n - 1].PaperName, std::size(priv.PrinterSet[n - 1].PaperName),
                u"%d.%d x %d.%d mm (User%d)", int(slot->UserPaperWidth / 10), int(slot->UserPaperWidth % 10),
                int(slot->UserPaperLength / 10), int(slot->UserPaperLength % 10), int(n));
  }
  notify_PrinterSetData(hwnd, &priv, k);
  RtuDlgPagePSNKillActiveProc(ui, hwnd);
  return FALSE;
}

}  // namespace

INT_PTR KxDocPageMainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (UiData* ui = RtuPageKeepDescription(hwnd, lParam)) Initialise(hwnd, ui);
    return TRUE;
  }
  UiData* ui = RtuPageUiData(hwnd);
  if (ui == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND: return Command(hwnd, ui, wParam, lParam);
    case WM_NOTIFY: return RtuDlgPageNotify(hwnd, ui, lParam, Deactivate, FALSE);
    case WM_HELP: return RtuDlgHelpRequest(lParam, ui->HelpFilePath, HelpMainDlg);
    case WM_CONTEXTMENU: return RtuDlgContextMenu(wParam, ui->HelpFilePath, HelpMainDlg);
    default: return FALSE;
  }
}
