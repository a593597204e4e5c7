// RAW jobs of printer handles. A job is spooled to <root>/spool/<id>.spl as
// it is written and sent to the printer's port whole at EndDocPrinter, so a
// slow or failing port never blocks or breaks the writer half-way; a job the
// port did not take stays in the spool folder (with a .txt note beside it).
#include "spooler/spool_jobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "registry/store.h"
#include "spooler/errno_map.h"
#include "spooler/port_route.h"
#include "spooler/printer_handles.h"
#include "spooler/printer_store.h"
#include "spooler/reg_key.h"

namespace host::spooler {

struct SpoolJob {
  DWORD id = 0;
  std::u16string docName;
  std::u16string outputFile;
  std::string spoolPath;
  int fd = -1;
  bool pageOpen = false;
  DWORD pages = 0;
  ~SpoolJob() {
    if (fd >= 0) ::close(fd);
  }
};

namespace {

constexpr std::u16string_view kPrintKey = u"SYSTEM\\CurrentControlSet\\Control\\Print";
constexpr std::u16string_view kNextJobValue = u"NextJobId";
// Chunk size for handing a spooled job to the port.
constexpr size_t kSendChunk = 64 * 1024;
// A port that takes nothing this many times in a row is treated as failed.
constexpr int kMaxIdleWrites = 16;
// A write the port failed is tried again after a pause (the port monitor
// connects again), as the platform's spooler retries a job in error; the job
// is kept only when the retries fail too.
constexpr int kWriteRetries = 2;
constexpr DWORD kWriteRetryPauseMs = 1000;

// Job ids come from the store, so two processes on one root never share one.
DWORD NextJobId(DWORD* id) {
  registry::Transaction change;
  if (!change.Active()) return ERROR_ACCESS_DENIED;
  RegKey key;
  DWORD rc = key.Create(HKEY_LOCAL_MACHINE, kPrintKey, KEY_ALL_ACCESS);
  if (rc != ERROR_SUCCESS) return rc;
  DWORD next = 0;
  if (key.ReadDword(kNextJobValue, &next) != ERROR_SUCCESS || next == 0) next = 1;
  *id = next;
  rc = key.WriteDword(kNextJobValue, next == 0xFFFFFFFFu ? 1 : next + 1);
  if (rc != ERROR_SUCCESS) return rc;
  return change.Commit() ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

bool WriteAll(int fd, const BYTE* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

// Notes beside a kept job what it was and why it is still there.
void NoteKeptJob(const SpoolJob& job, const std::u16string& printer, const std::u16string& port, DWORD error) {
  std::string note = job.spoolPath.substr(0, job.spoolPath.size() - 4) + ".txt";
  FILE* f = std::fopen(note.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "printer: %s\nport: %s\ndocument: %s\nerror: %u\n", Utf16ToUtf8(printer).c_str(),
               Utf16ToUtf8(port).c_str(), Utf16ToUtf8(job.docName).c_str(), unsigned(error));
  std::fclose(f);
}

// Hands the spooled bytes to the port. ERROR_SUCCESS or the port's error.
DWORD SendToPort(const SpoolJob& job, const std::u16string& printer, const std::u16string& port) {
  auto portJob = OpenPortJob(printer, port, job.docName, job.id, job.outputFile);
  if (!portJob) return GetLastError() ? GetLastError() : ERROR_UNKNOWN_PORT;
  int fd = ::open(job.spoolPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ErrorFromErrno(errno);
  std::vector<BYTE> chunk(kSendChunk);
  DWORD rc = ERROR_SUCCESS;
  for (;;) {
    ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      rc = ERROR_READ_FAULT;
      break;
    }
    if (n == 0) break;
    size_t done = 0;
    int idle = 0;
    int failures = 0;
    while (done < size_t(n) && rc == ERROR_SUCCESS) {
      DWORD written = 0;
      SetLastError(ERROR_SUCCESS);
      if (!portJob->Write(chunk.data() + done, DWORD(size_t(n) - done), &written)) {
        // What the port took before it failed has gone out; the rest is sent again.
        done += std::min<size_t>(written, size_t(n) - done);
        if (++failures > kWriteRetries) rc = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
        else Sleep(kWriteRetryPauseMs);
      } else if (written == 0 && ++idle >= kMaxIdleWrites) {
        rc = ERROR_WRITE_FAULT;
      } else {
        if (written) idle = 0;
        done += written;
      }
    }
    if (rc != ERROR_SUCCESS) break;
  }
  ::close(fd);
  if (rc == ERROR_SUCCESS) {
    SetLastError(ERROR_SUCCESS);
    if (!portJob->End()) rc = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
  }
  return rc;
}

DWORD StartJob(PrinterHandle& h, const DOC_INFO_1W& info, DWORD* jobId) {
  if (h.job) return ERROR_INVALID_PRINTER_STATE;
  if (info.pDatatype && *info.pDatatype && !EqualsNoCase(std::u16string_view(info.pDatatype), u"RAW"))
    return ERROR_INVALID_DATATYPE;
  auto job = std::make_shared<SpoolJob>();
  if (DWORD rc = NextJobId(&job->id)) return rc;
  if (info.pDocName) job->docName = info.pDocName;
  if (info.pOutputFile) job->outputFile = info.pOutputFile;
  std::string dir = SpoolDirectory();
  if (!EnsureDirectory(dir)) return ERROR_ACCESS_DENIED;
  job->spoolPath = dir + "/" + std::to_string(job->id) + ".spl";
  job->fd = ::open(job->spoolPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (job->fd < 0) return ErrorFromErrno(errno);
  *jobId = job->id;
  h.jobId = job->id;
  h.job = std::move(job);
  return ERROR_SUCCESS;
}

DWORD EndJob(PrinterHandle& h) {
  if (!h.job) return ERROR_SPL_NO_STARTDOC;
  std::shared_ptr<SpoolJob> job = std::move(h.job);
  DWORD rc = ERROR_SUCCESS;
  if (::fsync(job->fd) != 0 || ::close(job->fd) != 0) rc = ErrorFromErrno(errno);
  job->fd = -1;
  std::u16string port;
  if (rc == ERROR_SUCCESS) {
    auto printer = FindPrinter(h.printer);
    if (!printer) rc = ERROR_INVALID_PRINTER_NAME;
    else port = printer->port;
  }
  if (rc == ERROR_SUCCESS) rc = SendToPort(*job, h.printer, port);
  if (rc == ERROR_SUCCESS) ::unlink(job->spoolPath.c_str());
  else NoteKeptJob(*job, h.printer, port, rc);
  h.jobId = 0;
  return rc;
}

// Drops the open job, if any, without sending it; the caller holds the lock.
void DropJob(PrinterHandle& h) {
  if (!h.job) return;
  ::unlink(h.job->spoolPath.c_str());
  h.job.reset();
  h.jobId = 0;
}

// The entry points' one exit: TRUE, or FALSE with `rc` as the last error.
BOOL Report(DWORD rc) {
  if (rc == ERROR_SUCCESS) return TRUE;
  SetLastError(rc);
  return FALSE;
}

// Runs `work` on a handle that has a document open, under the handle's lock,
// and reports its result; ERROR_SPL_NO_STARTDOC when no document is open.
template <typename Work>
BOOL OnOpenJob(HANDLE printer, Work&& work) {
  auto handle = LookupPrinterHandle(printer);
  if (!handle) return FALSE;
  DWORD rc;
  {
    std::lock_guard guard(handle->lock);
    rc = handle->job ? work(*handle) : ERROR_SPL_NO_STARTDOC;
  }
  return Report(rc);
}

}  // namespace

std::string SpoolDirectory() { return RootDirectory() + "/spool"; }

void AbandonJob(PrinterHandle& h) {
  std::lock_guard guard(h.lock);
  DropJob(h);
}

BOOL WriteJobBytes(HANDLE printer, const void* data, DWORD size, DWORD* written) {
  auto handle = LookupPrinterHandle(printer);
  if (!handle) return FALSE;
  DWORD rc = ERROR_SUCCESS;
  if (written) *written = 0;
  std::lock_guard guard(handle->lock);
  if (!written || (!data && size)) rc = ERROR_INVALID_PARAMETER;
  else if (!handle->job) rc = ERROR_SPL_NO_STARTDOC;
  else if (!WriteAll(handle->job->fd, static_cast<const BYTE*>(data), size)) rc = ErrorFromErrno(errno);
  if (rc == ERROR_SUCCESS) *written = size;
  return Report(rc);
}

DWORD CurrentJobId(HANDLE printer) {
  auto handle = LookupPrinterHandle(printer);
  return handle ? handle->jobId.load() : 0;
}

}  // namespace host::spooler

using namespace host::spooler;

DWORD StartDocPrinterW(HANDLE printer, DWORD level, LPBYTE docInfo) {
  auto handle = LookupPrinterHandle(printer);
  if (!handle) return 0;
  DWORD rc = ERROR_SUCCESS;
  DWORD jobId = 0;
  if (level != 1) rc = ERROR_INVALID_LEVEL;
  else if (!docInfo) rc = ERROR_INVALID_PARAMETER;
  else {
    std::lock_guard guard(handle->lock);
    rc = StartJob(*handle, *reinterpret_cast<const DOC_INFO_1W*>(docInfo), &jobId);
  }
  return Report(rc) ? jobId : 0;
}

BOOL WritePrinter(HANDLE printer, LPVOID data, DWORD size, LPDWORD written) {
  return WriteJobBytes(printer, data, size, written);
}

BOOL StartPagePrinter(HANDLE printer) {
  return OnOpenJob(printer, [](PrinterHandle& h) {
    h.job->pageOpen = true;
    return ERROR_SUCCESS;
  });
}

BOOL EndPagePrinter(HANDLE printer) {
  return OnOpenJob(printer, [](PrinterHandle& h) {
    if (h.job->pageOpen) ++h.job->pages;
    h.job->pageOpen = false;
    return ERROR_SUCCESS;
  });
}

BOOL EndDocPrinter(HANDLE printer) { return OnOpenJob(printer, EndJob); }

BOOL AbortPrinter(HANDLE printer) {
  return OnOpenJob(printer, [](PrinterHandle& h) {
    DropJob(h);
    return ERROR_SUCCESS;
  });
}
