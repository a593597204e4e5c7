// Records of spooled jobs and the user's acts on kept ones. Whether a process
// still works on a job is told by the flock that it holds on the job's spool
// file while it spools or sends it: a process that dies lets go of it.
#include "spooler/kept_jobs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "kernel/text.h"
#include "plat/errors.h"
#include "spooler/printer_store.h"
#include "spooler/spool_jobs.h"
#include "spooler/spool_send.h"

namespace host::spooler {
namespace {

// Keeps a text record beside each spool file and combines the two into a view of each job that a
// user can list, resend or delete. A record holds what was last written about a job, while the
// lock on its spool file tells whether a process is at work now; Describe needs both, because a
// recorded state outlives the process that wrote it. Resending and deleting first take that lock
// exclusively through HoldJob and keep it until they finish. The last failure is also held in
// memory, under its own mutex, for this process alone.
constexpr const char* kStateNames[] = {"spooling", "sending", "failed", "interrupted"};

std::mutex g_noticeLock;
std::optional<KeptJobNotice> g_lastKept;

// One line per value: a newline in a name must not start a key of its own.
std::string OneLine(std::string s) {
  // Each character is replaced singly, so a CR LF pair becomes two spaces and the length stays the
  // same.
  std::replace(s.begin(), s.end(), '\n', ' ');
  std::replace(s.begin(), s.end(), '\r', ' ');
  return s;
}

// Numbers are written in decimal and names in UTF-8, one key=value line each, which is the form
// that ParseRecord splits again.
std::string FormatRecord(const JobRecord& r) {
  std::string out;
  auto put = [&](const char* key, const std::string& value) { out += std::string(key) + "=" + OneLine(value) + "\n"; };
  put("id", std::to_string(r.id));
  put("printer", Utf16ToUtf8(r.printer));
  put("port", Utf16ToUtf8(r.port));
  put("document", Utf16ToUtf8(r.document));
  put("output", Utf16ToUtf8(r.outputFile));
  put("pid", std::to_string(r.pid));
  put("created", std::to_string(r.created));
  put("state", kStateNames[static_cast<int>(r.state)]);
  put("error", std::to_string(r.error));
  put("why", r.why);
  return out;
}

bool ParseRecord(const std::string& text, JobRecord* r) {
  std::map<std::string, std::string> values;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a newline still counts, ending at the end of the text.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    // Only the first '=' splits the line, so "document=a=b" gives the key "document" and the value
    // "a=b". Lines without '=' are skipped, and a repeated key keeps its last value.
    const size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    at = end + 1;
  }
  // Only id and state are required; any other missing key reads as an empty string or 0.
  if (!values.count("id") || !values.count("state")) return false;
  r->id = static_cast<DWORD>(std::strtoul(values["id"].c_str(), nullptr, 10));
  r->printer = Utf8ToUtf16(values["printer"]);
  r->port = Utf8ToUtf16(values["port"]);
  r->document = Utf8ToUtf16(values["document"]);
  r->outputFile = Utf8ToUtf16(values["output"]);
  r->pid = std::strtol(values["pid"].c_str(), nullptr, 10);
  r->created = std::strtoll(values["created"].c_str(), nullptr, 10);
  r->error = static_cast<DWORD>(std::strtoul(values["error"].c_str(), nullptr, 10));
  r->why = values["why"];
  // The index in kStateNames is the enum value, so the table must keep the order and length of
  // JobState, and the bound 4 must grow with them. An unknown state name makes the whole record
  // unreadable.
  for (int s = 0; s < 4; ++s)
    if (values["state"] == kStateNames[s]) {
      r->state = static_cast<JobState>(s);
      return true;
    }
  return false;
}

// Whether a process holds the job's spool file (spools or sends it now).
bool HeldByAProcess(const std::string& spool) {
  int fd = ::open(spool.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock is refused while another open of the file has the exclusive one, yet two
  // listings probing at once do not refuse each other. LOCK_NB makes the probe answer at once, and
  // the close lets go of the probe's own lock.
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

// The live lock is considered before the recorded state: "sending" with the lock held means being
// sent, while the same state with the lock free means that the sender ended midway.
std::string StatusOf(const KeptJob& job) {
  const JobRecord& r = job.record;
  if (job.inProgress && !job.hasRecord) return "being spooled";
  if (job.inProgress)
    return std::string(r.state == JobState::Spooling ? "being spooled" : "being sent") + " by process " +
           std::to_string(r.pid);
  if (!job.hasRecord) return "abandoned: a spool file without its record";
  switch (r.state) {
    case JobState::Spooling: return "abandoned: its process ended while it was spooled (incomplete)";
    case JobState::Sending: return "interrupted: its process ended while it was sent";
    case JobState::Failed: return "failed: " + r.why;
    case JobState::Interrupted: return "interrupted: " + r.why;
  }
  return {};
}

std::optional<KeptJob> Describe(DWORD id) {
  KeptJob job;
  job.record.id = id;
  // A job exists if either of its files does; nullopt comes only when both the record and the
  // spool file are missing or unreadable.
  const std::string spool = SpoolFilePath(id);
  struct stat st {};
  const bool hasSpool = ::stat(spool.c_str(), &st) == 0;
  if (auto record = ReadJobRecord(id)) {
    job.record = *record;
    // The id from the file name wins over the one inside the record, so later calls by id reach
    // the same files.
    job.record.id = id;
    job.hasRecord = true;
  } else if (!hasSpool) {
    return std::nullopt;
  }
  job.size = hasSpool ? static_cast<uint64_t>(st.st_size) : 0;
  job.inProgress = hasSpool && HeldByAProcess(spool);
  // A record still at Spooling with nobody holding the file marks an incomplete job, which
  // ResendKeptJob refuses too.
  job.resendable = hasSpool && job.hasRecord && !job.inProgress && job.record.state != JobState::Spooling;
  // StatusOf reads hasRecord, inProgress and the record, so it must come after they are set.
  job.status = StatusOf(job);
  return job;
}

// A job's spool file, opened and held against every other process. -1 with
// the error and its sentence when there is no such job or another holds it.
int HoldJob(DWORD id, DWORD* error, std::string* why) {
  int fd = ::open(SpoolFilePath(id).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    *error = ERROR_FILE_NOT_FOUND;
    *why = "there is no kept job " + std::to_string(id) + " (see q7host jobs)";
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    *error = ERROR_BUSY;
    *why = "job " + std::to_string(id) + " is being spooled or sent by another process";
    return -1;
  }
  return fd;
}

}  // namespace

std::string SpoolFilePath(DWORD id) { return SpoolDirectory() + "/" + std::to_string(id) + ".spl"; }
std::string JobRecordPath(DWORD id) { return SpoolDirectory() + "/" + std::to_string(id) + ".job"; }

bool WriteJobRecord(const JobRecord& record) {
  const std::string path = JobRecordPath(record.id);
  // The temporary name carries the process id, so two processes writing the same record do not
  // share a file. It lies in the same directory, as rename needs to replace the record in one
  // step.
  const std::string temp = path + ".new-" + std::to_string(::getpid());
  const std::string text = FormatRecord(record);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The data is synced before the rename, so the final name is not given to text that has yet to
  // reach the disk.
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  // The close stands first in the expression so that it runs even after a failed write.
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

std::optional<JobRecord> ReadJobRecord(DWORD id) {
  FILE* f = std::fopen(JobRecordPath(id).c_str(), "rb");
  if (!f) return std::nullopt;
  std::string text;
  char buffer[4096];
  // Reading stops once 1 MiB is gathered, so an oversized file cannot fill memory; the rest is
  // ignored.
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (1u << 20)) text.append(buffer, n);
  std::fclose(f);
  JobRecord r;
  if (!ParseRecord(text, &r)) return std::nullopt;
  return r;
}

std::vector<KeptJob> ListKeptJobs(std::u16string_view printer) {
  std::vector<DWORD> ids;
  if (DIR* d = ::opendir(SpoolDirectory().c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      const size_t dot = name.find('.');
      // The first character that is no digit must be the first dot: "12.spl" passes, "a1.spl" and
      // ".job" do not. A temporary "12.job.new-345" passes here but falls at the extension check,
      // its extension being ".job.new-345".
      if (dot == 0 || dot == std::string::npos || name.find_first_not_of("0123456789") != dot) continue;
      const std::string ext = name.substr(dot);
      if (ext != ".spl" && ext != ".job") continue;
      ids.push_back(static_cast<DWORD>(std::strtoul(name.c_str(), nullptr, 10)));
    }
    ::closedir(d);
  }
  std::sort(ids.begin(), ids.end());
  // A job with both files was added twice; sorting has put the equal ids side by side, which
  // unique needs.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<KeptJob> out;
  for (DWORD id : ids) {
    auto job = Describe(id);
    // The job may have been sent or deleted since the directory was read.
    if (!job) continue;
    // A spool file without a record has an empty printer name, so it shows only in the unfiltered
    // list.
    if (!printer.empty() && !EqualsNoCase(job->record.printer, printer)) continue;
    out.push_back(std::move(*job));
  }
  return out;
}

DWORD ResendKeptJob(DWORD id, std::string* why) {
  DWORD rc = ERROR_SUCCESS;
  int fd = HoldJob(id, &rc, why);
  if (fd < 0) return rc;
  // The record is read under the lock, after any earlier holder has finished with the job.
  auto record = ReadJobRecord(id);
  std::optional<PrinterRecord> printer;
  if (!record) {
    rc = ERROR_INVALID_DATA;
    *why = "job " + std::to_string(id) + " has no record of its printer; delete it with q7host jobs --delete " +
           std::to_string(id);
  } else if (record->state == JobState::Spooling) {
    rc = ERROR_INVALID_DATA;
    *why = "job " + std::to_string(id) + " was not spooled whole; delete it with q7host jobs --delete " +
           std::to_string(id);
  } else if (!(printer = FindPrinter(record->printer))) {
    rc = ERROR_INVALID_PRINTER_NAME;
    *why = "the printer '" + Utf16ToUtf8(record->printer) + "' of job " + std::to_string(id) + " is not installed";
  }
  if (rc == ERROR_SUCCESS) {
    // The state is written before sending, so if this process dies midway the record says Sending
    // and the freed lock makes the job show as interrupted. The port is refreshed because the
    // printer may have moved since the job was spooled.
    record->state = JobState::Sending;
    record->pid = ::getpid();
    record->port = printer->port;
    WriteJobRecord(*record);
    SpooledJob job{id, record->document, record->outputFile, SpoolFilePath(id)};
    rc = SendSpooledJob(job, printer->name, printer->port, why);
    if (rc == ERROR_SUCCESS) {
      ::unlink(JobRecordPath(id).c_str());
      ::unlink(job.spoolPath.c_str());
    } else {
      // A cancelled send is recorded as Interrupted, every other error as Failed; both states can
      // be resent.
      record->state = rc == ERROR_CANCELLED ? JobState::Interrupted : JobState::Failed;
      record->error = rc;
      record->why = *why;
      WriteJobRecord(*record);
      NoteKeptJob({id, *why, rc == ERROR_CANCELLED, rc, LastPortFailureDetail()});
    }
  }
  ::close(fd);
  return rc;
}

DWORD DeleteKeptJob(DWORD id, std::string* why) {
  DWORD rc = ERROR_SUCCESS;
  // The lock is held across the removals, so no other process can start resending the job through
  // HoldJob meanwhile.
  int fd = HoldJob(id, &rc, why);
  if (fd < 0) {
    // A record whose spool file is gone is removed all the same.
    if (rc == ERROR_FILE_NOT_FOUND && ::unlink(JobRecordPath(id).c_str()) == 0) return ERROR_SUCCESS;
    return rc;
  }
  ::unlink(SpoolFilePath(id).c_str());
  ::unlink(JobRecordPath(id).c_str());
  // A note of the older form beside the spool file.
  ::unlink((SpoolDirectory() + "/" + std::to_string(id) + ".txt").c_str());
  ::close(fd);
  return ERROR_SUCCESS;
}

std::optional<KeptJobNotice> LastKeptJob() {
  // The notice is copied out under the lock, so the caller's copy is unaffected by a later
  // NoteKeptJob.
  std::lock_guard lock(g_noticeLock);
  return g_lastKept;
}

void NoteKeptJob(const KeptJobNotice& notice) {
  std::lock_guard lock(g_noticeLock);
  g_lastKept = notice;
}

}  // namespace host::spooler
