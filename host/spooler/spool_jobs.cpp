// RAW jobs of printer handles. A job is spooled to <root>/spool/<id>.spl as
// it is written and sent to the printer's port whole at EndDocPrinter, so a
// slow or failing port never blocks or breaks the writer half-way; a job the
// port did not take stays in the spool folder, its record beside it saying
// why (kept_jobs.h). The spool file is flocked while this process works on it.
#include "spooler/spool_jobs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>

#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "registry/store.h"
#include "spooler/errno_map.h"
#include "spooler/kept_jobs.h"
#include "spooler/port_route.h"
#include "spooler/printer_handles.h"
#include "spooler/printer_store.h"
#include "spooler/reg_key.h"
#include "spooler/spool_send.h"

namespace host::spooler {

struct SpoolJob : SpooledJob {
  JobRecord record;
  int fd = -1;
  bool pageOpen = false;
  DWORD pages = 0;
  DWORD spoolError = 0;  // a write to the spool file failed: the job is not whole
  ~SpoolJob() {
    if (fd >= 0) ::close(fd);
  }
};

namespace {

constexpr std::u16string_view kPrintKey = u"SYSTEM\\CurrentControlSet\\Control\\Print";
constexpr std::u16string_view kNextJobValue = u"NextJobId";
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

DWORD StartJob(PrinterHandle& h, const DOC_INFO_1W& info, DWORD* jobId) {
  if (h.job) return ERROR_INVALID_PRINTER_STATE;
  if (info.pDatatype && *info.pDatatype && !EqualsNoCase(std::u16string_view(info.pDatatype), u"RAW"))
    return ERROR_INVALID_DATATYPE;
  auto job = std::make_shared<SpoolJob>();
  if (DWORD rc = NextJobId(&job->id)) return rc;
  if (info.pDocName) job->docName = info.pDocName;
  if (info.pOutputFile) job->outputFile = info.pOutputFile;
  if (!EnsureDirectory(SpoolDirectory())) return ERROR_ACCESS_DENIED;
  job->spoolPath = SpoolFilePath(job->id);
  job->fd = ::open(job->spoolPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (job->fd < 0) return ErrorFromErrno(errno);
  // Held until the job is sent or kept: a lister sees a job whose process died.
  ::flock(job->fd, LOCK_EX);
  JobRecord& r = job->record;
  r.id = job->id;
  r.printer = h.printer;
  if (auto printer = FindPrinter(h.printer)) r.port = printer->port;
  r.document = job->docName;
  r.outputFile = job->outputFile;
  r.pid = ::getpid();
  r.created = static_cast<int64_t>(std::time(nullptr));
  r.state = JobState::Spooling;
  if (!WriteJobRecord(r)) {
    ::unlink(job->spoolPath.c_str());
    return ERROR_ACCESS_DENIED;
  }
  *jobId = job->id;
  h.jobId = job->id;
  h.job = std::move(job);
  return ERROR_SUCCESS;
}

DWORD EndJob(PrinterHandle& h) {
  if (!h.job) return ERROR_SPL_NO_STARTDOC;
  std::shared_ptr<SpoolJob> job = std::move(h.job);
  JobRecord& r = job->record;
  DWORD rc = ERROR_SUCCESS;
  std::string why;
  if (job->spoolError == ERROR_SUCCESS && ::fsync(job->fd) != 0) job->spoolError = ErrorFromErrno(errno);
  if (job->spoolError != ERROR_SUCCESS) {
    // Part of a job is no job: nothing to keep or resend.
    rc = job->spoolError;
    ::unlink(JobRecordPath(job->id).c_str());
    ::unlink(job->spoolPath.c_str());
    ::close(job->fd);
    job->fd = -1;
    h.jobId = 0;
    return rc;
  }
  auto printer = FindPrinter(h.printer);
  if (rc == ERROR_SUCCESS && !printer) {
    rc = ERROR_INVALID_PRINTER_NAME;
    why = "the printer is no longer installed";
  }
  if (rc == ERROR_SUCCESS) {
    r.port = printer->port;
    r.state = JobState::Sending;
    WriteJobRecord(r);
    rc = SendSpooledJob(*job, h.printer, r.port, &why);
  }
  if (rc == ERROR_SUCCESS) {
    ::unlink(JobRecordPath(job->id).c_str());
    ::unlink(job->spoolPath.c_str());
  } else {
    r.state = rc == ERROR_CANCELLED ? JobState::Interrupted : JobState::Failed;
    r.error = rc;
    r.why = why;
    WriteJobRecord(r);
    NoteKeptJob({job->id, why, rc == ERROR_CANCELLED, rc, LastPortFailureDetail()});
  }
  ::close(job->fd);
  job->fd = -1;
  h.jobId = 0;
  return rc;
}

// Drops the open job, if any, without sending it; the caller holds the lock.
void DropJob(PrinterHandle& h) {
  if (!h.job) return;
  ::unlink(JobRecordPath(h.job->id).c_str());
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
  else if (!WriteAll(handle->job->fd, static_cast<const BYTE*>(data), size))
    rc = handle->job->spoolError = ErrorFromErrno(errno);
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
