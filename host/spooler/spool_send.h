// Sending a spooled job to its printer's port: the first time at the end of
// the document, and again when a user resends a kept job.
#pragma once

#include <string>

#include "plat/types.h"

namespace host::spooler {

struct SpooledJob {
  DWORD id = 0;
  std::u16string docName;
  std::u16string outputFile;  // the document's output file, empty when none
  std::string spoolPath;      // the whole job, as the driver wrote it
};

// Sends the job to `port` for `printer`, holding the port against every other
// job of the root from the job's start there to its end. ERROR_SUCCESS, or the
// error that ended it with a sentence for the user in *why (ERROR_CANCELLED
// when the user stopped it).
DWORD SendSpooledJob(const SpooledJob& job, const std::u16string& printer, const std::u16string& port,
                     std::string* why);

// The file port's own account of a failure (the path and the system's
// reason), taken by the next failing send of this thread.
void SetPortFailureDetail(const std::string& detail);
// That account for the last failed send of this thread ("" when its port gave none).
std::string LastPortFailureDetail();

}  // namespace host::spooler
