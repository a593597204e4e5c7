// The thread count.
#include "tests/e2e/road_fault_support.h"

#include <filesystem>
#include <system_error>

namespace portmon::e2e {

// Counts the entries of /proc/self/task, one per thread, the caller included.
size_t ThreadCount() {
  std::error_code ec;
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    ++n;
  // After a directory error this is 0 or a partial count, with no sign to the caller.
  return n;
}

}  // namespace portmon::e2e
