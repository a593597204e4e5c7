// select with the platform's semantics: sets of SOCKET handles, the first
// argument ignored, the time-out measured on the host's clock.
#define Q7_WINSOCK_IMPLEMENTATION 1
#include <poll.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "net/net_clock.h"
#include "net/net_common.h"
#include "net/socket_table.h"
#include "plat/winsock.h"

using namespace host::net;

namespace {

struct Watched {
  SOCKET socket;
  std::shared_ptr<SocketEntry> entry;
  short events;
};

constexpr short kReadable = POLLIN | POLLHUP | POLLERR | POLLRDHUP;
constexpr short kWritable = POLLOUT | POLLERR | POLLHUP;

// Adds the sockets of `set` to the watch list with `events`; false for a value
// that names no socket.
bool Collect(WS_fd_set* set, short events, std::vector<Watched>& watched) {
  if (set == nullptr) return true;
  u_int count = set->fd_count < WS_FD_SETSIZE ? set->fd_count : WS_FD_SETSIZE;
  for (u_int i = 0; i < count; ++i) {
    SOCKET s = set->fd_array[i];
    auto entry = FindSocket(s);
    if (!entry) return false;
    watched.push_back({s, std::move(entry), events});
  }
  return true;
}

// Keeps in `set` only the sockets whose poll result shows `mask`; returns their number.
int Keep(WS_fd_set* set, short request, short mask, const std::vector<Watched>& watched,
         const std::vector<pollfd>& polled) {
  if (set == nullptr) return 0;
  u_int kept = 0;
  for (size_t i = 0; i < watched.size(); ++i) {
    if (watched[i].events != request || (polled[i].revents & mask) == 0) continue;
    bool seen = false;
    for (u_int k = 0; k < kept; ++k) seen = seen || set->fd_array[k] == watched[i].socket;
    if (!seen) set->fd_array[kept++] = watched[i].socket;
  }
  set->fd_count = kept;
  return static_cast<int>(kept);
}

}  // namespace

int WS_FDIsSet(SOCKET s, WS_fd_set* set) {
  if (set == nullptr) return 0;
  u_int count = set->fd_count < WS_FD_SETSIZE ? set->fd_count : WS_FD_SETSIZE;
  for (u_int i = 0; i < count; ++i)
    if (set->fd_array[i] == s) return 1;
  return 0;
}

int WS_select(int /*nfds*/, WS_fd_set* readfds, WS_fd_set* writefds, WS_fd_set* exceptfds,
              const timeval* timeout) {
  if (!LibraryStarted()) return Fail(WSANOTINITIALISED);
  constexpr short kExcept = POLLPRI;
  std::vector<Watched> watched;
  if (!Collect(readfds, kReadable, watched) || !Collect(writefds, kWritable, watched) ||
      !Collect(exceptfds, kExcept, watched))
    return Fail(WSAENOTSOCK);
  if (watched.empty()) return Fail(WSAEINVAL);
  int64_t limit = -1;
  if (timeout != nullptr) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return Fail(WSAEINVAL);
    // Whole milliseconds, rounded up, so that 1000 microseconds is one millisecond.
    limit = static_cast<int64_t>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
  }
  std::vector<pollfd> polled;
  polled.reserve(watched.size());
  for (const auto& w : watched) polled.push_back({w.entry->fd, w.events, 0});
  int ready = PollHostTime(polled.data(), polled.size(), limit);
  if (ready < 0) return Fail(WsaFromErrno(errno));
  int total = Keep(readfds, kReadable, kReadable, watched, polled);
  total += Keep(writefds, kWritable, kWritable, watched, polled);
  total += Keep(exceptfds, kExcept, kExcept, watched, polled);
  return total;
}
