// socket, connect, setsockopt, send, recv, shutdown and closesocket with the
// platform's semantics over the C library's sockets.
#define Q7_WINSOCK_IMPLEMENTATION 1
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "net/net_clock.h"
#include "net/net_common.h"
#include "net/net_control.h"
#include "net/socket_table.h"
#include "plat/winsock.h"

namespace host::net {
namespace {

// The platform gives up a connect after its SYN retries, about 21 seconds.
constexpr int64_t kConnectLimitMs = 21000;

std::atomic<bool> g_loopbackOnly{false};
std::mutex g_injectLock;
int g_injectSkip = 0;
int g_injectCount = 0;
int g_injectError = 0;
std::atomic<uint64_t> g_sendCalls{0};
std::atomic<uint64_t> g_peerEnds{0};

// A reset (or a send into a closed connection) is the peer's ending too.
int FailNotingPeerEnd(int wsaError) {
  if (wsaError == WSAECONNRESET || wsaError == WSAECONNABORTED) g_peerEnds.fetch_add(1);
  return Fail(wsaError);
}

std::atomic<bool> g_aborted{false};

// The error an injected failure asks for, or 0 for a real send.
int TakeInjectedSendError() {
  std::lock_guard lock(g_injectLock);
  if (g_injectCount <= 0) return 0;
  if (g_injectSkip > 0) {
    --g_injectSkip;
    return 0;
  }
  --g_injectCount;
  return g_injectError;
}

bool SetBlocking(int fd, bool blocking) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
  return fcntl(fd, F_SETFL, flags) == 0;
}

// Reads and drops what the peer sent and nobody read, so that the close below
// ends the connection with FIN: closing with unread data would reset it and
// could make the peer lose what was sent just before.
void DrainUnread(int fd) {
  if (!SetBlocking(fd, false)) return;
  char scrap[4096];
  for (int i = 0; i < 256; ++i) {
    ssize_t n = ::recv(fd, scrap, sizeof scrap, 0);
    if (n <= 0 && !(n < 0 && errno == EINTR)) break;
  }
}

int RecvFlags(int flags) {
  int out = 0;
  if (flags & 1) out |= MSG_OOB;
  if (flags & 2) out |= MSG_PEEK;
  return out;
}

}  // namespace

void SetLoopbackOnly(bool on) { g_loopbackOnly = on; }

void InjectSendFailures(int count, int wsaError, int skip) {
  std::lock_guard lock(g_injectLock);
  g_injectCount = count;
  g_injectError = wsaError;
  g_injectSkip = skip;
}

uint64_t SendCallCount() { return g_sendCalls.load(); }
uint64_t PeerEndCount() { return g_peerEnds.load(); }

void AbortConnections() {
  g_aborted = true;
  ShutdownAllSockets();
}

bool ConnectionsAborted() { return g_aborted.load(); }

}  // namespace host::net

using namespace host::net;

SOCKET WS_socket(int af, int type, int protocol) {
  if (!LibraryStarted()) {
    Fail(WSANOTINITIALISED);
    return INVALID_SOCKET;
  }
  if (af != AF_INET) {
    Fail(WSAEAFNOSUPPORT);
    return INVALID_SOCKET;
  }
  if (type != SOCK_STREAM && type != SOCK_DGRAM) {
    Fail(WSAESOCKTNOSUPPORT);
    return INVALID_SOCKET;
  }
  int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    Fail(WsaFromErrno(errno));
    return INVALID_SOCKET;
  }
  return AddSocket(fd);
}

int WS_connect(SOCKET s, const sockaddr* name, int namelen) { return ConnectWithin(s, name, namelen, kConnectLimitMs); }

