// The profile functions over IniDocument. Reads take the file as it is on
// disk; writes of this process are serialised, and each replaces the file
// through a temporary file and a rename so that readers see the old or the
// new file whole (other processes writing the same file at the same moment
// are not serialised: the later rename wins).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include "kernel/file_names.h"
#include "kernel/ini_document.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/profile.h"

namespace host {
namespace {

std::mutex g_writeLock;

std::u16string_view View(LPCWSTR s) { return std::u16string_view(s ? s : u"", WideLength(s)); }

// A name without a folder lives in the Windows directory.
std::string ProfilePath(LPCWSTR fileName) {
  std::u16string_view name = fileName ? View(fileName) : std::u16string_view(u"win.ini");
  if (name.find_first_of(u"\\/:") == std::u16string_view::npos)
    return ResolveCase(WindowsDirectory() + "/" + Utf16ToUtf8(name));
  return HostFileName(name);
}

bool ReadAll(const std::string& path, std::string* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[8192];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out->append(buf, size_t(n));
  }
  close(fd);
  return true;
}

bool WriteAtomically(const std::string& path, const std::string& bytes) {
  static std::atomic<unsigned> counter{0};
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) EnsureDirectory(path.substr(0, slash));
  std::string temp = path + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  bool ok = done == bytes.size() && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

// Copies a text into a caller's buffer, cut to size - 1 and terminated.
DWORD CopyOut(std::u16string_view text, LPWSTR out, DWORD size) {
  DWORD n = DWORD(std::min<size_t>(text.size(), size - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
  return n;
}

// A list of NUL-terminated names ending with a second NUL; cut to fit as the platform cuts it.
DWORD CopyList(const std::vector<std::u16string>& names, LPWSTR out, DWORD size) {
  std::u16string all;
  for (const auto& n : names) {
    all += n;
    all += u'\0';
  }
  if (size < 2) {
    if (size == 1) out[0] = 0;
    return 0;
  }
  if (all.size() + 1 <= size) {
    std::copy(all.begin(), all.end(), out);
    out[all.size()] = 0;
    return DWORD(all.size());
  }
  std::copy_n(all.begin(), size - 2, out);
  out[size - 2] = 0;
  out[size - 1] = 0;
  return size - 2;
}

std::u16string_view Unquote(std::u16string_view v) {
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool HasLineBreak(LPCWSTR s) { return View(s).find_first_of(u"\r\n") != std::u16string_view::npos; }

// The value parsed as the platform parses profile integers.
UINT ParseProfileInt(std::u16string_view v) {
  size_t i = 0;
  while (i < v.size() && (v[i] == u' ' || v[i] == u'\t')) ++i;
  bool negative = false;
  if (i < v.size() && (v[i] == u'-' || v[i] == u'+')) negative = v[i++] == u'-';
  uint32_t base = 10;
  if (i + 1 < v.size() && v[i] == u'0' && (v[i + 1] == u'x' || v[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  uint32_t value = 0;
  for (; i < v.size(); ++i) {
    char16_t c = v[i];
    uint32_t d = c >= u'0' && c <= u'9' ? c - u'0'
               : base == 16 && c >= u'a' && c <= u'f' ? c - u'a' + 10
               : base == 16 && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                      : 99;
    if (d >= base) break;
    value = value * base + d;  // wraps like the platform's 32-bit conversion
  }
  return negative ? UINT(0u - value) : value;
}

}  // namespace
}  // namespace host

using namespace host;

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned, DWORD size,
                               LPCWSTR fileName) {
  if (!returned || size == 0) return 0;
  std::string bytes;
  bool exists = ReadAll(ProfilePath(fileName), &bytes);
  IniDocument doc = IniDocument::Parse(bytes);
  if (!section) return CopyList(exists ? doc.Sections() : std::vector<std::u16string>{}, returned, size);
  if (!key) return CopyList(exists ? doc.Keys(View(section)) : std::vector<std::u16string>{}, returned, size);
  auto value = exists ? doc.Get(View(section), View(key)) : std::nullopt;
  if (!value) {
    std::u16string_view d = View(defaultValue);
    while (!d.empty() && d.back() == u' ') d.remove_suffix(1);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyOut(d, returned, size);
  }
  SetLastError(ERROR_SUCCESS);
  return CopyOut(Unquote(*value), returned, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName) {
  if (!section || !key) return UINT(defaultValue);
  std::string bytes;
  if (!ReadAll(ProfilePath(fileName), &bytes)) return UINT(defaultValue);
  auto value = IniDocument::Parse(bytes).Get(View(section), View(key));
  if (!value || Unquote(*value).empty()) return UINT(defaultValue);
  return ParseProfileInt(Unquote(*value));
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName) {
  if (!section) {
    // All three NULL asks the platform to flush its cache; this host keeps none.
    if (!key && !value) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A line break would add lines of its own to the file: other keys, other sections.
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = ProfilePath(fileName);
  std::lock_guard g(g_writeLock);
  std::string bytes;
  bool exists = ReadAll(path, &bytes);
  if (!exists && (!key || !value)) return TRUE;  // nothing to remove
  IniDocument doc = IniDocument::Parse(bytes);
  if (!key)
    doc.RemoveSection(View(section));
  else if (!value)
    doc.RemoveKey(View(section), View(key));
  else
    doc.Set(View(section), View(key), View(value));
  if (!WriteAtomically(path, doc.Serialize())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

UINT GetProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue) {
  return GetPrivateProfileIntW(section, key, defaultValue, u"win.ini");
}

DWORD GetProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned, DWORD size) {
  return GetPrivateProfileStringW(section, key, defaultValue, returned, size, u"win.ini");
}

BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value) {
  return WritePrivateProfileStringW(section, key, value, u"win.ini");
}
