// Message-filter hooks over the dialog manager's keys, registered messages
// and the window words the monitors' hooks read.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "windows/input_hooks.h"
#include "windows/window_table.h"

namespace {

std::vector<int> g_calls;
HHOOK g_first = nullptr, g_second = nullptr;

LRESULT First(INT code, WPARAM, LPARAM lParam) {
  g_calls.push_back(1);
  auto* m = reinterpret_cast<MSG*>(lParam);
  return code == MSGF_DIALOGBOX && m->wParam == VK_F1 ? 1 : 0;
}
LRESULT Second(INT code, WPARAM wParam, LPARAM lParam) {
  g_calls.push_back(2);
  return CallNextHookEx(g_second, code, wParam, lParam);  // newest first, then on down
}

TEST(InputHooks, ChainRunsNewestFirstOnTheThreadThatMadeIt) {
  g_calls.clear();
  g_first = SetWindowsHookExW(WH_MSGFILTER, First, nullptr, GetCurrentThreadId());
  g_second = SetWindowsHookExW(WH_MSGFILTER, Second, nullptr, GetCurrentThreadId());
  ASSERT_NE(g_first, nullptr);
  ASSERT_NE(g_second, nullptr);
  MSG f1{nullptr, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
  EXPECT_TRUE(host::windows::FilterDialogMessage(&f1));
  EXPECT_EQ(g_calls, (std::vector<int>{2, 1}));
  MSG a{nullptr, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_FALSE(host::windows::FilterDialogMessage(&a));
  // Another thread's messages do not pass this thread's hooks.
  bool taken = true;
  std::thread([&] { taken = host::windows::FilterDialogMessage(&f1); }).join();
  EXPECT_FALSE(taken);
  EXPECT_TRUE(UnhookWindowsHookEx(g_second));
  EXPECT_FALSE(UnhookWindowsHookEx(g_second));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
  EXPECT_TRUE(UnhookWindowsHookEx(g_first));
  EXPECT_EQ(host::windows::InstalledHookCount(), 0u);
  // Only message filters of one thread are offered.
  EXPECT_EQ(SetWindowsHookExW(2, First, nullptr, GetCurrentThreadId()), nullptr);
  EXPECT_EQ(SetWindowsHookExW(WH_MSGFILTER, First, nullptr, 0), nullptr);
}

TEST(InputHooks, RegisteredMessagesAndWindowWords) {
  UINT help = RegisterWindowMessageW(u"Print Manager Help Message");
  EXPECT_GE(help, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageW(u"PRINT MANAGER HELP MESSAGE"), help);
  EXPECT_NE(RegisterWindowMessageW(u"Another Message"), help);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);

  host::windows::Window& top = host::windows::CreateWindowRecord(host::windows::Kind::Dialog, nullptr);
  top.style = WS_POPUP;
  host::windows::Window& child = host::windows::CreateWindowRecord(host::windows::Kind::Edit, top.handle);
  child.style = WS_CHILD | WS_VISIBLE;
  EXPECT_EQ(DWORD(GetWindowLongW(child.handle, GWL_STYLE)), WS_CHILD | WS_VISIBLE);
  EXPECT_EQ(GetParent(child.handle), top.handle);
  EXPECT_EQ(GetWindowThreadProcessId(child.handle, nullptr), GetCurrentThreadId());
  EXPECT_TRUE(SetForegroundWindow(top.handle));
  EXPECT_EQ(GetForegroundWindow(), top.handle);
  EXPECT_FALSE(AttachThreadInput(GetCurrentThreadId(), GetCurrentThreadId(), TRUE));
  EXPECT_FALSE(AttachThreadInput(GetCurrentThreadId(), 0, TRUE));
  HWND gone = top.handle;
  host::windows::RemoveWindowRecord(gone);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_EQ(GetWindowThreadProcessId(gone, nullptr), 0u);
}

}  // namespace
