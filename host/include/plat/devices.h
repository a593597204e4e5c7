// DOS device names and communication devices. A DOS device name ("COM3",
// "LPT1", "NONSPOOLED_LPT1") stands for a target path; CreateFileW opens it
// as "\\.\NAME". The host keeps its device names in its root, so every
// process of the host sees the same ones; a target is a path of this system
// ("/dev/ttyS0", a pseudo-terminal, a file) or a platform name the host
// cannot open ("\Device\NamedPipe\Spooler\LPT1"). A COM device behind a
// terminal line is configured through its line settings.
#pragma once

#include "plat/kernel.h"

constexpr DWORD DDD_RAW_TARGET_PATH = 0x00000001;
constexpr DWORD DDD_REMOVE_DEFINITION = 0x00000002;
constexpr DWORD DDD_EXACT_MATCH_ON_REMOVE = 0x00000004;
constexpr DWORD DDD_NO_BROADCAST_SYSTEM = 0x00000008;

// The targets of a device name, newest first, each terminated, the list ending
// with a second terminator (a NULL name lists the names); the units stored.
// 0 with ERROR_FILE_NOT_FOUND for a name that is not defined, with
// ERROR_INSUFFICIENT_BUFFER when the list does not fit.
Q7_PLATFORM_API DWORD QueryDosDeviceW(LPCWSTR deviceName, LPWSTR targetPath, DWORD maxUnits);
// Defines a name in front of its earlier targets (without DDD_RAW_TARGET_PATH
// the target is a platform path and is stored as "\??\" + path). With
// DDD_REMOVE_DEFINITION: removes the newest target (no target given), or the
// first target that equals (DDD_EXACT_MATCH_ON_REMOVE) or begins with the one
// given; a name without targets is gone. A name is 1 to 255 characters without
// '\' or ':'; ERROR_INVALID_PARAMETER otherwise, ERROR_FILE_NOT_FOUND when
// there is nothing to remove.
Q7_PLATFORM_API BOOL DefineDosDeviceW(DWORD flags, LPCWSTR deviceName, LPCWSTR targetPath);

constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;

// The line settings of a communication device.
constexpr BYTE NOPARITY = 0;
constexpr BYTE ODDPARITY = 1;
constexpr BYTE EVENPARITY = 2;
constexpr BYTE MARKPARITY = 3;
constexpr BYTE SPACEPARITY = 4;
constexpr BYTE ONESTOPBIT = 0;
constexpr BYTE ONE5STOPBITS = 1;
constexpr BYTE TWOSTOPBITS = 2;
constexpr DWORD DTR_CONTROL_DISABLE = 0;
constexpr DWORD DTR_CONTROL_ENABLE = 1;
constexpr DWORD DTR_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_DISABLE = 0;
constexpr DWORD RTS_CONTROL_ENABLE = 1;
constexpr DWORD RTS_CONTROL_HANDSHAKE = 2;
constexpr DWORD RTS_CONTROL_TOGGLE = 3;

struct DCB {
  DWORD DCBlength;
  DWORD BaudRate;
  DWORD fBinary : 1;
  DWORD fParity : 1;
  DWORD fOutxCtsFlow : 1;
  DWORD fOutxDsrFlow : 1;
  DWORD fDtrControl : 2;
  DWORD fDsrSensitivity : 1;
  DWORD fTXContinueOnXoff : 1;
  DWORD fOutX : 1;
  DWORD fInX : 1;
  DWORD fErrorChar : 1;
  DWORD fNull : 1;
  DWORD fRtsControl : 2;
  DWORD fAbortOnError : 1;
  DWORD fDummy2 : 17;
  WORD wReserved;
  WORD XonLim;
  WORD XoffLim;
  BYTE ByteSize;
  BYTE Parity;
  BYTE StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  WORD wReserved1;
};
using LPDCB = DCB*;
static_assert(sizeof(DCB) == 28);

// Milliseconds; a write may take WriteTotalTimeoutMultiplier per byte plus
// WriteTotalTimeoutConstant.
struct COMMTIMEOUTS {
  DWORD ReadIntervalTimeout;
  DWORD ReadTotalTimeoutMultiplier;
  DWORD ReadTotalTimeoutConstant;
  DWORD WriteTotalTimeoutMultiplier;
  DWORD WriteTotalTimeoutConstant;
};
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;

// The settings of a device opened through a DOS device name whose target is a
// terminal line; ERROR_INVALID_FUNCTION for any other handle.
Q7_PLATFORM_API BOOL GetCommState(HANDLE file, LPDCB dcb);
// ERROR_INVALID_PARAMETER for a speed, size, parity or stop setting the line
// cannot take (nothing is changed then).
Q7_PLATFORM_API BOOL SetCommState(HANDLE file, LPDCB dcb);
// The time-outs of any device opened through a DOS device name (a line, a
// character device or a file behind the name), kept with its handle;
// ERROR_INVALID_FUNCTION for a handle opened by a file name.
Q7_PLATFORM_API BOOL GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);
Q7_PLATFORM_API BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts);
// Applies a mode text to a DCB: "9600,n,8,1[,x|p]" (an optional "COMn:"
// before it) or "baud=9600 parity=n data=8 stop=1 xon=on octs=off dtr=on
// rts=hs ...". FALSE with ERROR_INVALID_PARAMETER, and the DCB untouched,
// for an empty or malformed text.
Q7_PLATFORM_API BOOL BuildCommDCBW(LPCWSTR definition, LPDCB dcb);
