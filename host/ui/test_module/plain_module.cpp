// A module without resources that links to one with them: what the other
// exports must not be taken for its own.
#include "plat/types.h"

extern "C" int ResourceModuleMarker();

Q7_EXPORT int PlainModuleMarker() { return ResourceModuleMarker() + 1; }
