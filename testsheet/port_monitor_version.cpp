// The port monitor's version text, from the US-English block of a monitor
// file's version resource in the system directory.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "plat/kernel.h"
#include "plat/version.h"
#include "testsheet/test_page_library.h"

namespace testsheet {
namespace {

constexpr DWORD kPathUnits = MAX_PATH;  // a path of at most 259 units and its terminator

// A bare file name only: anything that could reach outside the system
// directory is refused rather than looked up.
bool BareFileName(const char* name) {
  return name[0] != 0 && !std::strpbrk(name, "\\/") && !std::strstr(name, "..");
}

// "<system directory>\<file>", or false when it does not fit whole.
bool SystemFilePath(const char* fileName, WCHAR (&path)[kPathUnits]) {
  const UINT dir = GetSystemDirectoryW(path, kPathUnits);
  if (dir == 0 || dir >= kPathUnits - 1) return false;
  path[dir] = u'\\';
  const INT room = INT(kPathUnits - dir - 1);
  const INT n = MultiByteToWideChar(CP_ACP, 0, fileName, -1, path + dir + 1, room);
  return n > 0;
}

}  // namespace

BOOL FormatPortMonitorVersion(LPCSTR fileName, LPSTR result) {
  WCHAR path[kPathUnits] = {};
  if (!fileName || !result || !BareFileName(fileName) || !SystemFilePath(fileName, path)) return FALSE;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &handle);
  if (size == 0) return FALSE;
  std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[size]());
  BOOL formed = FALSE;
  LPVOID value = nullptr;
  UINT length = 0;
  if (data && GetFileVersionInfoW(path, 0, size, data.get()) &&
      VerQueryValueW(data.get(), u"\\StringFileInfo\\040904B0\\ProductVersion", &value, &length) && length > 0) {
    char version[kVersionBytes];
    NarrowCopy(value, version, sizeof version);
    // Cut to the result's bytes, terminated.
    const std::string text = std::string("TCP/IP Port Monitor Version ") + version;
    const size_t n = std::min(text.size(), kVersionBytes - 1);
    std::memcpy(result, text.data(), n);
    result[n] = 0;
    formed = TRUE;
  }
  return formed;
}

}  // namespace testsheet
