// The common property-sheet UI ("compstui.dll") as a printer interface driver
// meets it: the sheet function it drives and that function's records, the
// pages a driver adds (COMPROPSHEETUI with its custom DLGPAGE or one of the
// standard tree pages), the option items of a tree page and the callback that
// hears the user's changes. The records carry the fields the drivers use in
// the platform's order; with 64-bit pointers they are larger than the 32-bit
// platform's, whose sizes are kept as named constants.
#pragma once

#include <cstddef>

#include "plat/ddi.h"
#include "plat/interface_driver.h"
#include "plat/kernel.h"
#include "plat/types.h"
#include "plat/windows.h"

// ---- Option items of a tree page ----
struct OPTPARAM {
  WORD cbSize;
  BYTE Flags;
  BYTE Style;
  LPWSTR pData;  // a text, or a string id below 0x10000
  ULONG_PTR IconID;
  LPARAM lParam;
  ULONG_PTR dwReserved[2];
};
using POPTPARAM = OPTPARAM*;

struct OPTTYPE {
  WORD cbSize;
  BYTE Type;
  BYTE Flags;
  WORD Count;
  WORD BegCtrlID;
  POPTPARAM pOptParam;
  WORD Style;
  WORD wReserved[3];
  ULONG_PTR dwReserved[3];
};
using POPTTYPE = OPTTYPE*;

struct EXTCHKBOX {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  LPWSTR pSeparator;
  LPWSTR pCheckedName;
  ULONG_PTR IconID;
  WORD wReserved[4];
  ULONG_PTR dwReserved[2];
};
using PEXTCHKBOX = EXTCHKBOX*;

struct EXTPUSH {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;
  DLGPROC DlgProc;  // or the callback's, by Flags
  ULONG_PTR IconID;
  WORD DlgTemplateID;
  ULONG_PTR dwReserved[3];
};
using PEXTPUSH = EXTPUSH*;

struct DEVHTADJDATA {
  DWORD DeviceFlags;
  DWORD DeviceXDPI;
  DWORD DeviceYDPI;
  DEVHTINFO* pDefHTInfo;
  DEVHTINFO* pAdjHTInfo;
};
using PDEVHTADJDATA = DEVHTADJDATA*;

struct OPTITEM {
  WORD cbSize;
  BYTE Level;
  BYTE DlgPageIdx;
  DWORD Flags;
  ULONG_PTR UserData;
  LPWSTR pName;  // a text, or a string id below 0x10000
  LONG_PTR Sel;  // the selection, or the text buffer of an edit box
  void* pExt;    // PEXTCHKBOX, or PEXTPUSH with OPTIF_EXT_IS_EXTPUSH
  POPTTYPE pOptType;
  DWORD HelpIndex;
  BYTE DMPubID;
  BYTE UserItemID;
  WORD wReserved;
  void* pOIExt;
  ULONG_PTR dwReserved[3];
};
using POPTITEM = OPTITEM*;

// OPTTYPE Type
constexpr BYTE TVOT_2STATES = 0;
constexpr BYTE TVOT_3STATES = 1;
constexpr BYTE TVOT_UDARROW = 2;
constexpr BYTE TVOT_TRACKBAR = 3;
constexpr BYTE TVOT_SCROLLBAR = 4;
constexpr BYTE TVOT_LISTBOX = 5;
constexpr BYTE TVOT_COMBOBOX = 6;
constexpr BYTE TVOT_EDITBOX = 7;
constexpr BYTE TVOT_PUSHBUTTON = 8;
constexpr BYTE TVOT_CHKBOX = 9;
// OPTTYPE Flags
constexpr BYTE OPTTF_TYPE_DISABLED = 0x01;
constexpr BYTE OPTTF_NOSPACE_BEFORE_POSTFIX = 0x02;
// OPTPARAM Style of push buttons
constexpr BYTE PUSHBUTTON_TYPE_DLGPROC = 0;
constexpr BYTE PUSHBUTTON_TYPE_CALLBACK = 1;
constexpr BYTE PUSHBUTTON_TYPE_HTCLRADJ = 2;
constexpr BYTE PUSHBUTTON_TYPE_HTSETUP = 3;
// OPTITEM Flags
constexpr DWORD OPTIF_COLLAPSE = 0x00000001;
constexpr DWORD OPTIF_HIDE = 0x00000002;
constexpr DWORD OPTIF_CALLBACK = 0x00000004;
constexpr DWORD OPTIF_CHANGED = 0x00000008;
constexpr DWORD OPTIF_CHANGEONCE = 0x00000010;
constexpr DWORD OPTIF_DISABLED = 0x00000020;
constexpr DWORD OPTIF_ECB_CHECKED = 0x00000040;
constexpr DWORD OPTIF_EXT_HIDE = 0x00000080;
constexpr DWORD OPTIF_EXT_DISABLED = 0x00000100;
constexpr DWORD OPTIF_SEL_AS_HICON = 0x00000200;
constexpr DWORD OPTIF_EXT_IS_EXTPUSH = 0x00000400;
// EXTPUSH Flags
constexpr WORD EPF_PUSH_TYPE_DLGPROC = 0x0001;
constexpr WORD EPF_INCL_SETUP_TITLE = 0x0002;
constexpr WORD EPF_NO_DOT_DOT_DOT = 0x0004;

