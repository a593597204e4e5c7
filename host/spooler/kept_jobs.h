// Kept jobs: the spool folder as a queue a user can see and act on. Beside
// each spool file <id>.spl lies its record <id>.job (printer, port, document,
// the process working on it, what became of it). A job that reached its
// printer leaves neither; one the port did not take, or whose process ended
// before it was sent, stays until it is resent or deleted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/types.h"

namespace host::spooler {

// What became of a job, as its record says.
enum class JobState { Spooling, Sending, Failed, Interrupted };

struct JobRecord {
  DWORD id = 0;
  std::u16string printer;
  std::u16string port;
  std::u16string document;
  std::u16string outputFile;
  long pid = 0;          // the process that last worked on it
  int64_t created = 0;   // seconds since 1970
  JobState state = JobState::Spooling;
  DWORD error = 0;
  std::string why;       // the failure, for the user
};

// <root>/spool/<id>.spl and <id>.job.
std::string SpoolFilePath(DWORD id);
std::string JobRecordPath(DWORD id);
// Writes the record whole or not at all; false when it cannot be written.
bool WriteJobRecord(const JobRecord& record);
std::optional<JobRecord> ReadJobRecord(DWORD id);

struct KeptJob {
  JobRecord record;        // id only, when the spool file has no record
  bool hasRecord = false;
  uint64_t size = 0;       // bytes of the spool file
  bool inProgress = false; // a live process is spooling or sending it
  bool resendable = false; // whole and idle
  std::string status;      // "failed: ...", "interrupted: ...", "abandoned: ..."
};

// The jobs in the spool folder, by id; only those of `printer` (no case) when given.
std::vector<KeptJob> ListKeptJobs(std::u16string_view printer = {});

// Sends a kept job again, on its printer's port as it is now, and removes it
// when it arrives. ERROR_SUCCESS, or an error with the sentence for the user
// in *why (the job stays kept, its record saying why).
DWORD ResendKeptJob(DWORD id, std::string* why);
// Removes a kept job that no process is working on.
DWORD DeleteKeptJob(DWORD id, std::string* why);

// The last job of this process that its port did not take (kept), if any.
struct KeptJobNotice {
  DWORD id = 0;
  std::string why;
  bool interrupted = false;
  DWORD error = 0;
  std::string portDetail;  // a file port's own words for the failure ("" when none)
};
std::optional<KeptJobNotice> LastKeptJob();
void NoteKeptJob(const KeptJobNotice& notice);

}  // namespace host::spooler
