// The part of a job's failure message that tells the user the job is kept
// and how to resend or delete it.
#pragma once

#include <string>

namespace host::cli {

// ": <why>; it is kept as job N: resend it with ..." for the last job this
// process kept, or "" when it kept none.
std::string KeptJobMessage();

}  // namespace host::cli
