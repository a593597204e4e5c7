// The list of port records: creation, lookup by name without regard to case,
// removal, and the monitor's module state.
#include <cstdlib>
#include <cstring>

#include "plat/kernel.h"
#include "portmon/ini_port.h"

#include "portmon/dos_device_port.h"

namespace portmon {

HMODULE hInst = nullptr;
CRITICAL_SECTION SpoolerSection;
WCHAR RegPathRoot[kRegPathUnits];
// Head of a singly linked list in order of creation. The functions below take no lock to walk or
// change it, so callers must keep them from overlapping.
IniPort* pIniFirstPort = nullptr;
CRITICAL_SECTION PortStateSection;

void EnterSplSem() { EnterCriticalSection(&SpoolerSection); }
void LeaveSplSem() { LeaveCriticalSection(&SpoolerSection); }

// The zero fill matters: CreatePortEntry sets only some fields and relies on the others starting
// as null or 0.
LPVOID AllocSplMem(size_t size) { return std::calloc(1, size); }
void FreeSplMem(LPVOID memory) { std::free(memory); }

LPWSTR AllocSplStr(LPCWSTR text) {
  if (text == nullptr) return nullptr;
  size_t units = static_cast<size_t>(lstrlenW(text)) + 1;
  auto* copy = static_cast<LPWSTR>(AllocSplMem(units * sizeof(WCHAR)));
  if (copy != nullptr) std::memcpy(copy, text, units * sizeof(WCHAR));
  return copy;
}

void FreeSplStr(LPWSTR text) { FreeSplMem(text); }

// Exactly kMaxPortText characters still pass; the loop fails on finding one more. A backslash
// would split a registry path into two keys.
bool IsValidPortText(LPCWSTR text) {
  if (text == nullptr || text[0] == 0) return false;
  size_t length = 0;
  for (; text[length] != 0; ++length)
    if (text[length] == u'\\' || length >= kMaxPortText) return false;
  return true;
}

IniPort* FindIniKey(LPCWSTR name) {
  if (name == nullptr) return nullptr;
  for (IniPort* port = pIniFirstPort; port != nullptr; port = port->Next)
    if (lstrcmpiW(port->Name, name) == 0) return port;
  return nullptr;
}

// The name sits in the same block, right behind the record, and is freed with it. The address has
// its own block so that SetPortAddress can swap it. Duplicate names are not looked for here.
IniPort* CreatePortEntry(LPCWSTR name, LPCWSTR address) {
  size_t nameUnits = static_cast<size_t>(lstrlenW(name)) + 1;
  size_t size = sizeof(IniPort) + nameUnits * sizeof(WCHAR);
  auto* port = static_cast<IniPort*>(AllocSplMem(size));
  LPWSTR addressCopy = AllocSplStr(address != nullptr ? address : u"");
  if (port == nullptr || addressCopy == nullptr) {
    FreeSplMem(port);
    FreeSplStr(addressCopy);
    return nullptr;
  }
  port->Signature = kIniPortSignature;
  port->Size = static_cast<DWORD>(size);
  port->Name = reinterpret_cast<LPWSTR>(port + 1);
  std::memcpy(port->Name, name, nameUnits * sizeof(WCHAR));
  port->Address = addressCopy;
  port->DeviceHandle = INVALID_HANDLE_VALUE;
  port->Next = nullptr;

  IniPort** tail = &pIniFirstPort;
  while (*tail != nullptr) tail = &(*tail)->Next;
  *tail = port;
  return port;
}

// The record must already be out of the list. The connection goes first, which stops its timer,
// and the device is released while the record's texts still exist.
void FreePortRecord(IniPort* port) {
  if (port == nullptr) return;
  Delete_Port(port->Connection);
  ReleaseDosDevice(port);
  if (port->JobEvent != nullptr) CloseHandle(port->JobEvent);
  FreeSplStr(port->Address);
  FreeSplStr(port->PrinterName);
  FreeSplStr(port->DeviceTarget);
  FreeSplMem(port);
}

BOOL DeletePortEntry(LPCWSTR name) {
  // Walks the links rather than the records, so removing the first port needs no special case.
  for (IniPort** link = &pIniFirstPort; *link != nullptr; link = &(*link)->Next) {
    IniPort* port = *link;
    if (lstrcmpiW(port->Name, name) != 0) continue;
    *link = port->Next;
    port->Next = nullptr;
    bool stillOpen;
    {
      // A port the spooler still holds open stays alive until its ClosePort.
      SplSemLock state(&PortStateSection);
      stillOpen = port->OpenCount > 0;
      port->Removed = TRUE;
    }
    // Uses the copy taken under the lock: once that is released, a closing thread may free an open
    // port's record, so port must not be read again.
    if (!stillOpen) FreePortRecord(port);
    return TRUE;
  }
  return FALSE;
}

// Frees each record without looking at OpenCount, so no port may still be in use.
void ReleaseAllPorts() {
  while (pIniFirstPort != nullptr) {
    IniPort* port = pIniFirstPort;
    pIniFirstPort = port->Next;
    FreePortRecord(port);
  }
}

BOOL SetPortAddress(IniPort* port, LPCWSTR address) {
  // Copied before the lock is taken; if that fails, the old address stays.
  LPWSTR copy = AllocSplStr(address);
  if (copy == nullptr) return FALSE;
  SplSemLock state(&PortStateSection);
  FreeSplStr(port->Address);
  port->Address = copy;
  return TRUE;
}

// Returns a copy, because SetPortAddress may free the stored text as soon as the lock is released.
std::u16string PortAddress(const IniPort* port) {
  SplSemLock state(&PortStateSection);
  return port->Address != nullptr ? std::u16string(port->Address) : std::u16string();
}

}  // namespace portmon
