// Windows, dialogs and controls of the platform's user interface, as the
// package's dialog procedures use them: dialogs made from a module's dialog
// templates, the controls those templates hold, the messages the package sends
// them, property-sheet notifications, message boxes, beeps and help. The host
// has no screen: everything here runs on a model of the windows and their
// messages, and what a user would see or answer is recorded or scripted.
#pragma once

#include <cstddef>

#include "plat/message_box.h"
#include "plat/types.h"

using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using HICON = HANDLE;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;  // as in plat/ddi.h
using HMENU = HANDLE;
using ATOM = WORD;

// A dialog procedure: TRUE when it handled the message (its answer to a
// notification goes through DWLP_MSGRESULT).
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#define MAKEWPARAM(low, high) (static_cast<WPARAM>(static_cast<DWORD>((static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16))))
#define MAKELPARAM(low, high) (static_cast<LPARAM>(static_cast<DWORD>((static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16))))
#define LOWORD(v) (static_cast<WORD>(static_cast<DWORD_PTR>(v) & 0xFFFF))
#define HIWORD(v) (static_cast<WORD>((static_cast<DWORD_PTR>(v) >> 16) & 0xFFFF))

// The whole desktop as the receiver of a broadcast.
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF)))

// ---------------------------------------------------------------------------
// Messages and notifications.
// ---------------------------------------------------------------------------
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_DEVMODECHANGE = 0x001B;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_USER = 0x0400;

constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;  // sent before EN_CHANGE

constexpr UINT BM_GETCHECK = 0x00F0;
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_SETIMAGE = 0x00F7;
constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
constexpr WORD BN_CLICKED = 0;

constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr WPARAM IMAGE_BITMAP = 0;
constexpr WPARAM IMAGE_ICON = 1;

constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_GETLBTEXTLEN = 0x0149;
constexpr UINT CB_INSERTSTRING = 0x014A;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_FINDSTRING = 0x014C;
constexpr UINT CB_SELECTSTRING = 0x014D;
constexpr UINT CB_SETCURSEL = 0x014E;
constexpr UINT CB_GETITEMDATA = 0x0150;
constexpr UINT CB_SETITEMDATA = 0x0151;
constexpr UINT CB_FINDSTRINGEXACT = 0x0158;
constexpr LRESULT CB_ERR = -1;
constexpr WORD CBN_SELCHANGE = 1;

constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
constexpr LRESULT LB_ERR = -1;
constexpr WORD LBN_SELCHANGE = 1;

// Up-down controls (the common controls' "msctls_updown32").
constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;
#define MAKELONG(low, high) (static_cast<LONG>(static_cast<DWORD>(static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16)))

// ---------------------------------------------------------------------------
// Styles. The class of a template control is an atom (button, edit, static,
// list box, combo box) or a name ("msctls_updown32").
// ---------------------------------------------------------------------------
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;

constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
constexpr DWORD BS_TYPEMASK = 0xF;

constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_ETCHEDHORZ = 0x10;
constexpr DWORD SS_TYPEMASK = 0x1F;

constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NUMBER = 0x2000;

constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
constexpr DWORD LBS_NOTIFY = 0x1;

constexpr DWORD UDS_WRAP = 0x1;
constexpr DWORD UDS_SETBUDDYINT = 0x2;
constexpr DWORD UDS_ALIGNRIGHT = 0x4;
constexpr DWORD UDS_AUTOBUDDY = 0x10;
constexpr DWORD UDS_ARROWKEYS = 0x20;
constexpr DWORD UDS_NOTHOUSANDS = 0x80;

// Class atoms of the extended dialog template.
constexpr WORD kClassButton = 0x0080;
constexpr WORD kClassEdit = 0x0081;
constexpr WORD kClassStatic = 0x0082;
constexpr WORD kClassListBox = 0x0083;
constexpr WORD kClassComboBox = 0x0085;
inline constexpr const WCHAR* UPDOWN_CLASSW = u"msctls_updown32";

// ---------------------------------------------------------------------------
// Dialogs.
// ---------------------------------------------------------------------------
// Window words of a dialog (the native layout: a result, the procedure, the
// dialog's user data).
constexpr INT DWLP_MSGRESULT = 0;
constexpr INT DWLP_DLGPROC = DWLP_MSGRESULT + sizeof(LRESULT);
constexpr INT DWLP_USER = DWLP_DLGPROC + sizeof(DLGPROC);
constexpr INT DWL_MSGRESULT = DWLP_MSGRESULT;
constexpr INT DWL_USER = DWLP_USER;
constexpr INT GWLP_ID = -12;
constexpr INT GWLP_USERDATA = -21;
constexpr INT GWL_USERDATA = GWLP_USERDATA;
constexpr INT GWL_STYLE = -16;
constexpr INT GWL_EXSTYLE = -20;


