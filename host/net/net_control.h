// Test and host controls of the socket layer: the library's start count, a
// fixed name table instead of the system resolver, a loopback-only guard and
// injected send failures. Host code and tests only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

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
// Sends attempted since the process started (counting injected failures).
uint64_t SendCallCount();

// Ends every connection of the process at once, as a user who stops a job
// expects: each open socket is shut down (a blocked connect, send or recv
// returns at once) and from now on every connect, send and recv fails with
// WSAEINTR. There is no way back: the process is ending its work.
void AbortConnections();
bool ConnectionsAborted();

}  // namespace host::net
