// What the machine reports about itself: its platform version (Windows XP
// unless a host setting says otherwise), its computer name, its
// Windows and system directories (platform paths), and the wall-clock time.
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "kernel/os_version_setting.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/kernel.h"

namespace {

UINT CopyDirectory(std::u16string_view dir, LPWSTR buffer, UINT size) {
  // A null or too small buffer is left untouched and the answer counts the terminator, while
  // success counts only the text. For a 10-character path, size 10 returns 11 and copies nothing;
  // size 11 copies and returns 10.
  if (!buffer || size <= dir.size()) return UINT(dir.size() + 1);
  std::copy(dir.begin(), dir.end(), buffer);
  buffer[dir.size()] = 0;
  return UINT(dir.size());
}

void ToSystemTime(const tm& t, long microseconds, LPSYSTEMTIME out) {
  // `tm` counts years from 1900 and months from 0, so January 2027 arrives as 127 and 0.
  out->wYear = WORD(t.tm_year + 1900);
  out->wMonth = WORD(t.tm_mon + 1);
  out->wDayOfWeek = WORD(t.tm_wday);
  out->wDay = WORD(t.tm_mday);
  out->wHour = WORD(t.tm_hour);
  out->wMinute = WORD(t.tm_min);
  // `tm_sec` can reach 60 in a leap second, which SYSTEMTIME has no room for.
  out->wSecond = WORD(std::min(t.tm_sec, 59));
  out->wMilliseconds = WORD(microseconds / 1000);
}

// The time now, broken down by `breakDown` (local time or UTC).
void NowAsSystemTime(tm* (*breakDown)(const time_t*, tm*), LPSYSTEMTIME time) {
  if (!time) return;
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm t{};
  time_t secs = tv.tv_sec;
  breakDown(&secs, &t);
  ToSystemTime(t, tv.tv_usec, time);
}

}  // namespace

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  const host::PlatformVersion v = host::CurrentPlatformVersion();
  const bool extended = info && info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW);
  const bool basic = info && info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOW);
  // A null `info` makes both flags false, so it is refused here before anything is dereferenced. A
  // recognised size that this version does not answer gives ERROR_INVALID_PARAMETER; any other
  // size gives ERROR_INSUFFICIENT_BUFFER.
  if (!(extended && v.answersExtended) && !(basic && v.answersBasic)) {
    SetLastError(extended || basic ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  DWORD size = info->dwOSVersionInfoSize;
  // Clears all but the caller's size field, so members not set below read as 0 and the service
  // pack text is already terminated.
  std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
  info->dwMajorVersion = v.major;
  info->dwMinorVersion = v.minor;
  info->dwBuildNumber = v.build;
  info->dwPlatformId = v.platformId;
  const size_t n = std::min<size_t>(v.servicePack.size(), std::size(info->szCSDVersion) - 1);
  std::copy_n(v.servicePack.begin(), n, info->szCSDVersion);
  if (extended) {
    auto* ex = reinterpret_cast<OSVERSIONINFOEXW*>(info);
    ex->wServicePackMajor = v.servicePackMajor;
    ex->wProductType = 1;  // a workstation
  }
  return TRUE;
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char host[256] = {};
  // The last byte stays zero even if `gethostname` truncates without terminating.
  if (gethostname(host, sizeof host - 1) != 0 || !host[0]) std::strcpy(host, "Q7HOST");
  std::string name(host);
  name = name.substr(0, name.find('.'));  // the platform's NetBIOS name carries no domain
  std::u16string wide = host::ToUpperAscii(host::Utf8ToUtf16(name)).substr(0, MAX_COMPUTERNAME_LENGTH);
  // On failure `*size` becomes the room needed with the terminator; on success it is the length
  // without it. A null buffer therefore works as a size query, though it still fails.
  if (!buffer || *size <= wide.size()) {
    *size = DWORD(wide.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  std::copy(wide.begin(), wide.end(), buffer);
  buffer[wide.size()] = 0;
  *size = DWORD(wide.size());
  return TRUE;
}

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) { return CopyDirectory(host::kPlatformSystemDir, buffer, size); }
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) { return CopyDirectory(host::kPlatformWindowsDir, buffer, size); }

void GetLocalTime(LPSYSTEMTIME time) { NowAsSystemTime(localtime_r, time); }

void GetSystemTime(LPSYSTEMTIME time) { NowAsSystemTime(gmtime_r, time); }

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (!time) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // FILETIME counts 100 ns ticks from 1601, so the seconds between 1601 and 1970 are added before
  // scaling. A clock at 1.5 s gives 11644473601 * 10,000,000 + 5,000,000.
  uint64_t t = (uint64_t(ts.tv_sec) + 11644473600ull) * 10'000'000ull + uint64_t(ts.tv_nsec) / 100;
  time->dwLowDateTime = DWORD(t);
  time->dwHighDateTime = DWORD(t >> 32);
}
