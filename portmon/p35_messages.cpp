// The message layer of the printer connection: connect with the printer's
// accept/refuse byte, data messages behind the 12-byte header, the marker wait
// and answer read, the status request and the end-of-connection message.
#include <cstring>

#include "plat/kernel.h"
#include "portmon/p35_connection.h"

namespace portmon {
namespace {

// A printer answers within this window or the read gives up; zero bytes
// before the marker are skipped for at most kMarkerWindowMs.
constexpr long kSelectSeconds = 90;
constexpr long kSelectMicroseconds = 1000;
constexpr DWORD kMarkerWindowMs = 5000;
constexpr DWORD kAnswerWindowMs = 2000;
// Once an answer has begun, a pause this long ends it: the printer sends an
// answer in one go, possibly in several TCP segments.
constexpr DWORD kAnswerGapMs = 200;
// The printer refuses a connection with one non-zero byte right after connect.
constexpr long kRefusalProbeMicroseconds = 1000;
// recv's flag that leaves the bytes in the socket (the platform's MSG_PEEK).
constexpr int kPeekFlag = 0x2;

// One wait for the socket to become readable: 1 ready, 0 timed out, -1 failed.
int WaitReadable(SOCKET s, long seconds, long microseconds) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  timeval limit{seconds, microseconds};
  int ready = select(0, &readable, nullptr, nullptr, &limit);
  if (ready == SOCKET_ERROR) return -1;
  return ready > 0 && FD_ISSET(s, &readable) ? 1 : 0;
}

void TraceWait(const WCHAR* format, DWORD started) {
  WCHAR line[64];
  wsprintfW(line, format, static_cast<int>(GetTickCount() - started));
  OutputDebugStringW(line);
}

BOOL SendHeader(P35Connection* c, const P35Header& header) {
  DWORD words[3] = {t_long(header.Word0), t_long(header.Word1), t_long(header.Word2)};
  return send(c->Socket, reinterpret_cast<const char*>(words), sizeof words, 0) == static_cast<int>(sizeof words);
}

// Takes the address for HostName: lookup for a name, dotted text otherwise.
// Only a four-byte IPv4 address is taken; a text that parses as neither fails
// here, before any connect.
BOOL ResolvePeer(P35Connection* c) {
  unsigned char first = static_cast<unsigned char>(c->HostName[0]);
  bool isName = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  if (isName) {
    hostent* host = gethostbyname(c->HostName);
    if (host == nullptr || host->h_addrtype != AF_INET || host->h_length != 4 || host->h_addr_list == nullptr ||
        host->h_addr_list[0] == nullptr)
      return FALSE;
    std::memcpy(&c->PeerAddress.sin_addr, host->h_addr_list[0], 4);
    return TRUE;
  }
  uint32_t address = inet_addr(c->HostName);
  if (address == INADDR_NONE) return FALSE;
  c->PeerAddress.sin_addr.s_addr = address;
  return TRUE;
}

}  // namespace

