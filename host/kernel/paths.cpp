// Root folder of the host machine and the mapping of platform paths onto it.
#include "kernel/paths.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "kernel/text.h"

namespace host {
namespace {

// Translates between platform paths and host paths below one root folder. The root is the only
// shared state; it is chosen on first use unless set earlier, and the other functions read it
// through RootDirectory, which takes the lock. Going to the host, a drive path is split and
// resolved before the Windows folder is recognised; the way back strips the root and rebuilds the
// drive.
std::mutex g_rootLock;
std::string g_root;  // empty: not yet chosen

char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

// The path below a drive or the Windows folder, as '/'-separated components.
// "." and ".." are resolved here, never above the drive's root (as the platform
// does), so a platform path cannot reach outside the host root.
std::string Rest(std::u16string_view s, size_t from) {
  std::string in;
  if (from < s.size()) in = Utf16ToUtf8(s.substr(from));
  for (char& c : in)
    if (c == '\\') c = '/';
  std::string out;
  size_t i = 0;
  // The bound is inclusive so that the last component is handled like the others; an empty one, as
  // after a trailing slash, is skipped.
  while (i <= in.size()) {
    size_t j = in.find('/', i);
    if (j == std::string::npos) j = in.size();
    std::string_view part(in.data() + i, j - i);
    if (part == "..") {
      // Drops the last component. With one or none left everything is erased, so "\a\..\..\b"
      // gives "b".
      size_t cut = out.rfind('/');
      out.erase(cut == std::string::npos ? 0 : cut);
    } else if (!part.empty() && part != ".") {
      if (!out.empty()) out += '/';
      out += part;
    }
    i = j + 1;
  }
  return out;
}

}  // namespace

void SetRootDirectory(const std::string& dir) {
  std::lock_guard lock(g_rootLock);
  std::error_code ec;
  // Made absolute now, so a later change of the current directory does not move the root.
  auto abs = std::filesystem::absolute(dir, ec);
  g_root = ec ? dir : abs.lexically_normal().string();
  while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
}

std::string RootDirectory() {
  {
    // The lock ends with this block because SetRootDirectory takes the same non-recursive mutex;
    // holding it across that call would deadlock.
    std::lock_guard lock(g_rootLock);
    if (!g_root.empty()) return g_root;
  }
  const char* env = std::getenv("Q7_ROOT");
  SetRootDirectory(env && *env ? env : "q7root");
  std::lock_guard lock(g_rootLock);
  return g_root;
}

bool EnsureDirectory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The answer comes from this check, so a folder that already existed counts as success.
  return std::filesystem::is_directory(dir, ec);
}

std::string WindowsDirectory() {
  std::string dir = RootDirectory() + "/windows";
  EnsureDirectory(dir);
  return dir;
}

std::string SystemDirectory() {
  std::string dir = RootDirectory() + "/windows/system32";
  EnsureDirectory(dir);
  return dir;
}

std::string ToHostPath(std::u16string_view p) {
  if (p.size() >= 2 && p[1] == u':') {
    std::string rest = Rest(p, 2);
    std::string lowered = rest.substr(0, 8);
    for (char& c : lowered) c = char(Lower(char16_t(c)));
    // The eighth character must end the component, so "C:\WindowsOld" is not taken for the Windows
    // folder. Only that first component is matched without case; "C:\Windows\Ab" becomes
    // "windows/Ab" below the root.
    if ((Lower(p[0]) == u'c') && lowered.substr(0, 7) == "windows" && (rest.size() == 7 || rest[7] == '/'))
      return RootDirectory() + "/windows" + rest.substr(7);
    std::string drive(1, char(Lower(p[0])));
    return RootDirectory() + "/" + drive + (rest.empty() ? "" : "/" + rest);
  }
  std::string out = Utf16ToUtf8(p);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::u16string ToPlatformPath(std::string_view hostPath) {
  std::string root = RootDirectory();
  std::string_view rest = hostPath;
  std::u16string out;
  // The character after the prefix is checked so that a root "/r" does not claim "/rx/a".
  if (rest.substr(0, root.size()) == root && (rest.size() == root.size() || rest[root.size()] == '/')) {
    rest.remove_prefix(root.size());
    if (rest.substr(0, 8) == "/windows" && (rest.size() == 8 || rest[8] == '/')) {
      out = kPlatformWindowsDir;
      rest.remove_prefix(8);
    } else if (rest.size() >= 2 && rest[0] == '/') {
      // Reverses the lower-case drive folder made by ToHostPath: "/d/a" below the root becomes
      // "D:\a".
      out = std::u16string(1, char16_t(rest[1] - 'a' + 'A')) + u":";
      rest.remove_prefix(2);
    }
  }
  std::u16string tail = Utf8ToUtf16(rest);
  for (char16_t& c : tail)
    if (c == u'/') c = u'\\';
  return out + tail;
}

}  // namespace host
