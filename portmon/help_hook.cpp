// The F1 hook. The hook belongs to the thread and the dialog that made it:
// a dialog on another thread, or a second dialog, can neither remove nor
// replace it, so the first dialog's F1 keeps working until it closes.
#include "portmon/help_hook.h"

#include "plat/kernel.h"
#include "portmon/ini_port.h"

namespace portmon {
namespace {

HHOOK hGlobalHook = nullptr;
DWORD hookThread = 0;
HWND hookDialog = nullptr;

}  // namespace

UINT WM_Help = 0;

void CreateMessageHook(HWND dialog) {
  SplSemLock lock(&PortStateSection);
  if (WM_Help == 0) WM_Help = RegisterWindowMessageW(u"Print Manager Help Message");
  if (hGlobalHook != nullptr) return;
  hGlobalHook = SetWindowsHookExW(WH_MSGFILTER, MessageProc, hInst, GetCurrentThreadId());
  if (hGlobalHook == nullptr) return;
  hookThread = GetCurrentThreadId();
  hookDialog = dialog;
}

void FreeMessageHook(HWND dialog) {
  SplSemLock lock(&PortStateSection);
  if (hGlobalHook == nullptr || hookThread != GetCurrentThreadId() || hookDialog != dialog) return;
  UnhookWindowsHookEx(hGlobalHook);
  hGlobalHook = nullptr;
  hookThread = 0;
  hookDialog = nullptr;
}

LRESULT MessageProc(INT code, WPARAM wParam, LPARAM lParam) {
  if (code < 0) return CallNextHookEx(hGlobalHook, code, wParam, lParam);
  auto* message = reinterpret_cast<const MSG*>(lParam);
  if (code != MSGF_DIALOGBOX || message == nullptr || message->message != WM_KEYDOWN || message->wParam != VK_F1)
    return 0;
  PostMessageW(GetRealParent(message->hwnd), WM_Help, reinterpret_cast<WPARAM>(message->hwnd), 0);
  return 1;
}

HWND GetRealParent(HWND window) {
  while (window != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
    HWND parent = GetParent(window);
    if (parent == nullptr) break;
    window = parent;
  }
  return window;
}

}  // namespace portmon
