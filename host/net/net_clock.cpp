// Socket waits measured on the host clock: each real poll lasts as long as the
// remaining host time takes at the current scale.
#include "net/net_clock.h"

#include <cerrno>

#include "kernel/clock_control.h"

namespace host::net {
namespace {

// A slice never blocks longer than this in real time, so a change of the
// clock's scale during a long wait takes effect soon.
constexpr std::chrono::nanoseconds kLongestSlice = std::chrono::milliseconds(200);

timespec ToTimespec(std::chrono::nanoseconds d) {
  if (d > kLongestSlice) d = kLongestSlice;
  if (d.count() < 0) d = std::chrono::nanoseconds(0);
  timespec ts;
  ts.tv_sec = static_cast<time_t>(d.count() / 1000000000);
  ts.tv_nsec = static_cast<long>(d.count() % 1000000000);
  return ts;
}

}  // namespace

int PollHostTime(pollfd* fds, nfds_t count, int64_t hostMs) {
  if (hostMs < 0) {
    for (;;) {
      int r = ppoll(fds, count, nullptr, nullptr);
      if (r >= 0 || errno != EINTR) return r;
    }
  }
  const uint64_t deadline = HostMilliseconds() + static_cast<uint64_t>(hostMs);
  for (;;) {
    uint64_t now = HostMilliseconds();
    uint64_t remaining = deadline > now ? deadline - now : 0;
    timespec slice = ToTimespec(RealDuration(remaining));
    int r = ppoll(fds, count, &slice, nullptr);
    if (r < 0 && errno == EINTR) continue;
    if (r != 0 || remaining == 0) return r;
  }
}

}  // namespace host::net