// ---- The callback of a tree page ----
struct CPSUICBPARAM {
  WORD cbSize;
  WORD Reason;
  HWND hDlg;
  POPTITEM pOptItem;
  WORD cOptItem;
  WORD Flags;
  POPTITEM pCurItem;
  LONG_PTR OldSel;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
using PCPSUICBPARAM = CPSUICBPARAM*;
using PFNCPSUICALLBACK = LONG (*)(PCPSUICBPARAM param);

constexpr WORD CPSUICB_REASON_SEL_CHANGED = 0;
constexpr WORD CPSUICB_REASON_PUSHBUTTON = 1;
constexpr WORD CPSUICB_REASON_ECB_CHANGED = 2;
constexpr WORD CPSUICB_REASON_DLGPROC = 3;
constexpr WORD CPSUICB_REASON_UNDO_CHANGES = 4;
constexpr WORD CPSUICB_REASON_EXTPUSH = 5;
constexpr WORD CPSUICB_REASON_APPLYNOW = 6;
constexpr WORD CPSUICB_REASON_OPTITEM_SETFOCUS = 7;
constexpr WORD CPSUICB_REASON_ITEMS_REVERTED = 8;
constexpr WORD CPSUICB_REASON_ABOUT = 9;
constexpr WORD CPSUICB_REASON_SETACTIVE = 10;
constexpr WORD CPSUICB_REASON_KILLACTIVE = 11;

constexpr LONG CPSUICB_ACTION_NONE = 0;
constexpr LONG CPSUICB_ACTION_OPTIF_CHANGED = 1;
constexpr LONG CPSUICB_ACTION_REINIT_ITEMS = 2;
constexpr LONG CPSUICB_ACTION_NO_APPLY_EXIT = 3;
constexpr LONG CPSUICB_ACTION_ITEMS_APPLIED = 4;

// ---- Pages a driver adds ----
struct DLGPAGE {
  WORD cbSize;
  WORD Flags;
  DLGPROC DlgProc;
  LPWSTR pTabName;
  ULONG_PTR IconID;
  WORD DlgTemplateID;
};
using PDLGPAGE = DLGPAGE*;
constexpr WORD kDlgPageSize32 = 20;

struct COMPROPSHEETUI {
  WORD cbSize;
  WORD Flags;
  HINSTANCE hInstCaller;
  LPWSTR pCallerName;
  ULONG_PTR UserData;
  LPWSTR pHelpFile;
  PFNCPSUICALLBACK pfnCallBack;
  POPTITEM pOptItem;
  PDLGPAGE pDlgPage;  // custom pages, or one of the standard pages below
  WORD cOptItem;
  WORD cDlgPage;
  ULONG_PTR IconID;
  LPWSTR pOptItemName;
  WORD CallerVersion;
  WORD OptItemVersion;
  ULONG_PTR dwReserved[4];
};
using PCOMPROPSHEETUI = COMPROPSHEETUI*;
constexpr WORD kComPropSheetUiSize32 = 64;

// The standard tree pages, in place of a DLGPAGE address.
#define CPSUI_PDLGPAGE_DOCPROP (reinterpret_cast<PDLGPAGE>(static_cast<ULONG_PTR>(1)))
#define CPSUI_PDLGPAGE_ADVDOCPROP (reinterpret_cast<PDLGPAGE>(static_cast<ULONG_PTR>(2)))
#define CPSUI_PDLGPAGE_PRINTERPROP (reinterpret_cast<PDLGPAGE>(static_cast<ULONG_PTR>(3)))
constexpr ULONG_PTR kStandardPageLast = 3;

// COMPROPSHEETUI Flags
constexpr WORD CPSUIF_UPDATE_PERMISSION = 0x0001;
constexpr WORD CPSUIF_ICONID_AS_HICON = 0x0002;
constexpr WORD CPSUIF_ABOUT_CALLBACK = 0x0004;

// ---- The sheet function and its service function ----
using PFNCOMPROPSHEET = LONG_PTR (*)(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

struct PROPSHEETUI_INFO {
  WORD cbSize;
  WORD Version;
  WORD Flags;
  WORD Reason;
  HANDLE hComPropSheet;
  PFNCOMPROPSHEET pfnComPropSheet;
  LPARAM lParamInit;
  ULONG_PTR UserData;
  ULONG_PTR Result;
};
using PPROPSHEETUI_INFO = PROPSHEETUI_INFO*;
using PFNPROPSHEETUI = LONG (*)(PPROPSHEETUI_INFO info, LPARAM lParam);

constexpr WORD PROPSHEETUI_REASON_INIT = 0;
constexpr WORD PROPSHEETUI_REASON_GET_INFO_HEADER = 1;
constexpr WORD PROPSHEETUI_REASON_DESTROY = 2;
constexpr WORD PROPSHEETUI_REASON_SET_RESULT = 3;
constexpr WORD PROPSHEETUI_REASON_ABORT = 4;
constexpr WORD PROPSHEETUI_REASON_BEFORE_INIT = 5;

struct PROPSHEETUI_INFO_HEADER {
  WORD cbSize;
  WORD Flags;
  LPWSTR pTitle;  // a text, or a string id below 0x10000
  HWND hWndParent;
  HINSTANCE hInst;
  ULONG_PTR IconID;
};
using PPROPSHEETUI_INFO_HEADER = PROPSHEETUI_INFO_HEADER*;
constexpr WORD PSUIHDRF_OBSOLETE = 0x0001;
constexpr WORD PSUIHDRF_NOAPPLYNOW = 0x0002;
constexpr WORD PSUIHDRF_PROPTITLE = 0x0004;
constexpr WORD PSUIHDRF_USEHICON = 0x0008;
constexpr WORD PSUIHDRF_DEFTITLE = 0x0010;
constexpr WORD PSUIHDRF_EXACT_PTITLE = 0x0020;

struct SETRESULT_INFO {
  WORD cbSize;
  WORD wReserved;
  HANDLE hSetResult;
  LRESULT Result;
};
using PSETRESULT_INFO = SETRESULT_INFO*;

// Results a sheet reports.
constexpr LRESULT CPSUI_CANCEL = 0;
constexpr LRESULT CPSUI_OK = 1;
constexpr LRESULT CPSUI_RESTARTWINDOWS = 2;
constexpr LRESULT CPSUI_REBOOTSYSTEM = 3;

// Functions of the service function.
constexpr UINT CPSFUNC_ADD_HPROPSHEETPAGE = 0;
constexpr UINT CPSFUNC_ADD_PROPSHEETPAGEW = 1;
constexpr UINT CPSFUNC_ADD_PCOMPROPSHEETUIA = 2;
constexpr UINT CPSFUNC_ADD_PCOMPROPSHEETUIW = 3;
constexpr UINT CPSFUNC_ADD_PFNPROPSHEETUIA = 4;
constexpr UINT CPSFUNC_ADD_PFNPROPSHEETUIW = 5;
constexpr UINT CPSFUNC_DELETE_HCOMPROPSHEET = 6;
constexpr UINT CPSFUNC_SET_HSTARTPAGE = 7;
constexpr UINT CPSFUNC_GET_PAGECOUNT = 8;
constexpr UINT CPSFUNC_SET_RESULT = 9;

// Errors of CommonPropertySheetUIW (negative results).
constexpr LONG ERR_CPSUI_GETLASTERROR = -1;
constexpr LONG ERR_CPSUI_ALLOCMEM_FAILED = -2;

// The common UI's entry, looked up by name in "compstui.dll": runs the sheet of
// `sheetFunction`; *result receives the sheet's Result. Negative on failure.
using PFNCOMMONPROPERTYSHEETUIW = LONG (*)(HWND owner, PFNPROPSHEETUI sheetFunction, LPARAM lParam, LPDWORD result);
Q7_PLATFORM_API LONG CommonPropertySheetUIW(HWND owner, PFNPROPSHEETUI sheetFunction, LPARAM lParam, LPDWORD result);

// ---- The printer sheet's header ----
struct DEVICEPROPERTYHEADER {
  WORD cbSize;
  WORD Flags;
  HANDLE hPrinter;
  LPWSTR pszPrinterName;
};
using PDEVICEPROPERTYHEADER = DEVICEPROPERTYHEADER*;
constexpr WORD DPS_NOPERMISSION = 0x0001;
constexpr WORD kDevicePropertyHeaderSize32 = 12;

// ---- The common UI's own strings and icons that drivers name ----
constexpr WORD IDI_CPSUI_EMPTY = 64000;
constexpr WORD IDI_CPSUI_OFF = 64007;
constexpr WORD IDI_CPSUI_ON = 64008;
constexpr WORD IDI_CPSUI_PORTRAIT = 64022;
constexpr WORD IDI_CPSUI_LANDSCAPE = 64023;
constexpr WORD IDI_CPSUI_ROT_LAND = 64024;
constexpr WORD IDI_CPSUI_MONO = 64039;
constexpr WORD IDI_CPSUI_COLOR = 64040;
constexpr WORD IDI_CPSUI_COPY = 64046;
constexpr WORD IDI_CPSUI_HTCLRADJ = 64047;
constexpr WORD IDI_CPSUI_HALFTONE_SETUP = 64048;
constexpr WORD IDI_CPSUI_STD_FORM = 64054;
constexpr WORD IDI_CPSUI_PRINTER = 64062;
constexpr WORD IDI_CPSUI_RUN_DIALOG = 64074;
constexpr WORD IDS_CPSUI_PRINTER = 64717;
constexpr WORD IDS_CPSUI_OFF = 64730;
constexpr WORD IDS_CPSUI_ON = 64731;
constexpr WORD IDS_CPSUI_NONE = 64734;
constexpr WORD IDS_CPSUI_ORIENTATION = 64738;
constexpr WORD IDS_CPSUI_SCALING = 64739;
constexpr WORD IDS_CPSUI_NUM_OF_COPIES = 64740;
constexpr WORD IDS_CPSUI_SOURCE = 64741;
constexpr WORD IDS_CPSUI_PRINTQUALITY = 64742;
constexpr WORD IDS_CPSUI_COLOR_APPERANCE = 64744;
constexpr WORD IDS_CPSUI_DUPLEX = 64745;
constexpr WORD IDS_CPSUI_TTOPTION = 64746;
constexpr WORD IDS_CPSUI_FORMNAME = 64747;
constexpr WORD IDS_CPSUI_ICMMETHOD = 64749;
constexpr WORD IDS_CPSUI_ICMINTENT = 64750;
constexpr WORD IDS_CPSUI_MEDIA = 64751;
constexpr WORD IDS_CPSUI_DITHERING = 64752;
constexpr WORD IDS_CPSUI_PORTRAIT = 64753;
constexpr WORD IDS_CPSUI_LANDSCAPE = 64754;
constexpr WORD IDS_CPSUI_HTCLRADJ = 64792;
constexpr WORD IDS_CPSUI_HALFTONE_SETUP = 64817;
constexpr WORD IDS_CPSUI_COPIES = 64831;

// Public items of a document (DMPUB ids).
constexpr BYTE DMPUB_NONE = 0;
constexpr BYTE DMPUB_ORIENTATION = 1;
constexpr BYTE DMPUB_SCALE = 2;
constexpr BYTE DMPUB_COPIES_COLLATE = 3;
constexpr BYTE DMPUB_DEFSOURCE = 4;
constexpr BYTE DMPUB_PRINTQUALITY = 5;
constexpr BYTE DMPUB_COLOR = 6;
constexpr BYTE DMPUB_DUPLEX = 7;
constexpr BYTE DMPUB_TTOPTION = 8;
constexpr BYTE DMPUB_FORMNAME = 9;
constexpr BYTE DMPUB_ICMMETHOD = 10;
constexpr BYTE DMPUB_ICMINTENT = 11;
constexpr BYTE DMPUB_MEDIATYPE = 12;
constexpr BYTE DMPUB_DITHERTYPE = 13;

static_assert(offsetof(COMPROPSHEETUI, hInstCaller) == sizeof(void*));
static_assert(offsetof(DLGPAGE, DlgProc) == sizeof(void*));
static_assert(offsetof(PROPSHEETUI_INFO, hComPropSheet) == 8);
static_assert(offsetof(OPTITEM, pName) == 8 + sizeof(void*));
