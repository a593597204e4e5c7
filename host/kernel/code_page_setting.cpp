// The machine's ANSI code page setting (see code_page_setting.h).
#include "kernel/code_page_setting.h"

#include <atomic>
#include <cstdlib>

namespace host {
namespace {

constexpr UINT kDefaultAnsiCodePage = 932;
std::atomic<UINT> g_ansi{0};  // 0: not yet read from the environment

bool Supported(UINT cp) { return cp == 932 || cp == 1252; }

UINT InitialCodePage() {
  const char* env = std::getenv("Q7_ANSI_CODEPAGE");
  UINT cp = env ? UINT(std::strtoul(env, nullptr, 10)) : 0;
  return Supported(cp) ? cp : kDefaultAnsiCodePage;
}

}  // namespace

bool SetAnsiCodePage(UINT codePage) {
  if (!Supported(codePage)) return false;
  g_ansi = codePage;
  return true;
}

UINT AnsiCodePage() {
  UINT cp = g_ansi.load();
  if (cp == 0) {
    UINT initial = InitialCodePage();
    g_ansi.compare_exchange_strong(cp, initial);
    cp = g_ansi.load();
  }
  return cp;
}

UINT OemCodePage() { return AnsiCodePage() == 932 ? 932 : 437; }

}  // namespace host