constexpr INT SW_HIDE = 0;
constexpr INT SW_SHOWNORMAL = 1;
constexpr INT SW_SHOW = 5;

// A modal dialog from the template `templateName` (an integer id) of
// `instance`, RT_DIALOG; `param` reaches WM_INITDIALOG. The dialog's
// EndDialog result, or -1 when the template or the dialog cannot be made.
Q7_PLATFORM_API INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc,
                                        LPARAM param);
Q7_PLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result);

Q7_PLATFORM_API LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
Q7_PLATFORM_API LRESULT SendDlgItemMessageW(HWND dialog, INT id, UINT message, WPARAM wParam, LPARAM lParam);
// Recorded like a sent message; the host has no message queue.
Q7_PLATFORM_API BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// NULL when the dialog has no control with the id.
Q7_PLATFORM_API HWND GetDlgItem(HWND dialog, INT id);
Q7_PLATFORM_API INT GetDlgCtrlID(HWND window);
Q7_PLATFORM_API HWND GetParent(HWND window);
Q7_PLATFORM_API BOOL IsWindow(HWND window);
Q7_PLATFORM_API BOOL DestroyWindow(HWND window);

Q7_PLATFORM_API BOOL SetWindowTextW(HWND window, LPCWSTR text);
Q7_PLATFORM_API INT GetWindowTextW(HWND window, LPWSTR buffer, INT size);
Q7_PLATFORM_API INT GetWindowTextLengthW(HWND window);
Q7_PLATFORM_API BOOL SetDlgItemTextW(HWND dialog, INT id, LPCWSTR text);
Q7_PLATFORM_API UINT GetDlgItemTextW(HWND dialog, INT id, LPWSTR buffer, INT size);
Q7_PLATFORM_API BOOL SetDlgItemInt(HWND dialog, INT id, UINT value, BOOL isSigned);
// The text's number; *translated (may be NULL) FALSE for a text that is not one.
Q7_PLATFORM_API UINT GetDlgItemInt(HWND dialog, INT id, BOOL* translated, BOOL isSigned);

Q7_PLATFORM_API BOOL CheckDlgButton(HWND dialog, INT id, UINT check);
Q7_PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, INT id);
// Checks `check` and clears the other buttons of first..last.
Q7_PLATFORM_API BOOL CheckRadioButton(HWND dialog, INT first, INT last, INT check);

// The window's earlier state: TRUE when it was disabled before.
Q7_PLATFORM_API BOOL EnableWindow(HWND window, BOOL enable);
Q7_PLATFORM_API BOOL IsWindowEnabled(HWND window);
// TRUE when the window was visible before.
Q7_PLATFORM_API BOOL ShowWindow(HWND window, INT command);
Q7_PLATFORM_API BOOL IsWindowVisible(HWND window);
// The window that had the focus before.
Q7_PLATFORM_API HWND SetFocus(HWND window);
Q7_PLATFORM_API HWND GetFocus();

Q7_PLATFORM_API LONG_PTR SetWindowLongPtrW(HWND window, INT index, LONG_PTR value);
Q7_PLATFORM_API LONG_PTR GetWindowLongPtrW(HWND window, INT index);
// The 32-bit window words (styles, id); a pointer needs the ...LongPtr forms.
Q7_PLATFORM_API LONG GetWindowLongW(HWND window, INT index);
Q7_PLATFORM_API LONG SetWindowLongW(HWND window, INT index, LONG value);

// The thread that made the window (0 for a window that is not one); the
// process id, when asked, is this process's.
Q7_PLATFORM_API DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId);
// Joins (or parts) the input of two threads, so one thread's dialog takes the
// keyboard of the other's window. FALSE with ERROR_INVALID_PARAMETER for
// thread 0 or a thread joined to itself; every call is recorded
// (windows/ui_record.h).
Q7_PLATFORM_API BOOL AttachThreadInput(DWORD attachThread, DWORD toThread, BOOL attach);
Q7_PLATFORM_API BOOL SetForegroundWindow(HWND window);
Q7_PLATFORM_API HWND GetForegroundWindow();

// A message number of the range 0xC000 to 0xFFFF for a name, the same for
// every caller that registers the same name (compared without case); 0 for
// no name.
Q7_PLATFORM_API UINT RegisterWindowMessageW(LPCWSTR name);

