// Finding out why a job did not reach its printer. The spooler reports a
// failed job with the port's error code only, and the port monitor gives the
// same code for a printer that is not listening as for one that refused; so
// the cause is read from what the host can see after the failure: the kind
// of port, the status block the port's language monitor published, and, for
// a network port, one connection to the printer's address.
#pragma once

#include <set>
#include <string>

#include "cli/job_failure_text.h"
#include "plat/types.h"

namespace host::cli {

// The spooler's kept jobs (the spool files in its folder), to tell after a
// job whether it was kept: a spool file that was not there before it.
std::set<std::string> KeptSpoolFiles();

// The failure of a job on `printer` (its port `port`) that ended with the
// platform's `code`; `keptBefore` is KeptSpoolFiles() from before the job.
JobFailure DiagnoseJobFailure(const std::u16string& printer, const std::u16string& port, DWORD code,
                              const std::set<std::string>& keptBefore);

}  // namespace host::cli
