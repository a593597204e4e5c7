// WSAStartup / WSACleanup and the error code of the calling thread.
#define Q7_WINSOCK_IMPLEMENTATION 1
#include <atomic>
#include <cstring>

#include "net/net_control.h"
#include "net/net_common.h"
#include "net/socket_table.h"
#include "plat/errors.h"
#include "plat/winsock.h"

namespace host::net {
namespace {
// Counts successful WSAStartup calls that no WSACleanup has matched yet; the library counts as
// started while the number is above zero. The error code has no store of its own here: it is the
// thread's GetLastError value.
std::atomic<int> g_startups{0};
}

int StartupCount() { return g_startups.load(); }
size_t SocketCount() { return OpenSocketCount(); }
bool LibraryStarted() { return g_startups.load() > 0; }

}  // namespace host::net

int WS_WSAStartup(WORD versionRequested, WSADATA* data) {
  // Versions below 1.1 are not offered; a higher request gets 1.1.
  BYTE major = versionRequested & 0xFF;
  // The major version is the low byte: 0x0001 asks for 1.0 and is refused, 0x0202 asks for 2.2 and
  // gets 1.1.
  BYTE minor = versionRequested >> 8;
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  if (data == nullptr) return WSAEFAULT;
  std::memset(data, 0, sizeof(*data));
  data->wVersion = WS_VERSION_1_1;
  data->wHighVersion = WS_VERSION_1_1;
  std::strcpy(data->szDescription, "Host Windows Sockets 1.1");
  std::strcpy(data->szSystemStatus, "Running");
  data->iMaxSockets = 32767;
  data->iMaxUdpDg = 65467;
  host::net::g_startups.fetch_add(1);
  return 0;
}

int WS_WSACleanup() {
  int n = host::net::g_startups.load();
  // A failed exchange reloads n, so concurrent cleanups cannot take the count below zero. After a
  // successful one n still holds the old, positive value, which the next test relies on.
  while (n > 0 && !host::net::g_startups.compare_exchange_weak(n, n - 1)) {
  }
  if (n <= 0) return host::net::Fail(WSANOTINITIALISED);
  return 0;
}

int WS_WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WS_WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }
