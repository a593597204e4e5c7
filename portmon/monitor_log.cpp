// Log entries: "[y/m/d h:m:s:ms]\r\n" in local time, then the caller's text in
// the ANSI code page. The file is opened without sharing for each entry, so
// two entries never interleave.
#include "portmon/monitor_log.h"

#include <cstdio>
#include <cstring>

#include "plat/files.h"
#include "plat/kernel.h"
#include "portmon/ansi_text.h"

namespace portmon {
namespace {

// Bytes of text per entry, without the terminator; the buffer in write_log is one byte larger.
constexpr size_t kMaxLogText = 127;

bool IsReplaced(WCHAR c) {
  switch (c) {
    case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
      return true;
    default:
      // Control characters are replaced as well.
      return c < 0x20;
  }
}

}  // namespace

std::u16string LogFolder() {
  WCHAR system[MAX_PATH];
  // A result of MAX_PATH or more is the size needed, with the path not delivered, so it takes the
  // fixed folder just as a failure (0) does.
  UINT length = GetSystemDirectoryW(system, MAX_PATH);
  std::u16string folder = length > 0 && length < MAX_PATH ? std::u16string(system, length) : u"C:\\WINDOWS\\system32";
  return folder + u"\\q7monnt";
}

// "COM5:" gives "COM5_.log" and a null name gives ".log". Names that differ only in replaced
// characters share one file.
std::u16string LogFileName(LPCWSTR baseName) {
  std::u16string name = baseName != nullptr ? std::u16string(baseName) : std::u16string();
  for (auto& c : name)
    if (IsReplaced(c)) c = u'_';
  return LogFolder() + u"\\" + name + u".log";
}

BOOL GetLogFile(LPCWSTR fileName) {
  // The search finds the file without opening it, so an entry being written elsewhere does not
  // make it look missing.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(fileName, &found);
  if (search == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(search);
  return TRUE;
}

void write_log(LPCWSTR baseName, LPCWSTR text) {
  std::u16string fileName = LogFileName(baseName);
  if (!GetLogFile(fileName.c_str())) return;
  DWORD savedError = GetLastError();  // logging never changes what the caller reports
  HANDLE file = CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    // OPEN_ALWAYS leaves the position at the start; without this move the new entry would
    // overwrite the oldest ones.
    SetFilePointer(file, 0, nullptr, FILE_END);
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Seven 16-bit fields of at most 5 digits plus 10 fixed characters make 45, so the stamp is
    // never cut and stampLength is its true size.
    char stamp[64];
    int stampLength = std::snprintf(stamp, sizeof stamp, "[%d/%d/%d %d:%d:%d:%d]\r\n", now.wYear, now.wMonth, now.wDay,
                                    now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    char message[kMaxLogText + 1];
    size_t messageLength = AnsiPrefix(text, message, sizeof message);
    DWORD written = 0;
    WriteFile(file, stamp, static_cast<DWORD>(stampLength), &written, nullptr);
    WriteFile(file, message, static_cast<DWORD>(messageLength), &written, nullptr);
    CloseHandle(file);
  }
  SetLastError(savedError);
}

}  // namespace portmon
