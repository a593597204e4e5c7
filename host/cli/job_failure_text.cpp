// The wording of a job's failure: every cause in one place, so that an image
// job, a drawing script and any later command say the same thing for it.
#include "cli/job_failure_text.h"

namespace host::cli {
namespace {

// Appends the address only when there is one: "the device" becomes "the device /r/devices/LPT1",
// or stays as it is when the address is empty.
std::string Where(const JobFailure& f, const char* what) {
  return f.address.empty() ? std::string(what) : std::string(what) + " " + f.address;
}

// Gives the cause without the platform's code, which JobFailureCauseText adds. The switch has no
// default, so a compiler that warns about unhandled enumerators can point out a new cause; kOther
// leaves it for the general sentence at the end.
std::string WhatHappened(const JobFailure& f) {
  switch (f.cause) {
    case JobFailureCause::kUnknownName: return "the printer's name " + f.address + " has no address";
    case JobFailureCause::kNotListening: return Where(f, "the printer at") + " is not listening";
    case JobFailureCause::kRefused: return Where(f, "the printer at") + " refused the connection";
    case JobFailureCause::kDropped: return Where(f, "the printer at") + " dropped the connection";
    case JobFailureCause::kNoStatusAnswer: return Where(f, "the printer at") + " did not answer a status request";
    case JobFailureCause::kPrinterError:
      // The parentheses are needed because + binds tighter than ?:. A detail of "Head Up" gives
      // "reports an error: Head Up"; an empty one leaves no dangling colon.
      return Where(f, "the printer at") + " reports an error" + (f.detail.empty() ? "" : ": " + f.detail);
    case JobFailureCause::kNoDevice:
      return "no device is defined for the port" + (f.address.empty() ? "" : " (the host root has no " + f.address + ")");
    case JobFailureCause::kDeviceFailed: return f.detail.empty() ? Where(f, "the device") + " cannot be written" : f.detail;
    case JobFailureCause::kFileFailed:
      // The port's own words win over the address. Without them, an empty address is taken to mean
      // that the job named no file.
      if (!f.detail.empty()) return f.detail;
      return f.address.empty() ? "the port writes to the file a job names, and the job named none"
                               : "the file " + f.address + " cannot be written";
    case JobFailureCause::kInterrupted: return "the user stopped the job";
    case JobFailureCause::kNotSpooled: return "the job could not be spooled whole, so nothing was sent";
    case JobFailureCause::kUnknownPort: return "no port monitor has this port";
    case JobFailureCause::kOther: break;
  }
  return "the port did not take the job";
}

}  // namespace

std::string JobFailureCauseText(const JobFailure& f) {
  std::string text = WhatHappened(f);
  // Code 0 means none is known and adds nothing; code 6 adds " [error 6]". The kept job's record
  // stores this same text, so a change here also changes what is listed for the job.
  if (f.code != 0) text += " [error " + std::to_string(f.code) + "]";
  return text;
}

std::string JobFailureText(const JobFailure& f) {
  std::string text = "printer '" + f.printer + "' (port " + f.port + "): " + JobFailureCauseText(f);
  // `kept` is tested before the id, so an id on a job that was not kept is ignored. A kept job
  // with id 0 gets the short ending, since the commands need a real id; id 12 gives "--resend 12"
  // and "--delete 12".
  if (!f.kept) return text + "; the job was not kept";
  if (f.jobId == 0) return text + "; the job was kept";
  const std::string id = std::to_string(f.jobId);
  return text + "; it is kept as job " + id + ": resend it with 'q7host jobs --resend " + id +
         "' or delete it with 'q7host jobs --delete " + id + "'";
}

}  // namespace host::cli
