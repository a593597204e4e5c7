// The connection record of a port: at most one TCP connection to the printer's
// port 35, the 12-byte message header, and the transport's operations on it.
#pragma once

#include "plat/kernel.h"
#include "plat/types.h"
#include "plat/winsock.h"

namespace portmon {

constexpr u_short kPrinterTcpPort = 35;
constexpr DWORD kMaxDataMessage = 65536;  // data bytes behind one header
constexpr DWORD kIdleCloseMs = 10000;

// Outcome of the last transport operation (only 0 means anything to callers).
enum P35Error : LONG {
  kP35Ok = 0,
  kP35SocketFailed = -1,
  kP35SendFailed = -2,
  kP35Closing = -4,
  kP35Refused = -20,
  kP35ConnectFailed = -21,
};

struct P35Connection {
  char HostName[128];  // the printer address in the ANSI code page, at most 127 bytes
  DWORD Connected;     // 1 while an accepted connection is up
  DWORD Opening;       // 1 from the start of a connect until accepted or refused
  sockaddr_in PeerAddress;
  SOCKET Socket;
  LONG ErrorCode;      // a P35Error
  DWORD SocketError;   // WSAGetLastError() of the last failed send of job data
  UINT IdleTimer;      // the pending idle-close timer, 0 when none
  // Serialises data, status requests, connect and close on this connection,
  // and the idle close with all of them (the idle close only tries it).
  CRITICAL_SECTION Lock;
};

// The three words of a message header, each sent most significant byte first.
struct P35Header {
  DWORD Word0;
  DWORD Word1;
  DWORD Word2;
};
static_assert(sizeof(P35Header) == 12);
constexpr P35Header kStatusRequestHeader{1, 1, 0};
constexpr P35Header kEndOfConnectionHeader{0, 0xFFFFFFFF, 0};

// ---- p35_messages.cpp: the message layer (callers hold the connection's lock) ----
// The value with its bytes in network (big-endian) order.
DWORD t_long(DWORD value);
BOOL p35Open(P35Connection* connection);
void p35Close(P35Connection* connection);
BOOL p35Write(const BYTE* data, DWORD count, P35Connection* connection);
// Waits for the marker, then collects the answer up to `size` bytes.
BOOL p35Read(BYTE* buffer, DWORD size, P35Connection* connection, DWORD* received);
BOOL p35GetPrinterData(BYTE* buffer, DWORD size, P35Connection* connection, DWORD firstWord, DWORD* received);
// TRUE when the connection is up on this side but the printer has ended it
// (its close or reset has arrived and nothing is left to read): a message
// sent now would be taken by the kernel and lost.
BOOL p35PeerClosed(P35Connection* connection);

// ---- port_transport.cpp: the port level, used by the job entry points ----
P35Connection* Create_Port();
// Stops the timer, ends the connection and releases the record.
void Delete_Port(P35Connection* connection);
BOOL Open_Port(P35Connection* connection, LPCWSTR address);
void Close_Port(P35Connection* connection);
BOOL Write_Port(P35Connection* connection, const BYTE* data, DWORD count);
BOOL Read_Port(P35Connection* connection, BYTE* buffer, DWORD size, DWORD* received);
BOOL GetDataFrom_Port(P35Connection* connection, DWORD controlCode, LPWSTR valueName, LPWSTR inBuffer,
                      DWORD inSize, LPWSTR outBuffer, DWORD outSize, LPDWORD returned);
BOOL IsOpen(P35Connection* connection);
BOOL IsOpenError(P35Connection* connection);
// TRUE when the connection is up and was made to `address` (a connection made
// before the port's address changed leads to the old printer).
BOOL IsOpenTo(P35Connection* connection, LPCWSTR address);
// p35PeerClosed under the connection's lock.
BOOL IsEndedByPrinter(P35Connection* connection);
DWORD GetSockError(P35Connection* connection);
// Closes an idle connection now (an address change): FALSE when it is busy.
BOOL CloseIfIdle(P35Connection* connection);

// ---- idle_timer.cpp: the idle close ----
UINT StartTimer(P35Connection* connection);
void StopTimer(P35Connection* connection);
void MyTimer(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1, DWORD_PTR reserved2);

// Control code of GetPrinterDataFromPort that asks the printer for its status.
constexpr DWORD kStatusControlCode = 1;

}  // namespace portmon
