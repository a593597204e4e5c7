// The send of a spooled job: the port lock, the port job's calls, the pauses
// the platform's spooler makes before it gives a failing port up, and the
// marks the command line shows while the job waits.
#include "spooler/spool_send.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "spooler/errno_map.h"
#include "spooler/port_lock.h"
#include "spooler/port_route.h"
#include "spooler/port_wait.h"

namespace host::spooler {
namespace {

// Chunk size for handing a spooled job to the port.
constexpr size_t kSendChunk = 64 * 1024;
// A port that takes nothing this many times in a row is treated as failed.
constexpr int kMaxIdleWrites = 16;
// A write the port failed is tried again after a pause (the port monitor
// connects again), as the platform's spooler retries a job in error; the job
// is kept only when the retries fail too.
constexpr int kWriteRetries = 2;
constexpr DWORD kWriteRetryPauseMs = 1000;

thread_local std::string t_detail;

DWORD PortError(DWORD fallback) {
  if (PortJobsInterrupted()) return ERROR_CANCELLED;
  DWORD e = GetLastError();
  return e ? e : fallback;
}

// The sentence a user reads for a port's error.
std::string Reason(DWORD rc, const std::u16string& port) {
  const std::string name = "port '" + Utf16ToUtf8(port) + "'";
  std::string text;
  switch (rc) {
    case ERROR_CANCELLED: return "stopped by the user at " + name;
    case ERROR_INVALID_HANDLE: text = "the connection to the printer at " + name + " failed"; break;
    case ERROR_INVALID_PARAMETER:
      text = "the printer at " + name + " did not answer its status query, or kept reporting an error";
      break;
    case ERROR_UNKNOWN_PORT: text = "no port monitor has the " + name; break;
    case ERROR_DISK_FULL: text = name + " is full"; break;
    case ERROR_ACCESS_DENIED: text = name + " cannot be written (no right to it)"; break;
    case ERROR_PATH_NOT_FOUND: text = "the folder of " + name + " does not exist"; break;
    case ERROR_INVALID_NAME: text = name + " names no file to write"; break;
    default: text = name + " did not take the job"; break;
  }
  return text + " (error " + std::to_string(rc) + ")";
}

DWORD WriteToPort(PortJob& portJob, int fd, int retries) {
  std::vector<BYTE> chunk(kSendChunk);
  uint64_t sent = 0;
  for (;;) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ERROR_READ_FAULT;
    if (n == 0) return ERROR_SUCCESS;
    size_t done = 0;
    int idle = 0;
    int failures = 0;
    while (done < size_t(n)) {
      if (PortJobsInterrupted()) return ERROR_CANCELLED;
      DWORD written = 0;
      SetLastError(ERROR_SUCCESS);
      if (!portJob.Write(chunk.data() + done, DWORD(size_t(n) - done), &written)) {
        // What the port took before it failed has gone out; the rest is sent again.
        done += std::min<size_t>(written, size_t(n) - done);
        if (++failures > retries || PortJobsInterrupted()) return PortError(ERROR_WRITE_FAULT);
        Sleep(kWriteRetryPauseMs);
      } else if (written == 0 && ++idle >= kMaxIdleWrites) {
        return ERROR_WRITE_FAULT;
      } else {
        if (written) idle = 0;
        done += written;
      }
      NotePortProgress(sent + done);
    }
    sent += size_t(n);
  }
}

DWORD SendThroughPort(const SpooledJob& job, const std::u16string& printer, const std::u16string& port) {
  DWORD rc = ERROR_SUCCESS;
  auto held = PortLock::Take(port, job.id, &rc);
  if (!held) return rc;
  int fd = ::open(job.spoolPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  SetLastError(ERROR_SUCCESS);
  auto portJob = PortJobsInterrupted() ? nullptr : OpenPortJob(printer, port, job.docName, job.id, job.outputFile);
  if (!portJob) rc = PortError(ERROR_UNKNOWN_PORT);
  if (rc == ERROR_SUCCESS) {
    EnterPortPhase(PortPhase::Sending);
    // A file that failed a write does not heal in a second, as a connection may.
    rc = WriteToPort(*portJob, fd, IsFilePort(port) || !job.outputFile.empty() ? 0 : kWriteRetries);
  }
  ::close(fd);
  if (rc == ERROR_SUCCESS) {
    EnterPortPhase(PortPhase::Ending);
    SetLastError(ERROR_SUCCESS);
    if (!portJob->End()) rc = PortError(ERROR_WRITE_FAULT);
    else if (PortJobsInterrupted()) rc = ERROR_CANCELLED;  // the end was cut short: it may not have arrived whole
  }
  // A port job given up here is abandoned (its destructor ends it at the port)
  // before the port lock goes to the next job.
  portJob.reset();
  return rc;
}

}  // namespace

void SetPortFailureDetail(const std::string& detail) { t_detail = detail; }
std::string LastPortFailureDetail() { return t_detail; }

DWORD SendSpooledJob(const SpooledJob& job, const std::u16string& printer, const std::u16string& port,
                     std::string* why) {
  t_detail.clear();
  BeginPortWait(job.id, port);
  DWORD rc = SendThroughPort(job, printer, port);
  EndPortWait();
  if (rc != ERROR_SUCCESS && why)
    *why = !t_detail.empty() && rc != ERROR_CANCELLED ? t_detail + " (error " + std::to_string(rc) + ")"
                                                      : Reason(rc, port);
  return rc;
}

}  // namespace host::spooler
