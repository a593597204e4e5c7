// `q7host --version`: the driver package's version and the version
// resources of the monitors the host loads from its build.
#pragma once

namespace host::cli {

// Prints the versions on stdout; kExitOk, or kExitError when none could be read.
int PrintVersions();

}  // namespace host::cli
