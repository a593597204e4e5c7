// Message-filter hooks, registered window messages, input attachment and the
// foreground window. Hooks are kept per thread, newest first; a handle is a
// counted number, so an unhooked or made-up handle is never followed.
#include "windows/input_hooks.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "windows/ui_record.h"
#include "windows/window_table.h"

namespace host::windows {
namespace {

struct Hook {
  uintptr_t handle;
  DWORD thread;
  HOOKPROC proc;
};

struct HookState {
  std::mutex lock;
  std::vector<Hook> hooks;  // newest first
  uintptr_t next = 0x7000;
  std::map<std::u16string, UINT> messages;  // by upper-case name
  HWND foreground = nullptr;
};
HookState& State() {
  static HookState* s = new HookState;
  return *s;
}

// The calling thread's hooks after `after` (0: all of them), newest first.
std::vector<Hook> ChainAfter(uintptr_t after) {
  HookState& s = State();
  std::lock_guard guard(s.lock);
  DWORD self = GetCurrentThreadId();
  std::vector<Hook> chain;
  bool started = after == 0;
  for (const Hook& h : s.hooks) {
    if (h.thread != self) continue;
    if (started) chain.push_back(h);
    if (h.handle == after) started = true;
  }
  return chain;
}

std::u16string Upper(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return out;
}

}  // namespace

bool FilterDialogMessage(MSG* message) {
  std::vector<Hook> chain = ChainAfter(0);
  if (chain.empty()) return false;
  return chain.front().proc(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(message)) != 0;
}

size_t InstalledHookCount() {
  HookState& s = State();
  std::lock_guard guard(s.lock);
  return s.hooks.size();
}

}  // namespace host::windows

using namespace host::windows;

HHOOK SetWindowsHookExW(INT kind, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (kind != WH_MSGFILTER || proc == nullptr || threadId == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HookState& s = State();
  std::lock_guard guard(s.lock);
  s.next += 4;
  s.hooks.insert(s.hooks.begin(), Hook{s.next, threadId, proc});
  return reinterpret_cast<HHOOK>(s.next);
}

LRESULT CallNextHookEx(HHOOK hook, INT code, WPARAM wParam, LPARAM lParam) {
  std::vector<Hook> chain = ChainAfter(reinterpret_cast<uintptr_t>(hook));
  return chain.empty() ? 0 : chain.front().proc(code, wParam, lParam);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  HookState& s = State();
  std::lock_guard guard(s.lock);
  auto it = std::find_if(s.hooks.begin(), s.hooks.end(),
                         [&](const Hook& h) { return h.handle == reinterpret_cast<uintptr_t>(hook); });
  if (it == s.hooks.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  s.hooks.erase(it);
  return TRUE;
}

UINT RegisterWindowMessageW(LPCWSTR name) {
  if (name == nullptr || *name == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  HookState& s = State();
  std::lock_guard guard(s.lock);
  std::u16string key = Upper(std::u16string_view(name, host::WideLength(name)));
  auto it = s.messages.find(key);
  if (it != s.messages.end()) return it->second;
  if (s.messages.size() >= 0x4000) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  UINT value = UINT(0xC000 + s.messages.size());
  s.messages.emplace(std::move(key), value);
  return value;
}

DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  Window* w = FindWindowRecord(window);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}

BOOL AttachThreadInput(DWORD attachThread, DWORD toThread, BOOL attach) {
  UiEvent e(UiEvent::Kind::AttachInput);
  e.thread = attachThread;
  e.data = toThread;
  e.answer = attach ? 1 : 0;
  RecordEvent(std::move(e));
  if (attachThread == 0 || toThread == 0 || attachThread == toThread) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOL SetForegroundWindow(HWND window) {
  if (!FindWindowRecord(window)) return FALSE;
  HookState& s = State();
  std::lock_guard guard(s.lock);
  s.foreground = window;
  return TRUE;
}

HWND GetForegroundWindow() {
  HookState& s = State();
  HWND w = nullptr;
  {
    std::lock_guard guard(s.lock);
    w = s.foreground;
  }
  return FindWindowRecord(w) ? w : nullptr;
}

LONG GetWindowLongW(HWND window, INT index) { return LONG(GetWindowLongPtrW(window, index)); }

LONG SetWindowLongW(HWND window, INT index, LONG value) { return LONG(SetWindowLongPtrW(window, index, value)); }
