// Shared pieces of the socket layer: errno and resolver codes as Windows
// Sockets error codes, the thread's error, and whether the library is started.
#pragma once

namespace host::net {

int WsaFromErrno(int err);
// Sets the thread's last error (WSAGetLastError) and gives SOCKET_ERROR.
int Fail(int wsaError);
// True between a WSAStartup and its WSACleanup (calls need it, as on the platform).
bool LibraryStarted();

}  // namespace host::net