int host::net::ConnectWithin(SOCKET s, const sockaddr* name, int namelen, int64_t limitMs) {
  if (!LibraryStarted()) return Fail(WSANOTINITIALISED);
  auto entry = FindSocket(s);
  if (!entry) return Fail(WSAENOTSOCK);
  if (name == nullptr || namelen < static_cast<int>(sizeof(sockaddr_in))) return Fail(WSAEFAULT);
  sockaddr_in peer;
  std::memcpy(&peer, name, sizeof peer);
  if (peer.sin_family != AF_INET) return Fail(WSAEAFNOSUPPORT);
  uint32_t addr = ntohl(peer.sin_addr.s_addr);
  // No connection goes to "any" or to the broadcast address (what a text that
  // does not parse turns into), nor to port 0.
  if (addr == INADDR_ANY || addr == INADDR_NONE || peer.sin_port == 0) return Fail(WSAEADDRNOTAVAIL);
  if (g_loopbackOnly && (addr >> 24) != 127) return Fail(WSAENETUNREACH);
  if (g_aborted) return Fail(WSAEINTR);

  int fd = entry->fd;
  if (!SetBlocking(fd, false)) return Fail(WsaFromErrno(errno));
  int result = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
  int err = result == 0 ? 0 : errno;
  if (result != 0 && err == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int ready = PollHostTime(&p, 1, limitMs);
    if (ready == 0) {
      err = ETIMEDOUT;
    } else if (ready < 0) {
      err = errno;
    } else {
      socklen_t len = sizeof err;
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    }
  }
  SetBlocking(fd, true);
  if (err != 0) {
    // A timed-out attempt must not complete later on this socket.
    if (err == ETIMEDOUT) ::shutdown(fd, SHUT_RDWR);
    return Fail(WsaFromErrno(err));
  }
  return 0;
}

int WS_setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
  if (!LibraryStarted()) return Fail(WSANOTINITIALISED);
  auto entry = FindSocket(s);
  if (!entry) return Fail(WSAENOTSOCK);
  if (optval == nullptr || optlen <= 0) return Fail(WSAEFAULT);
  // The platform takes a BOOL option in fewer than four bytes (one byte of 1
  // for TCP_NODELAY); the C library wants an int.
  int widened = 0;
  const void* value = optval;
  socklen_t length = static_cast<socklen_t>(optlen);
  if (optlen < static_cast<int>(sizeof(int))) {
    std::memcpy(&widened, optval, static_cast<size_t>(optlen));
    value = &widened;
    length = sizeof widened;
  }
  if (::setsockopt(entry->fd, level, optname, value, length) != 0) return Fail(WsaFromErrno(errno));
  return 0;
}

int WS_send(SOCKET s, const char* buf, int len, int flags) {
  if (!LibraryStarted()) return Fail(WSANOTINITIALISED);
  auto entry = FindSocket(s);
  if (!entry) return Fail(WSAENOTSOCK);
  if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
  g_sendCalls.fetch_add(1);
  if (g_aborted) return Fail(WSAEINTR);
  if (int injected = TakeInjectedSendError()) return Fail(injected);
  int sendFlags = MSG_NOSIGNAL | ((flags & 1) ? MSG_OOB : 0);
  int done = 0;
  while (done < len) {
    ssize_t n = ::send(entry->fd, buf + done, static_cast<size_t>(len - done), sendFlags);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FailNotingPeerEnd(WsaFromErrno(errno));
    }
    done += static_cast<int>(n);
  }
  return done;
}

int WS_recv(SOCKET s, char* buf, int len, int flags) {
  if (!LibraryStarted()) return Fail(WSANOTINITIALISED);
  auto entry = FindSocket(s);
  if (!entry) return Fail(WSAENOTSOCK);
  if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
  if (g_aborted) return Fail(WSAEINTR);
  for (;;) {
    ssize_t n = ::recv(entry->fd, buf, static_cast<size_t>(len), RecvFlags(flags));
    if (n == 0 && len > 0) g_peerEnds.fetch_add(1);
    if (n >= 0) return static_cast<int>(n);
    if (errno != EINTR) return FailNotingPeerEnd(WsaFromErrno(errno));
  }
}

int WS_shutdown(SOCKET s, int how) {
  if (!LibraryStarted()) return Fail(WSANOTINITIALISED);
  auto entry = FindSocket(s);
  if (!entry) return Fail(WSAENOTSOCK);
  if (how < 0 || how > 2) return Fail(WSAEINVAL);
  if (::shutdown(entry->fd, how) != 0) return Fail(WsaFromErrno(errno));
  return 0;
}

int WS_closesocket(SOCKET s) {
  if (!LibraryStarted()) return Fail(WSANOTINITIALISED);
  auto entry = RemoveSocket(s);
  if (!entry) return Fail(WSAENOTSOCK);
  DrainUnread(entry->fd);
  // Wakes a call blocked on the socket in another thread; the descriptor is
  // closed when the last such call has let go of it.
  ::shutdown(entry->fd, SHUT_RDWR);
  return 0;
}
