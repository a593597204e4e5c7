// The second process of the named-object tests: this program started again
// with Q7_KERNEL_CHILD naming an action; it acts before main and exits.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/paths.h"
#include "kernel/second_process.h"
#include "kernel/text.h"
#include "plat/kernel.h"

extern char** environ;

namespace {

constexpr char kSeparator = '\x1f';

std::u16string Wide(const std::string& s) { return host::Utf8ToUtf16(s); }

// Exit codes: 0 done, 1 a call failed, 2 a wait timed out; others as noted.
int Act(const std::vector<std::string>& a) {
  const std::string& what = a[0];
  std::u16string name = a.size() > 1 ? Wide(a[1]) : u"";
  if (what == "set-event") {
    HANDLE e = OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str());
    if (!e || !SetEvent(e)) return 1;
    CloseHandle(e);
    return 0;
  }
  if (what == "wait-event") {
    HANDLE e = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    if (!e) return 1;
    DWORD r = WaitForSingleObject(e, DWORD(std::stoul(a[2])));
    return r == WAIT_OBJECT_0 ? 0 : r == WAIT_TIMEOUT ? 2 : 1;
  }
  if (what == "create-event") {  // 3 when it existed already
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    if (!e) return 1;
    return GetLastError() == ERROR_ALREADY_EXISTS ? 3 : 0;
  }
  if (what == "write-map") {
    HANDLE m = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    if (!m) return 1;
    auto* p = static_cast<char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0));
    if (!p) return 1;
    std::memcpy(p, a[2].data(), a[2].size());
    UnmapViewOfFile(p);
    CloseHandle(m);
    return 0;
  }
  if (what == "read-map") {  // 0 when the mapping holds the text at its start
    HANDLE m = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (!m) return 1;
    auto* p = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
    return p && std::memcmp(p, a[2].data(), a[2].size()) == 0 ? 0 : 4;
  }
  if (what == "hold-mutex") {  // acquires and ends without releasing
    HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (!m) return 1;
    return WaitForSingleObject(m, 5000) == WAIT_OBJECT_0 ? 0 : 2;
  }
  if (what == "try-mutex") {  // 0 acquired, 2 busy, 5 abandoned
    HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (!m) return 1;
    DWORD r = WaitForSingleObject(m, 0);
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) ReleaseMutex(m);
    return r == WAIT_OBJECT_0 ? 0 : r == WAIT_TIMEOUT ? 2 : r == WAIT_ABANDONED ? 5 : 1;
  }
  if (what == "open-any") {  // 0 when a mapping, event or mutex of the name can be opened
    HANDLE h = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (!h) h = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    if (!h) h = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    return h ? 0 : 1;
  }
  if (what == "sleep") {  // 0 when Sleep of that many host milliseconds returned and the ticks moved as far
    DWORD start = GetTickCount();
    DWORD ms = DWORD(std::stoul(a[1]));
    Sleep(ms);
    return GetTickCount() - start >= ms ? 0 : 6;
  }
  return 99;
}

struct ChildDispatch {
  ChildDispatch() {
    const char* spec = std::getenv("Q7_KERNEL_CHILD");
    if (!spec) return;
    std::vector<std::string> action;
    std::string part;
    for (const char* p = spec;; ++p) {
      if (*p == kSeparator || !*p) {
        action.push_back(part);
        part.clear();
        if (!*p) break;
      } else {
        part += *p;
      }
    }
    std::_Exit(action.empty() ? 98 : Act(action));
  }
} g_childDispatch;

}  // namespace

int RunInSecondProcess(const std::vector<std::string>& action, const std::vector<std::string>& environment) {
  std::string spec = "Q7_KERNEL_CHILD=";
  for (size_t i = 0; i < action.size(); ++i) spec += (i ? std::string(1, kSeparator) : "") + action[i];
  std::string root = "Q7_ROOT=" + host::RootDirectory();
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "Q7_KERNEL_CHILD=", 16) && std::strncmp(*e, "Q7_ROOT=", 8)) env.push_back(*e);
  std::vector<std::string> extra = environment;
  for (std::string& e : extra) env.push_back(e.data());
  env.push_back(spec.data());
  env.push_back(root.data());
  env.push_back(nullptr);
  char exe[] = "/proc/self/exe";
  char* argv[] = {exe, nullptr};
  pid_t pid;
  if (posix_spawn(&pid, exe, nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
