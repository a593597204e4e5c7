// The port-level transport that the job entry points call: one connection
// record per port, every operation under the connection's own lock.
#include <cstdlib>
#include <cstring>
#include <new>

#include "plat/kernel.h"
#include "portmon/ansi_text.h"
#include "portmon/p35_connection.h"

namespace portmon {
namespace {

class ConnectionLock {
 public:
  explicit ConnectionLock(P35Connection* c) : c_(c) { EnterCriticalSection(&c_->Lock); }
  ~ConnectionLock() { LeaveCriticalSection(&c_->Lock); }
  ConnectionLock(const ConnectionLock&) = delete;
  ConnectionLock& operator=(const ConnectionLock&) = delete;

 private:
  P35Connection* c_;
};

}  // namespace

P35Connection* Create_Port() {
  auto* c = static_cast<P35Connection*>(std::calloc(1, sizeof(P35Connection)));
  if (c == nullptr) return nullptr;
  c->Socket = INVALID_SOCKET;
  InitializeCriticalSection(&c->Lock);
  return c;
}

void Delete_Port(P35Connection* c) {
  if (c == nullptr) return;
  StopTimer(c);
  {
    // Also waits for an idle close that is running on the timer's thread.
    ConnectionLock lock(c);
    p35Close(c);
  }
  DeleteCriticalSection(&c->Lock);
  std::free(c);
}

BOOL Open_Port(P35Connection* c, LPCWSTR address) {
  ConnectionLock lock(c);
  AnsiPrefix(address, c->HostName, sizeof c->HostName);
  return p35Open(c);
}

void Close_Port(P35Connection* c) {
  ConnectionLock lock(c);
  p35Close(c);
}

BOOL Write_Port(P35Connection* c, const BYTE* data, DWORD count) {
  ConnectionLock lock(c);
  if (p35Write(data, count, c)) return TRUE;
  // A failed send leaves the stream in an unknown state: end it, so that the
  // next write connects again. SocketError keeps the failed send's code.
  DWORD socketError = c->SocketError;
  p35Close(c);
  c->SocketError = socketError;
  return FALSE;
}

BOOL Read_Port(P35Connection* c, BYTE* buffer, DWORD size, DWORD* received) {
  ConnectionLock lock(c);
  return p35Read(buffer, size, c, received);
}

BOOL GetDataFrom_Port(P35Connection* c, DWORD controlCode, LPWSTR /*valueName*/, LPWSTR /*inBuffer*/,
                      DWORD /*inSize*/, LPWSTR outBuffer, DWORD outSize, LPDWORD returned) {
  if (controlCode != kStatusControlCode) return FALSE;
  DWORD received = 0;
  BOOL ok = FALSE;
  if (outBuffer != nullptr || outSize == 0) {
    ConnectionLock lock(c);
    ok = p35GetPrinterData(reinterpret_cast<BYTE*>(outBuffer), outSize, c, 1, &received);
  }
  if (returned != nullptr) *returned = ok ? received : 0;
  return ok;
}

BOOL IsOpen(P35Connection* c) {
  ConnectionLock lock(c);
  return c->Connected != 0;
}

BOOL IsOpenError(P35Connection* c) {
  ConnectionLock lock(c);
  return c->Opening != 0;
}

BOOL IsOpenTo(P35Connection* c, LPCWSTR address) {
  ConnectionLock lock(c);
  if (!c->Connected) return FALSE;
  char host[sizeof c->HostName];
  AnsiPrefix(address, host, sizeof host);
  return std::strcmp(host, c->HostName) == 0;
}

BOOL IsEndedByPrinter(P35Connection* c) {
  ConnectionLock lock(c);
  return p35PeerClosed(c);
}

DWORD GetSockError(P35Connection* c) {
  ConnectionLock lock(c);
  return c->SocketError;
}

BOOL CloseIfIdle(P35Connection* c) {
  if (!TryEnterCriticalSection(&c->Lock)) return FALSE;
  p35Close(c);
  LeaveCriticalSection(&c->Lock);
  return TRUE;
}

}  // namespace portmon
