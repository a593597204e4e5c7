// Which build set up a host root. A root's driver and system links point at
// one build's deliverables; a build with other compiler options (the
// sanitizer build, say) cannot load them. Each build takes a root over on
// start by pointing the links at its own deliverables.
#pragma once

#include <string>

#include "plat/types.h"

namespace host::spooler {

// The file in the root that names the build its links point at.
std::string RootBuildRecordPath();

// Points the root's links (each installed model's drivers, the system
// libraries) at this build's deliverables when another build, or none on
// record, set them up, and records this build. ERROR_SUCCESS, or the error of
// the first link that could not be made (*recorded is then the build on
// record, empty for none).
DWORD AdoptRootForThisBuild(std::string* recorded);

}  // namespace host::spooler
