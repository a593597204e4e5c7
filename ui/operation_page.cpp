// The Operation page ("動作"): resolution, print quality and compression of
// the graphics, and the common printer-operation record that every paper
// with UseCommon set prints with. A caller without the right to change the
// settings sees every setting control disabled, and the page writes nothing.
#include <iterator>

#include "model/model_tables.h"
#include "plat/message_box.h"
#include "plat/resources.h"
#include "ui/driver_instance.h"
#include "ui/page_support.h"
#include "ui/sheet_pages.h"

namespace {

enum : int {
  kResolution = 2007, kQuality = 2032, kNoCompress = 1045,
};

// Context help of the page (control id, help context id), ended by a 0 pair.
constexpr DWORD HelpDeviceDlg[] = {1007, 2000, 1008, 2000, 1021, 2010, 1014, 2010, 1023, 2010, 1017, 2010,
                                   2010, 2010, 1019, 2010, 2013, 2010, 1025, 2010, 2016, 2010, 0,    0};

// What a caller without the right to change the settings may not touch.
constexpr int kSettingControls[] = {kResolution, kQuality, kNoCompress, 3015, 3016, 3018, 3026, 3004, 3005, 3008,
                                    3024, 3027, 3036, 3037, 3038, 3039, 3028, 3014};

constexpr int kDitherRows = kDitherListRows;

void FillGraphics(HWND hwnd, const PrivDModeArea& priv) {
  SendDlgItemMessageW(hwnd, kResolution, CB_RESETCONTENT, 0, 0);
  for (LONG i = 0, n = UduGetDevResoListCount(nullptr); i < n && i < kResolutionListRows; ++i)
    SendDlgItemMessageW(hwnd, kResolution, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(g_ResolutionList[i].Name));
  SendDlgItemMessageW(hwnd, kResolution, CB_SETCURSEL, WPARAM(priv.ResolutionIndex), 0);
  SendDlgItemMessageW(hwnd, kQuality, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < kDitherRows && g_DitherList[i].Pattern != nullptr; ++i) {
    WCHAR text[64] = {};
    LoadStringW(RtcGetDriverInst(), UINT(g_DitherList[i].NameId), text, 64);
    SendDlgItemMessageW(hwnd, kQuality, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  SendDlgItemMessageW(hwnd, kQuality, CB_SETCURSEL, WPARAM(priv.GraphicsDither), 0);
}

void Initialise(HWND hwnd, UiData* ui) {
  PrivDModeArea& priv = ui->SettingsRef->PrivDModeArea;
  FillGraphics(hwnd, priv);
  init_PrinterSetData(hwnd, &priv, -1, 0);
  const PrinterSetData& common = priv.CommonPrinterSet;
  SendDlgItemMessageW(hwnd, 3005, UDM_SETPOS, 0, MAKELPARAM(common.CutCount, 0));
  SendDlgItemMessageW(hwnd, 3038, UDM_SETPOS, 0, MAKELPARAM(common.StartPosX, 0));
  SendDlgItemMessageW(hwnd, 3039, UDM_SETPOS, 0, MAKELPARAM(common.StartPosY, 0));
  SendDlgItemMessageW(hwnd, 3014, UDM_SETPOS, 0, MAKELPARAM(common.OperationOffset, 0));
  CheckDlgButton(hwnd, kNoCompress, priv.NoCompress ? BST_CHECKED : BST_UNCHECKED);
  if (!ui->UpdatePermission)
    RtuDisableSettingControls(hwnd, kSettingControls, std::size(kSettingControls), 0);
}

// Page deactivation; the Operation page always lets the user go.
BOOL Deactivate(HWND hwnd, UiData* ui) {
  if (!ui->UpdatePermission) return FALSE;  // nothing the page shows was the caller's to change
  PrivDModeArea& priv = ui->SettingsRef->PrivDModeArea;
  notify_PrinterSetData(hwnd, &priv, -1);
  const LRESULT quality = SendDlgItemMessageW(hwnd, kQuality, CB_GETCURSEL, 0, 0);
  if (quality >= 0 && quality < kDitherRows) priv.GraphicsDither = priv.BitmapDither = LONG(quality);
  priv.NoCompress = IsDlgButtonChecked(hwnd, kNoCompress) == BST_CHECKED ? 1 : 0;
  RtuDlgPagePSNKillActiveProc(ui, hwnd);
  return FALSE;
}

}  // namespace

INT_PTR DocOptionSheetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (UiData* ui = RtuPageKeepDescription(hwnd, lParam)) Initialise(hwnd, ui);
    return TRUE;
  }
  UiData* ui = RtuPageUiData(hwnd);
  if (ui == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      return ui->UpdatePermission ? edit_PrinterSetData(hwnd, wParam, lParam, &ui->SettingsRef->PrivDModeArea, -1)
                                  : FALSE;
    case WM_NOTIFY: return RtuDlgPageNotify(hwnd, ui, lParam, Deactivate, TRUE);
    case WM_CONTEXTMENU: return RtuDlgContextMenu(wParam, ui->HelpFilePath, HelpDeviceDlg);
    default: return FALSE;
  }
}
