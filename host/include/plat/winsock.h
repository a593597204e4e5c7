// Windows Sockets 1.1 as the package sees it: SOCKET handles, the socket calls
// with their Windows semantics (select ignores its first argument, errors come
// from WSAGetLastError) and the WSA error codes. IPv4 only.
#pragma once

// The C library declares select, socket, connect, send, recv, gethostbyname,
// inet_addr and fd_set under the same names with other meanings. Its headers
// are taken in first, so that their include guards are set; the platform names
// are then mapped onto the host's own functions (WS_*) for everything that
// includes this header later. Host code that implements them defines
// Q7_WINSOCK_IMPLEMENTATION to see only the WS_* names. The address records
// (sockaddr, sockaddr_in, in_addr, hostent, timeval) are the C library's: their
// fields have the platform's names and sockaddr_in has its 16-byte layout.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/types.h>

#include "plat/types.h"

using u_char = unsigned char;
using u_short = unsigned short;
using u_int = unsigned int;

// A socket is a handle of its own, never a C library descriptor, so a stale or
// foreign value is refused (WSAENOTSOCK) instead of reaching some other file.
using SOCKET = uintptr_t;
constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};
constexpr int SOCKET_ERROR = -1;

using SOCKADDR = sockaddr;
using PSOCKADDR = sockaddr*;
using LPSOCKADDR = sockaddr*;
using SOCKADDR_IN = sockaddr_in;
using PSOCKADDR_IN = sockaddr_in*;
using LPSOCKADDR_IN = sockaddr_in*;
using IN_ADDR = in_addr;
using HOSTENT = hostent;
using PHOSTENT = hostent*;
using LPHOSTENT = hostent*;
using TIMEVAL = timeval;
static_assert(sizeof(sockaddr_in) == 16);

// The platform's set of sockets for select: a count and an array, not a bitmap.
constexpr u_int WS_FD_SETSIZE = 64;
struct WS_fd_set {
  u_int fd_count;
  SOCKET fd_array[WS_FD_SETSIZE];
};

constexpr WORD WS_VERSION_1_1 = 0x0101;
constexpr int WSADESCRIPTION_LEN = 256;
constexpr int WSASYS_STATUS_LEN = 128;
struct WSADATA {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
using LPWSADATA = WSADATA*;

// Windows Sockets error codes (WSAGetLastError).
constexpr int WSABASEERR = 10000;
constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

// The library's start and end: every socket call between them; the counts pair up.
Q7_PLATFORM_API int WS_WSAStartup(WORD versionRequested, WSADATA* data);
Q7_PLATFORM_API int WS_WSACleanup();
Q7_PLATFORM_API int WS_WSAGetLastError();
Q7_PLATFORM_API void WS_WSASetLastError(int error);

Q7_PLATFORM_API SOCKET WS_socket(int af, int type, int protocol);
// Blocking connect, bounded like the platform's own (about 21 s of host time).
Q7_PLATFORM_API int WS_connect(SOCKET s, const sockaddr* name, int namelen);
Q7_PLATFORM_API int WS_setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
// Sends the whole buffer on a blocking socket (short sends are continued);
// a peer that went away gives SOCKET_ERROR, never a signal.
Q7_PLATFORM_API int WS_send(SOCKET s, const char* buf, int len, int flags);
// One receive of up to len bytes; 0 when the peer closed the connection.
Q7_PLATFORM_API int WS_recv(SOCKET s, char* buf, int len, int flags);
// nfds is ignored; the sets hold sockets and come back holding the ready ones;
// a null timeout waits without end; the time-out runs on the host's clock.
Q7_PLATFORM_API int WS_select(int nfds, WS_fd_set* readfds, WS_fd_set* writefds, WS_fd_set* exceptfds,
                              const timeval* timeout);
Q7_PLATFORM_API int WS_shutdown(SOCKET s, int how);
Q7_PLATFORM_API int WS_closesocket(SOCKET s);
// IPv4 only: an entry whose h_length is 4 and whose first address is in h_addr_list[0].
// The entry belongs to the calling thread until its next lookup.
Q7_PLATFORM_API hostent* WS_gethostbyname(const char* name);
// Dotted IPv4 text ("a.b.c.d", also the platform's short forms "a.b.c", "a.b",
// "a" and octal or hex parts) in network order; INADDR_NONE when it does not parse.
Q7_PLATFORM_API uint32_t WS_inet_addr(const char* cp);
// Helper of the FD_ISSET macro, as on the platform.
Q7_PLATFORM_API int WS_FDIsSet(SOCKET s, WS_fd_set* set);

#if !defined(Q7_WINSOCK_IMPLEMENTATION)

#undef FD_SETSIZE
#undef FD_SET
#undef FD_CLR
#undef FD_ZERO
#undef FD_ISSET
#define FD_SETSIZE WS_FD_SETSIZE
#define fd_set WS_fd_set

inline void WS_FdSetAdd(SOCKET s, WS_fd_set* set) {
  for (u_int i = 0; i < set->fd_count; ++i)
    if (set->fd_array[i] == s) return;
  if (set->fd_count < WS_FD_SETSIZE) set->fd_array[set->fd_count++] = s;
}
inline void WS_FdSetRemove(SOCKET s, WS_fd_set* set) {
  for (u_int i = 0; i < set->fd_count; ++i) {
    if (set->fd_array[i] != s) continue;
    for (; i + 1 < set->fd_count; ++i) set->fd_array[i] = set->fd_array[i + 1];
    --set->fd_count;
    return;
  }
}
#define FD_ZERO(set) (((WS_fd_set*)(set))->fd_count = 0)
#define FD_SET(s, set) WS_FdSetAdd((SOCKET)(s), (WS_fd_set*)(set))
#define FD_CLR(s, set) WS_FdSetRemove((SOCKET)(s), (WS_fd_set*)(set))
#define FD_ISSET(s, set) WS_FDIsSet((SOCKET)(s), (WS_fd_set*)(set))

#define WSAStartup(v, d) WS_WSAStartup(v, d)
#define WSACleanup() WS_WSACleanup()
#define WSAGetLastError() WS_WSAGetLastError()
#define WSASetLastError(e) WS_WSASetLastError(e)
#define socket(af, type, protocol) WS_socket(af, type, protocol)
#define connect(s, name, namelen) WS_connect(s, name, namelen)
#define setsockopt(s, level, name, val, len) WS_setsockopt(s, level, name, val, len)
#define send(s, buf, len, flags) WS_send(s, buf, len, flags)
#define recv(s, buf, len, flags) WS_recv(s, buf, len, flags)
#define select(n, r, w, e, t) WS_select(n, r, w, e, t)
#define shutdown(s, how) WS_shutdown(s, how)
#define closesocket(s) WS_closesocket(s)
#define gethostbyname(name) WS_gethostbyname(name)
#define inet_addr(cp) WS_inet_addr(cp)

#endif
