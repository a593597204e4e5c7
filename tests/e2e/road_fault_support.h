// For the road's fault tests: the number of threads of this process (the
// switched-off printer they also use is host/testing's).
#pragma once

#include <cstddef>

namespace portmon::e2e {

// Threads of this process now (from /proc).
size_t ThreadCount();

}  // namespace portmon::e2e
