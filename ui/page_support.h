// What the custom pages and small dialogs share: the operating-system code
// their change notification depends on, the notification itself, the
// property-sheet notification steps, the modal dialog runner, the page's
// sheet block, and the operation-control group that shows and edits one
// printer-operation record in the operation controls of a page.
#pragma once

#include "model/model_tables.h"
#include "model/self_dmode.h"
#include "plat/windows.h"
#include "ui/sheet_pages.h"
#include "ui/ui_data.h"

// ---- page_notify.cpp ----
// 101 NT 3.x, 102 NT 4.0, 2 Windows 9x, 103 Windows 2000, 104 XP and later, -1 other.
int RtcGetOSVersion();
LPCWSTR RtcGetCoreVersion();
// PSM_CHANGED (wParam hwnd) to hwnd's parent on Windows 2000 and later; TRUE.
BOOL RtuDlgPageItemChanged(HWND hwnd);
// PSM_CHANGED (wParam 0) on Windows 2000 and later to hwnd's parent (mode 0)
// or its parent's parent (mode 1); FALSE for another mode there, else TRUE.
BOOL RtuDlgPageItemChangedEx(HWND hwnd, int mode);
BOOL RtuDlgPagePSNSetActiveProc(UiData* uiData, HWND hwnd);
// Rebuilds the public part of the working settings; TRUE.
BOOL RtuDlgPagePSNKillActiveProc(UiData* uiData, HWND hwnd);
// RtuDlgPagePSNApplyProc: ui/sheet_pages.h.
BOOL RtuDlgPagePSNResetProc(UiData* uiData, HWND hwnd);
// A modal dialog of the driver's own template; its end code.
INT_PTR RtuDialogBoxParamEx(HINSTANCE instance, HWND owner, WORD templateId, DLGPROC procedure, LPARAM parameter);
// The sheet block of a page (kept as the page's dialog user data), or NULL.
UiData* RtuPageUiData(HWND page);
// At WM_INITDIALOG: keeps the page description as dialog user data; its sheet block.
UiData* RtuPageKeepDescription(HWND page, LPARAM description);
// The property sheet's notifications to a custom page (WM_NOTIFY's lParam):
// PSN_KILLACTIVE asks `deactivate` (TRUE keeps the page active, answered
// through DWLP_MSGRESULT); PSN_SETACTIVE, PSN_APPLY and PSN_RESET take their
// steps; any other code is answered `others`.
INT_PTR RtuDlgPageNotify(HWND hwnd, UiData* uiData, LPARAM lParam, BOOL (*deactivate)(HWND, UiData*), INT_PTR others);
// Context help by a (control id, help context id) table: WM_HELP for the
// control of the request, WM_CONTEXTMENU for the window in wParam. TRUE.
BOOL RtuDlgHelpRequest(LPARAM helpInfo, LPCWSTR helpFile, const DWORD* table);
BOOL RtuDlgContextMenu(WPARAM window, LPCWSTR helpFile, const DWORD* table);

// ---- operation_controls.cpp ----
// value limited to maximum, then raised to minimum.
LONG set_ValeLong(LONG value, LONG maximum, LONG minimum);
// The number in a text: blanks, an optional sign, decimal digits; 0 without
// digits or text. Saturates at the limits of an int.
int RtcStrtolW(LPCWSTR text);
void set_ListBoxString(HWND hwnd, const ValueListEntry* table, int controlId, LONG value);
// Record `index` of the private part: 0..10 a paper's, -1 the common record.
PrinterSetData* RtuPrinterSetRecord(PrivDModeArea* privArea, int index);
void init_PrinterSetData(HWND hwnd, PrivDModeArea* privArea, int index, int again);
void enable_ext(HWND hwnd, LONG useCommon);
// 1 when the command came from an operation control (the record was written back).
INT_PTR edit_PrinterSetData(HWND hwnd, WPARAM wParam, LPARAM lParam, PrivDModeArea* privArea, int index);
void notify_PrinterSetData(HWND hwnd, PrivDModeArea* privArea, int index);
// The number in a control's text.
int RtuDlgItemNumber(HWND hwnd, int id);
// Disables every control of a page or dialog that changes a setting (the
// caller may not change them); `keep` stays enabled (0: none).
void RtuDisableSettingControls(HWND hwnd, const int* ids, size_t count, int keep);