// ---------------------------------------------------------------------------
// Keyboard messages and message-filter hooks. The dialog manager hands each
// input message of a modal dialog to the thread's WH_MSGFILTER hooks (code
// MSGF_DIALOGBOX) before the dialog sees it; a hook that answers nonzero
// keeps it from the dialog.
// ---------------------------------------------------------------------------
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_F1 = 0x70;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(INT code, WPARAM wParam, LPARAM lParam);
constexpr INT WH_MSGFILTER = -1;
constexpr INT MSGF_DIALOGBOX = 0;
constexpr INT HC_ACTION = 0;

// Only WH_MSGFILTER hooks of one thread of this process are offered: any
// other kind, or threadId 0 (every thread), fails with ERROR_INVALID_PARAMETER.
// A thread's hooks are called newest first.
Q7_PLATFORM_API HHOOK SetWindowsHookExW(INT kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
// Calls the hook after `hook` in its thread's chain; 0 when there is none.
Q7_PLATFORM_API LRESULT CallNextHookEx(HHOOK hook, INT code, WPARAM wParam, LPARAM lParam);
// FALSE with ERROR_INVALID_HOOK_HANDLE for a hook that is not installed.
Q7_PLATFORM_API BOOL UnhookWindowsHookEx(HHOOK hook);
constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;

// ---------------------------------------------------------------------------
// What WM_DRAWITEM carries for an owner-drawn control: the control, what to
// draw, and the device context and rectangle to draw it in.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;

// ---------------------------------------------------------------------------
// Notifications of controls and of the property-sheet frame (WM_NOTIFY).
// ---------------------------------------------------------------------------
struct NMHDR {
  HWND hwndFrom;
  UINT_PTR idFrom;
  UINT code;
};
using LPNMHDR = NMHDR*;

struct NMUPDOWN {
  NMHDR hdr;
  INT iPos;
  INT iDelta;
};
constexpr UINT UDN_DELTAPOS = UINT(-722);

struct PSHNOTIFY {
  NMHDR hdr;
  LPARAM lParam;
};
constexpr UINT PSN_SETACTIVE = UINT(-200);
constexpr UINT PSN_KILLACTIVE = UINT(-201);
constexpr UINT PSN_APPLY = UINT(-202);
constexpr UINT PSN_RESET = UINT(-203);
constexpr UINT PSN_HELP = UINT(-205);
constexpr UINT PSN_QUERYCANCEL = UINT(-209);
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

// Messages a page sends its frame (the page's parent).
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;

// A property-sheet page as it reaches the page's WM_INITDIALOG (lParam).
struct PROPSHEETPAGEW;
using LPFNPSPCALLBACKW = UINT (*)(HWND window, UINT message, PROPSHEETPAGEW* page);
struct PROPSHEETPAGEW {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCWSTR pszTemplate;
  HICON hIcon;
  LPCWSTR pszTitle;
  DLGPROC pfnDlgProc;
  LPARAM lParam;
  LPFNPSPCALLBACKW pfnCallback;
  UINT* pcRefParent;
};
using LPPROPSHEETPAGEW = PROPSHEETPAGEW*;
using LPCPROPSHEETPAGEW = const PROPSHEETPAGEW*;
constexpr DWORD PSP_DEFAULT = 0;
constexpr DWORD PSP_USETITLE = 0x0008;

// What WM_HELP carries.
struct HELPINFO {
  UINT cbSize;
  INT iContextType;
  INT iCtrlId;
  HANDLE hItemHandle;
  DWORD_PTR dwContextId;
  POINTL MousePos;
};
using LPHELPINFO = HELPINFO*;
constexpr INT HELPINFO_WINDOW = 1;

// ---------------------------------------------------------------------------
// Beeps and help (message boxes: plat/message_box.h).
// ---------------------------------------------------------------------------
Q7_PLATFORM_API BOOL MessageBeep(UINT type);

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
constexpr UINT HELP_CONTEXTMENU = 0x000A;
constexpr UINT HELP_FINDER = 0x000B;
constexpr UINT HELP_WM_HELP = 0x000C;
Q7_PLATFORM_API BOOL WinHelpW(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data);

// ---------------------------------------------------------------------------
// Bitmaps and icons of a module (RT_BITMAP, RT_GROUP_ICON), by integer id.
// NULL when the module has none with that id.
// ---------------------------------------------------------------------------
Q7_PLATFORM_API HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);
Q7_PLATFORM_API HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
Q7_PLATFORM_API BOOL DestroyIcon(HICON icon);
