// The port records of the monitor (one IniPort per network port), the list
// they live in, the monitor's critical section and its module state.
#pragma once

#include <string>

#include "plat/kernel.h"
#include "plat/types.h"
#include "portmon/p35_connection.h"

namespace portmon {

constexpr DWORD kIniPortSignature = 0x5450;

// Flags of IniPort.
constexpr DWORD kPortDeviceOpen = 0x1;
constexpr DWORD kPortDeviceHeld = 0x2;
constexpr DWORD kPortJobInProgress = 0x8;

// Longest port name and printer address taken (they are registry key names).
constexpr size_t kMaxPortText = 255;

struct IniPort {
  DWORD Signature;  // kIniPortSignature, written at creation
  DWORD Size;       // allocated bytes, the inline name included
  IniPort* Next;
  LPWSTR Name;      // points at the name text stored behind the record
  LPWSTR Address;   // separately allocated copy
  P35Connection* Connection;  // none until the first OpenPort
  HANDLE DeviceHandle;        // INVALID_HANDLE_VALUE when no device is open
  DWORD Flags;
  LPWSTR PrinterName;  // the current job's
  LPWSTR DeviceTarget;
  HANDLE PrinterHandle;  // the current job's
  DWORD JobId;           // the current job's
  HANDLE JobEvent;       // signalled while no job is in progress on the port
  // Handles given out by OpenPort and not yet closed; a record removed from the
  // list by DeletePort is released when the last of them is closed.
  DWORD OpenCount;
  BOOL Removed;
};

// Module state.
extern HMODULE hInst;
extern CRITICAL_SECTION SpoolerSection;
constexpr DWORD kRegPathUnits = 256;
extern WCHAR RegPathRoot[kRegPathUnits];
extern IniPort* pIniFirstPort;
// Guards what the job entry points read outside SpoolerSection (a record's
// Address, OpenCount and Removed, the spooler library's entry): held briefly,
// never while waiting, so a write never waits for a StartDocPort.
extern CRITICAL_SECTION PortStateSection;

void EnterSplSem();
void LeaveSplSem();
// Holds a critical section for a scope (SpoolerSection by default).
class SplSemLock {
 public:
  explicit SplSemLock(CRITICAL_SECTION* section = &SpoolerSection) : section_(section) {
    EnterCriticalSection(section_);
  }
  ~SplSemLock() { LeaveCriticalSection(section_); }
  SplSemLock(const SplSemLock&) = delete;
  SplSemLock& operator=(const SplSemLock&) = delete;

 private:
  CRITICAL_SECTION* section_;
};

// A copy of the port's current address, taken under PortStateSection.
std::u16string PortAddress(const IniPort* port);

// Zero-filled process memory; AllocSplStr copies a text (none gives none).
LPVOID AllocSplMem(size_t size);
void FreeSplMem(LPVOID memory);
LPWSTR AllocSplStr(LPCWSTR text);
void FreeSplStr(LPWSTR text);

// A port name or address the monitor takes: 1 to 255 characters, no
// backslash (a registry key name may hold none).
bool IsValidPortText(LPCWSTR text);

// Callers of these hold SpoolerSection.
IniPort* FindIniKey(LPCWSTR name);
IniPort* CreatePortEntry(LPCWSTR name, LPCWSTR address);
BOOL DeletePortEntry(LPCWSTR name);
// Releases a record that is no longer in the list (and not open).
void FreePortRecord(IniPort* port);
// Releases every record (the module is being unloaded).
void ReleaseAllPorts();
// Replaces a record's address.
BOOL SetPortAddress(IniPort* port, LPCWSTR address);

}  // namespace portmon
