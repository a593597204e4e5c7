// The port lock as ticket files: a job draws the next number of the port's
// folder (under a short guard lock) and holds an flock on its ticket for as
// long as it waits and sends; it has the port when every lower ticket is gone
// or no longer locked. A process that dies lets go of its flocks, so its
// ticket is then seen as stale and removed by whoever comes next.
#include "spooler/port_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "spooler/errno_map.h"
#include "spooler/port_wait.h"

namespace host::spooler {
namespace {

// How often a queued job looks whether the jobs before it have ended.
constexpr uint64_t kQueuePollMs = 20;
constexpr int kTicketDigits = 20;

std::vector<unsigned long long> Tickets(const std::string& dir) {
  std::vector<unsigned long long> out;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() != kTicketDigits || name.find_first_not_of("0123456789") != std::string::npos) continue;
    out.push_back(std::strtoull(name.c_str(), nullptr, 10));
  }
  ::closedir(d);
  return out;
}

std::string TicketPath(const std::string& dir, unsigned long long n) {
  char name[kTicketDigits + 1];
  std::snprintf(name, sizeof name, "%0*llu", kTicketDigits, n);
  return dir + "/" + name;
}

// Who holds a ticket, as its file says ("job 7 of process 120").
std::string Holder(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return {};
  unsigned long pid = 0, job = 0;
  const bool read = std::fscanf(f, "%lu %lu", &pid, &job) == 2;
  std::fclose(f);
  return read ? "job " + std::to_string(job) + " of process " + std::to_string(pid) : std::string();
}

// The lowest ticket below `mine` whose holder still lives; stale ones are
// removed on the way. 0 when none is left.
unsigned long long LiveTicketBefore(const std::string& dir, unsigned long long mine, std::string* holder) {
  std::vector<unsigned long long> tickets = Tickets(dir);
  std::sort(tickets.begin(), tickets.end());
  for (unsigned long long n : tickets) {
    if (n >= mine) break;
    const std::string path = TicketPath(dir, n);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;  // just let go of by its holder
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    if (free) {
      ::unlink(path.c_str());
      continue;
    }
    *holder = Holder(path);
    return n;
  }
  return 0;
}

// Draws the next ticket and locks it. -1 with errno on failure.
int DrawTicket(const std::string& dir, DWORD jobId, unsigned long long* mine, std::string* path) {
  int guard = ::open((dir + "/guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (guard < 0) return -1;
  int fd = -1;
  if (::flock(guard, LOCK_EX) == 0) {
    unsigned long long highest = 0;
    for (unsigned long long n : Tickets(dir)) highest = std::max(highest, n);
    *mine = highest + 1;
    *path = TicketPath(dir, *mine);
    fd = ::open(path->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      ::unlink(path->c_str());
      fd = -1;
    }
    if (fd >= 0) {
      const std::string who = std::to_string(::getpid()) + " " + std::to_string(jobId) + "\n";
      if (::write(fd, who.data(), who.size()) < 0) {
        // The holder's name is only shown to others; the ticket works without it.
      }
    }
  }
  const int saved = errno;
  ::close(guard);
  errno = saved;
  return fd;
}

}  // namespace

std::string PortLockDirectory(const std::u16string& port) {
  // Port names hold characters a file name cannot ('/' of a file port) and
  // compare without case: the folder is the upper-case name's hash, with the
  // readable part of the name in front for a person looking at the folder.
  const std::string name = Utf16ToUtf8(ToUpperAscii(port));
  unsigned long long hash = 1469598103934665603ull;
  std::string shown;
  for (unsigned char c : name) {
    hash = (hash ^ c) * 1099511628211ull;
    if (shown.size() < 40 && std::isalnum(c)) shown += static_cast<char>(c);
  }
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, "-%016llx", hash);
  return RootDirectory() + "/locks/ports/" + shown + suffix;
}

std::unique_ptr<PortLock> PortLock::Take(const std::u16string& port, DWORD jobId, DWORD* error) {
  *error = ERROR_SUCCESS;
  const std::string dir = PortLockDirectory(port);
  if (!EnsureDirectory(dir)) {
    *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  unsigned long long mine = 0;
  std::string path;
  int fd = DrawTicket(dir, jobId, &mine, &path);
  if (fd < 0) {
    *error = ErrorFromErrno(errno);
    return nullptr;
  }
  std::unique_ptr<PortLock> lock(new PortLock(path, fd));
  for (;;) {
    if (PortJobsInterrupted()) {
      *error = ERROR_CANCELLED;
      return nullptr;
    }
    std::string holder;
    if (LiveTicketBefore(dir, mine, &holder) == 0) break;
    EnterPortPhase(PortPhase::Queued, holder);
    std::this_thread::sleep_for(std::chrono::milliseconds(kQueuePollMs));
  }
  EnterPortPhase(PortPhase::Opening);
  return lock;
}

PortLock::~PortLock() {
  ::unlink(ticket_.c_str());
  ::close(fd_);
}

}  // namespace host::spooler
