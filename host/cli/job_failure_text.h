// What the command line says when a job did not reach its printer: one
// wording per cause, naming the printer, its port, what the port or the
// printer did, and whether the spooler kept the job.
#pragma once

#include <string>

#include "plat/types.h"

namespace host::cli {

// What went wrong on the way to the printer, as far as the host can tell.
enum class JobFailureCause {
  kUnknownName,     // the printer's host name has no address
  kNotListening,    // no connection could be made: nothing listens at the address, or no answer to a connect
  kRefused,         // the printer answered the connection with a refusal
  kDropped,         // the printer took the connection and it ended during the job
  kNoStatusAnswer,  // the printer did not answer a status request
  kPrinterError,    // the printer reports an error (detail: the status text)
  kNoDevice,        // a device port (COM, LPT) with no device defined for it
  kDeviceFailed,    // the device of a device port could not be written
  kFileFailed,      // a file port's file could not be written
  kUnknownPort,     // no one owns the printer's port
  kInterrupted,     // the user stopped the job while it was at its port
  kNotSpooled,      // the job could not be spooled whole, so it never went to the port
  kOther,           // none of these: the platform's code alone
};

struct JobFailure {
  std::string printer;
  std::string port;
  std::string address;  // the network port's printer address, the device or the file ("" when none)
  JobFailureCause cause = JobFailureCause::kOther;
  std::string detail;   // the printer's error text (kPrinterError), a file's or device's own words for its failure
  DWORD code = 0;       // the platform's error code, 0 when none is known
  bool kept = false;    // the spooler kept the job's data
  DWORD jobId = 0;      // the kept job's id, 0 when not known
};

// What happened, with the platform's code: "the printer at 127.0.0.9 refused the connection [error 6]".
std::string JobFailureCauseText(const JobFailure& failure);

// One line (no newline): "printer 'P' (port X): <what happened> [error N]; "
// and "it is kept as job N: resend it with ... or delete it with ..." or
// "the job was not kept".
std::string JobFailureText(const JobFailure& failure);

}  // namespace host::cli
