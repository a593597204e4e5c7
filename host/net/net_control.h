// Test and host controls of the socket layer: the library's start count, a
// fixed name table instead of the system resolver, a loopback-only guard and
// injected send failures. Host code and tests only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct sockaddr;

namespace host::net {

// WSAStartup calls not yet matched by WSACleanup.
int StartupCount();
// Open SOCKET handles.
size_t SocketCount();

// Name lookups answer from this table only (names compare without case); an
// empty table gives the system resolver back. Addresses in host byte order.
void SetHostTable(const std::map<std::string, uint32_t>& names);
void ClearHostTable();

// When set, connect refuses every address outside 127.0.0.0/8 with
// WSAENETUNREACH, so a test can never reach another machine.
void SetLoopbackOnly(bool on);

// The next `count` sends fail with `wsaError` (after `skip` sends succeed).
void InjectSendFailures(int count, int wsaError, int skip = 0);
// connect with its own bound (host milliseconds) instead of the platform's
// 21 s, for host code that only asks whether a printer answers at all.
// `s` is a SOCKET (this header leaves the platform's socket names out).
int ConnectWithin(uintptr_t s, const sockaddr* name, int namelen, int64_t limitMs);

// Sends attempted since the process started (counting injected failures).
uint64_t SendCallCount();
// Times a peer was seen ending a connection since the process started: a
// receive that found the connection closed, or a send or receive that found
// it reset. The command line tells a dropped connection by it.
uint64_t PeerEndCount();

// Ends every connection of the process at once, as a user who stops a job
// expects: each open socket is shut down (a blocked connect, send or recv
// returns at once) and from now on every connect, send and recv fails with
// WSAEINTR. There is no way back: the process is ending its work.
void AbortConnections();
bool ConnectionsAborted();

}  // namespace host::net
