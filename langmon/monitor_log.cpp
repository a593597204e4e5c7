// The monitor log (UTF-16 little-endian, no byte-order mark, appended piece
// by piece, only when the file already exists), the debug trace, and the
// module's own file name that the log's path comes from.
#include <cstdarg>
#include <cstring>

#include "plat/files.h"
#include "plat/kernel.h"
#include "langmon/monitor_frame.h"
#include "langmon/monitor_log.h"

namespace {

constexpr DWORD kModulePathUnits = 260;
// What the platform's wsprintf family writes at most, the terminator counted.
constexpr size_t kFormatUnits = 1024;

bool LogPath(WCHAR (&path)[kModulePathUnits + 8]) {
  if (!RtcGetModuleFileNameW(path, kModulePathUnits, kModuleNameNoExtension)) return false;
  lstrcatW(path, u".log");  // the path has room for it past the module's name
  return true;
}

bool LogExists() {
  WCHAR path[kModulePathUnits + 8];
  if (!LogPath(path)) return false;
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Opens, appends and closes for each piece, so no file handle is held between calls. units must
// not exceed kLogPieceUnits, the room in bytes. OPEN_ALWAYS creates a missing file; it is the
// LogExists check in Write_Log that keeps an absent log absent.
void AppendPiece(const WCHAR* piece, size_t units) {
  WCHAR path[kModulePathUnits + 8];
  if (!LogPath(path)) return;
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  SetFilePointer(file, 0, nullptr, FILE_END);
  // Little-endian units, whatever the machine's own order.
  BYTE bytes[kLogPieceUnits * 2];
  for (size_t i = 0; i < units; ++i) {
    bytes[2 * i] = static_cast<BYTE>(piece[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(piece[i] >> 8);
  }
  DWORD written = 0;
  WriteFile(file, bytes, static_cast<DWORD>(units * 2), &written, nullptr);
  CloseHandle(file);
}

}  // namespace

BOOL RtcGetModuleFileNameW(WCHAR* buffer, DWORD units, DWORD flags) {
  if (buffer == nullptr || units == 0) return FALSE;
  WCHAR full[kModulePathUnits] = {};
  const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(RtcGetMonitorInst()), full, kModulePathUnits);
  if (n == 0) return FALSE;
  full[kModulePathUnits - 1] = 0;
  size_t base = 0;
  for (size_t i = 0; full[i] != 0; ++i)
    if (full[i] == u'\\') base = i + 1;
  if (flags & kModuleNameNoExtension)
    for (size_t i = base; full[i] != 0; ++i)
      if (full[i] == u'.') {
        full[i] = 0;
        break;
      }
  const WCHAR* from = (flags & kModuleNameBase) ? full + base : full;
  lstrcpynW(buffer, from, static_cast<INT>(units));
  return TRUE;
}

// Returns the number of units to write, without the terminator. If kLogPieceUnits were 8, a length
// of 7 would pass unchanged, while 8 or more would keep 7: the line end overwrites indexes 5 and
// 6, and the zero goes to 7.
size_t FitLogPiece(WCHAR* piece, size_t length, bool endsLine) {
  if (length < kLogPieceUnits) return length;
  const size_t kept = kLogPieceUnits - 1;
  if (endsLine) {
    piece[kept - 2] = u'\r';
    piece[kept - 1] = u'\n';
  }
  piece[kept] = 0;
  return kept;
}

void RtcDBWinW(const WCHAR* format, ...) {
  // The platform's formatter fills up to kFormatUnits; a trace line is a piece.
  WCHAR wide[kFormatUnits];
  va_list args;
  va_start(args, format);
  wvsprintfW(wide, format, args);
  va_end(args);
  wide[kLogPieceUnits - 1] = 0;
  OutputDebugStringW(wide);
}

void RtcDBLogW(const WCHAR* format, ...) {
  // Formatted whole, so a cut to the piece is seen and the line end kept.
  WCHAR wide[kFormatUnits];
  va_list args;
  va_start(args, format);
  const int n = wvsprintfW(wide, format, args);
  va_end(args);
  const size_t formatLength = static_cast<size_t>(lstrlenW(format));
  const bool endsLine = formatLength >= 2 && format[formatLength - 2] == u'\r' && format[formatLength - 1] == u'\n';
  const size_t length = FitLogPiece(wide, static_cast<size_t>(n), endsLine);
  AppendPiece(wide, length);
}

void Write_Log(PortObj* port, const BYTE* data, DWORD length, const WCHAR* message) {
  if (port == nullptr || !LogExists()) return;
  SYSTEMTIME t{};
  GetLocalTime(&t);
  if (message != nullptr)
    RtcDBLogW(u"[%d/%02d/%02d %02d:%02d:%02d.%03d]  %s, %d  %s\r\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
              t.wSecond, t.wMilliseconds, port->PortName, static_cast<int>(port->JobId), message);
  else
    RtcDBLogW(u"[%d/%02d/%02d %02d:%02d:%02d.%03d]  %s, %d\r\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
              t.wSecond, t.wMilliseconds, port->PortName, static_cast<int>(port->JobId));
  if (data != nullptr) {
    // Each byte is a piece of its own, so the dump is not bound by kLogPieceUnits; bytes 1C 56
    // appear as 1c56.
    for (DWORD i = 0; i < length; ++i) RtcDBLogW(u"%02x", static_cast<unsigned>(data[i]));
    RtcDBLogW(u"\r\n");
  }
}
