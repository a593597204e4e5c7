// Finding out why a job did not reach its printer. The spooler reports a
// failed job with the port's error code only, and the port monitor gives the
// same code for a printer that is not listening as for one that refused; so
// the cause is read from what the host can see after the failure: the kind
// of port, the status block the port's language monitor published, and, for
// a network port, one connection to the printer's address.
#pragma once

#include <cstdint>
#include <string>

#include "cli/job_failure_text.h"
#include "plat/types.h"

namespace host::cli {

// What the host saw before a job, to tell afterwards what the job left: the
// last job the spooler kept in this process (a later one is this job) and
// how often a printer had ended a connection.
struct JobSnapshot {
  DWORD lastKept = 0;
  uint64_t peerEnds = 0;
};
JobSnapshot SnapshotBeforeJob();
// The platform's code of the job this process kept since `before`, 0 when it kept none.
DWORD KeptSince(const JobSnapshot& before);

// The failure of a job on `printer` (its port `port`) that ended with the
// platform's `code`; `before` is the snapshot from before the job.
JobFailure DiagnoseJobFailure(const std::u16string& printer, const std::u16string& port, DWORD code,
                              const JobSnapshot& before);

// The line for a failed job (JobFailureText of its diagnosis); the kept job's
// record takes the same words, so that `q7host jobs` says what the print said.
std::string JobFailureMessage(const std::u16string& printer, const std::u16string& port, DWORD code,
                              const JobSnapshot& before);

}  // namespace host::cli
