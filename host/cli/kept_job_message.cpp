// The kept-job part of a failed print's message.
#include "cli/kept_job_message.h"

#include "spooler/kept_jobs.h"

namespace host::cli {

std::string KeptJobMessage() {
  auto kept = spooler::LastKeptJob();
  if (!kept) return {};
  const std::string id = std::to_string(kept->id);
  return ": " + kept->why + "; it is kept as job " + id + ": resend it with 'q7host jobs --resend " + id +
         "' or delete it with 'q7host jobs --delete " + id + "'";
}

}  // namespace host::cli
