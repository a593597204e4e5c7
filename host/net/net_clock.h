// Waits of the socket layer on the host's clock, so that a test running the
// clock faster also shortens connect and select time-outs.
#pragma once

#include <poll.h>

#include <cstdint>

namespace host::net {

// Polls `fds` until one is ready or `hostMs` milliseconds of host time have
// passed (negative: no limit). Returns poll's result; EINTR is retried.
int PollHostTime(pollfd* fds, nfds_t count, int64_t hostMs);

}  // namespace host::net