DWORD t_long(DWORD value) {
  return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

BOOL p35Open(P35Connection* c) {
  c->ErrorCode = kP35Ok;
  c->Opening = 1;
  WSADATA data;
  WSAStartup(WS_VERSION_1_1, &data);  // every attempt starts the library once

  std::memset(&c->PeerAddress, 0, sizeof c->PeerAddress);
  if (!ResolvePeer(c)) {
    WSACleanup();
    c->ErrorCode = kP35ConnectFailed;
    return FALSE;
  }
  c->PeerAddress.sin_family = AF_INET;
  c->PeerAddress.sin_port = htons(kPrinterTcpPort);

  c->Socket = socket(AF_INET, SOCK_STREAM, 0);
  if (c->Socket == INVALID_SOCKET) {
    WSACleanup();
    c->ErrorCode = kP35SocketFailed;
    return FALSE;
  }
  if (connect(c->Socket, reinterpret_cast<const sockaddr*>(&c->PeerAddress), sizeof c->PeerAddress) ==
      SOCKET_ERROR) {
    closesocket(c->Socket);
    WSACleanup();
    c->ErrorCode = kP35ConnectFailed;
    return FALSE;
  }
  // Headers and the language monitor's two-byte commands must leave at once.
  const char noDelay = 1;
  setsockopt(c->Socket, IPPROTO_TCP, TCP_NODELAY, &noDelay, 1);

  char verdict = 0;
  if (WaitReadable(c->Socket, 0, kRefusalProbeMicroseconds) == 1 && recv(c->Socket, &verdict, 1, 0) == 1 &&
      verdict != 0) {
    c->ErrorCode = kP35Refused;
    closesocket(c->Socket);
    WSACleanup();
  } else {
    c->Connected = 1;
  }
  c->Opening = 0;
  return c->ErrorCode == kP35Ok;
}

void p35Close(P35Connection* c) {
  c->ErrorCode = kP35Closing;
  if (!c->Connected) return;
  SendHeader(c, kEndOfConnectionHeader);
  if (closesocket(c->Socket) == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
    Sleep(300);
    closesocket(c->Socket);
  }
  WSACleanup();
  c->Connected = 0;
  c->ErrorCode = kP35Ok;
}

BOOL p35Write(const BYTE* data, DWORD count, P35Connection* c) {
  c->ErrorCode = kP35Ok;
  if (!c->Connected) {
    c->ErrorCode = kP35SendFailed;
    return FALSE;
  }
  DWORD done = 0;
  while (done < count) {
    DWORD n = count - done < kMaxDataMessage ? count - done : kMaxDataMessage;
    bool sent = SendHeader(c, P35Header{0, 0, n}) &&
                send(c->Socket, reinterpret_cast<const char*>(data + done), static_cast<int>(n), 0) ==
                    static_cast<int>(n);
    if (!sent) {
      c->SocketError = static_cast<DWORD>(WSAGetLastError());
      c->ErrorCode = kP35SendFailed;
      return FALSE;
    }
    done += n;
  }
  return TRUE;
}

BOOL p35Read(BYTE* buffer, DWORD size, P35Connection* c, DWORD* received) {
  *received = 0;
  c->ErrorCode = kP35Ok;
  // A closed connection has no socket to wait on: fail at once.
  if (!c->Connected) return FALSE;

  DWORD started = GetTickCount();
  for (;;) {
    DWORD waitStart = GetTickCount();
    int ready = WaitReadable(c->Socket, kSelectSeconds, kSelectMicroseconds);
    TraceWait(u"select time %d\n", waitStart);
    if (ready < 0) return FALSE;
    if (ready == 1) {
      char byte = 0;
      // Nothing to receive on a readable socket: the printer closed it.
      if (recv(c->Socket, &byte, 1, 0) != 1) return FALSE;
      if (byte != 0) break;
    }
    if (GetTickCount() - started >= kMarkerWindowMs) return FALSE;
  }

  started = GetTickCount();
  DWORD total = 0;
  while (total < size) {
    DWORD waitStart = GetTickCount();
    int ready = total == 0 ? WaitReadable(c->Socket, kSelectSeconds, kSelectMicroseconds)
                           : WaitReadable(c->Socket, 0, static_cast<long>(kAnswerGapMs) * 1000);
    TraceWait(u"select2 time %d\n", waitStart);
    if (ready < 0) break;
    if (ready == 1) {
      int n = recv(c->Socket, reinterpret_cast<char*>(buffer + total), static_cast<int>(size - total), 0);
      if (n <= 0) break;  // closed or failed: what arrived is the answer
      total += static_cast<DWORD>(n);
      continue;
    }
    if (total > 0) break;  // the printer paused: the answer is complete
    if (GetTickCount() - started >= kAnswerWindowMs) return FALSE;
  }
  *received = total;
  return total > 0 || size == 0;
}

BOOL p35PeerClosed(P35Connection* c) {
  if (!c->Connected) return FALSE;
  if (WaitReadable(c->Socket, 0, 0) != 1) return FALSE;
  // Bytes still waiting (a late answer) leave the connection as it is; only
  // its end, orderly or by reset, is looked for, and nothing is taken.
  char byte = 0;
  return recv(c->Socket, &byte, 1, kPeekFlag) <= 0 ? TRUE : FALSE;
}

BOOL p35GetPrinterData(BYTE* buffer, DWORD size, P35Connection* c, DWORD firstWord, DWORD* received) {
  *received = 0;
  c->ErrorCode = kP35Ok;
  if (!c->Connected) return FALSE;
  if (!SendHeader(c, P35Header{firstWord, 1, 0})) {
    c->ErrorCode = kP35SendFailed;
    return FALSE;
  }
  return p35Read(buffer, size, c, received);
}

}  // namespace portmon
