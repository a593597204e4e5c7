// The system's name for the sheet's OS line, from the version the platform
// reports: the extended record first, the basic one where the system does not
// know the extended record (NT 4 before Service Pack 6).
#include <algorithm>
#include <string_view>

#include "plat/kernel.h"
#include "testsheet/test_page_library.h"

namespace testsheet {
namespace {

// Names as the system's own product names are written, trailing blanks kept.
std::string_view NameOf(DWORD platform, DWORD major, DWORD minor) {
  if (platform == VER_PLATFORM_WIN32_WINDOWS) {
    if (major < 4 || (major == 4 && minor == 0)) return "Microsoft Windows 95 ";
    return minor == 90 ? "Microsoft Windows ME" : "Microsoft Windows 98 ";
  }
  if (platform == VER_PLATFORM_WIN32_NT) {
    if (major <= 4) return "Microsoft Windows NT ";
    if (major == 5) return minor == 0 ? "Microsoft Windows 2000 " : minor == 1 ? "Microsoft Windows XP" : "Microsoft Windows";
  }
  return {};
}

}  // namespace

BOOL GetOsName(LPSTR buffer, size_t size) {
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXW);
  BOOL read = GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&version));
  if (!read) {
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    read = GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&version));
  }
  if (read && buffer && size > 0) {
    const std::string_view name = NameOf(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion);
    const size_t n = std::min(name.size(), size - 1);
    std::copy_n(name.begin(), n, buffer);
    buffer[n] = 0;
  }
  return read;
}

}  // namespace testsheet
