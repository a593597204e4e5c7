// The monitor's object for one opened port, and the module's list of them.
// A port object is one zero-filled block: the fields below, then the port
// name's characters; the spooler's port handle is its address.
#pragma once

#include <cstddef>

#include "plat/monitor.h"
#include "plat/types.h"

constexpr DWORD kPortObjSignature = 0x8940;
constexpr DWORD kPortFlagJobOpen = 0x2;  // a job is open on the port
constexpr size_t kPrinterNameUnits = 512;
constexpr size_t kDocumentNameUnits = 256;

// How the printer's status is asked for, decided from the port's name.
enum PortKind : WORD {
  kPortKindNone = 0,    // before the first job: no query
  kPortKindSerial = 1,  // COM: ENQ through write and read
  kPortKindParallel = 2,  // LPT: ENQ through write and read
  kPortKindNetwork = 3,   // the TCP ports below: status request, control code 1
  kPortKindUsb = 4,       // USB printing-class vendor request
};

struct PortObj {
  DWORD Signature;
  DWORD Size;
  PortObj* Next;
  DWORD Flags;
  LPWSTR PortName;
  MONITOR PortMonitor;
  HANDLE PortHandle;
  WCHAR PrinterName[kPrinterNameUnits];
  WCHAR DocumentName[kDocumentNameUnits];
  DWORD JobId;
  HANDLE PrinterHandle;
  HANDLE IoEvent;
  DWORD EndDocDelay;
  DWORD PollInterval;
  HANDLE StatusMutex;
  WORD PortKind;
  DWORD JobStarting;
  HANDLE StatusMapping;    // the port's "_MAP" mapping, from its first publication on
  DWORD StartGateLimit;    // longest start gate, milliseconds
  DWORD EndPollLimit;      // longest end poll, milliseconds
  // the port name's characters and terminator follow
};
static_assert(offsetof(PortObj, Signature) == 0, "entry points test the first word");

PortKind PortKindFromName(const WCHAR* portName);

// ---- The list of port objects (guarded by the module's section) ----
PortObj** CfcCreatePortObjList(DWORD reserved);
BOOL CfcDeletePortObjList();
BOOL CfcGetPortObjListTop(PortObj** top);
PortObj* RtcAllocPortObj(DWORD kind, const WCHAR* portName, const MONITOR* portMonitor);
PortObj* CfcAllocPortObj(DWORD kind, const WCHAR* portName, const MONITOR* portMonitor);
BOOL RtcFreePortObj(PortObj* port);
BOOL RtcEntryPortObjList(PortObj* port);
// Appends the object unless one of the same name (ignoring case) is listed,
// as one step under the section, so two concurrent opens cannot both win.
BOOL RtcEntryPortObjListUnique(PortObj* port);
BOOL RtcRemovePortObjList(PortObj* port);
PortObj* RtcFindPortObjList(const WCHAR* portName);

// A handle as the spooler passes it: a port object when not NULL and its first
// word is the signature.
PortObj* PortFromHandle(HANDLE handle);
