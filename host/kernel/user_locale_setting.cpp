// The user's locale setting (see user_locale_setting.h).
#include "kernel/user_locale_setting.h"

#include <atomic>
#include <cstdlib>

namespace host {
namespace {

constexpr DWORD kJapanese = 0x0411;
constexpr DWORD kUsEnglish = 0x0409;
std::atomic<DWORD> g_locale{0};  // 0: not yet read from the environment

bool Known(DWORD lcid) { return lcid == kJapanese || lcid == kUsEnglish; }

DWORD InitialLocale() {
  const char* env = std::getenv("Q7_USER_LOCALE");
  // An unset variable or text without a number gives 0, which is not a known locale and so falls
  // back to Japanese.
  const DWORD lcid = env ? DWORD(std::strtoul(env, nullptr, 0)) : 0;
  return Known(lcid) ? lcid : kJapanese;
}

}  // namespace

bool SetUserLocale(DWORD lcid) {
  if (!Known(lcid)) return false;
  g_locale = lcid;
  return true;
}

DWORD UserLocale() {
  DWORD lcid = g_locale.load();
  if (lcid == 0) {
    const DWORD initial = InitialLocale();
    // Stores only if the value is still 0, so a SetUserLocale call that got in between is kept;
    // the reload returns whichever value won.
    g_locale.compare_exchange_strong(lcid, initial);
    lcid = g_locale.load();
  }
  return lcid;
}

}  // namespace host
