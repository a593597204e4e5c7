// AddPortEx, AddPort, ConfigurePort and DeletePort: the port list and the
// registry keys change together, or not at all.
#include "portmon/port_admin.h"

#include <memory>
#include <vector>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/monitor.h"
#include "portmon/ini_port.h"
#include "portmon/monitor_texts.h"
#include "portmon/port_registry.h"

namespace portmon {
namespace {

using SpoolerEnumPorts = BOOL (*)(LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
HMODULE hSpoolssDll = nullptr;
SpoolerEnumPorts pfnSpoolssEnumPorts = nullptr;

// Dialog texts are at most 260 characters.
constexpr DWORD kDialogTextUnits = 261;

struct PortPair {
  WCHAR name[kDialogTextUnits];
  WCHAR address[kDialogTextUnits];
};

bool HasPrefixNoCase(LPCWSTR name, LPCWSTR prefix) {
  for (int i = 0; prefix[i] != 0; ++i) {
    WCHAR a = name[i] >= u'a' && name[i] <= u'z' ? WCHAR(name[i] - 32) : name[i];
    if (a != prefix[i]) return false;
  }
  return true;
}

// The spooler's EnumPortsW, loaded once and kept.
SpoolerEnumPorts SpoolerEnumeration(DWORD* error) {
  SplSemLock state(&PortStateSection);
  if (pfnSpoolssEnumPorts != nullptr) return pfnSpoolssEnumPorts;
  hSpoolssDll = LoadLibraryW(u"SPOOLSS.DLL");
  if (hSpoolssDll != nullptr)
    pfnSpoolssEnumPorts = reinterpret_cast<SpoolerEnumPorts>(GetProcAddress(hSpoolssDll, "EnumPortsW"));
  if (pfnSpoolssEnumPorts == nullptr) {
    *error = GetLastError();
    if (*error == ERROR_SUCCESS) *error = ERROR_PROC_NOT_FOUND;
    if (hSpoolssDll != nullptr) FreeLibrary(hSpoolssDll);
    hSpoolssDll = nullptr;
  }
  return pfnSpoolssEnumPorts;
}

// The dialog step of AddPort and ConfigurePort. The texts a user would type
// come from the spooler's caller; a text of fewer than two characters would
// keep the dialog open until the user gave up, so it counts as cancelled.
bool GetPortName(HWND owner, PortPair& pair) {
  if (!GetPortDialogAnswer(owner, pair.name, kDialogTextUnits, pair.address, kDialogTextUnits)) return false;
  return lstrlenW(pair.name) >= 2 && lstrlenW(pair.address) >= 2;
}

// Creates the record and its keys under SpoolerSection. The name is checked
// again here, so two callers can never add the same port twice.
BOOL AddPortRecord(LPCWSTR name, LPCWSTR address, DWORD errorWhenPresent) {
  SplSemLock lock;
  if (FindIniKey(name) != nullptr) {
    SetLastError(errorWhenPresent);
    return FALSE;
  }
  if (CreatePortEntry(name, address) == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (LONG rc = RegPort(name, address); rc != ERROR_SUCCESS) {
    DeletePortEntry(name);
    SetLastError(static_cast<DWORD>(rc));
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL IsCOMPort(LPCWSTR name) {
  int length = lstrlenW(name);
  return length >= 4 && HasPrefixNoCase(name, u"COM") && name[length - 1] == u':';
}

BOOL IsLPTPort(LPCWSTR name) {
  int length = lstrlenW(name);
  return length >= 4 && HasPrefixNoCase(name, u"LPT") && name[length - 1] == u':';
}

BOOL PortExists(LPWSTR serverName, LPCWSTR portName, DWORD* error) {
  *error = ERROR_SUCCESS;
  SpoolerEnumPorts enumerate = SpoolerEnumeration(error);
  if (enumerate == nullptr) return FALSE;
  DWORD needed = 0;
  DWORD returned = 0;
  if (enumerate(serverName, 1, nullptr, 0, &needed, &returned)) return FALSE;  // no ports at all
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return TRUE;
  // When the spooler cannot say, the port counts as existing: nothing is added.
  std::vector<BYTE> buffer;
  try {
    buffer.resize(needed);
  } catch (const std::bad_alloc&) {
    return TRUE;
  }
  if (!enumerate(serverName, 1, buffer.data(), needed, &needed, &returned)) return TRUE;
  auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
  for (DWORD i = 0; i < returned; ++i)
    if (ports[i].pName != nullptr && lstrcmpiW(ports[i].pName, portName) == 0) return TRUE;
  return FALSE;
}

BOOL LocalAddPortEx(LPWSTR serverName, DWORD level, LPBYTE buffer, LPWSTR monitorName) {
  if (monitorName == nullptr || lstrcmpiW(monitorName, kPortTypeName) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (level != 1 && level != ADDPORTEX_LEVEL_ANY) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  LPCWSTR name = buffer != nullptr ? reinterpret_cast<const PORT_INFO_1W*>(buffer)->pName : nullptr;
  // The name is a registry key name and, here, also the printer address.
  if (!IsValidPortText(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD error = ERROR_SUCCESS;
  if (PortExists(serverName, name, &error)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return AddPortRecord(name, name, ERROR_INVALID_PARAMETER);
}

BOOL AddPortW(LPWSTR serverName, HWND owner, LPWSTR monitorName) {
  if (monitorName == nullptr || lstrcmpiW(monitorName, kPortTypeName) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto pair = std::make_unique<PortPair>();
  if (!GetPortName(owner, *pair)) {
    SetLastError(ERROR_CANCELLED);
    return TRUE;
  }
  if (!IsValidPortText(pair->name) || !IsValidPortText(pair->address)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD error = ERROR_SUCCESS;
  bool taken = PortExists(serverName, pair->name, &error) || IsCOMPort(pair->name) || IsLPTPort(pair->name) ||
               lstrcmpiW(pair->name, u"FILE:") == 0;
  // The user is told "Port %s already exists." and nothing is added; there is
  // no message box here, the last error says it.
  if (taken) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return TRUE;
  }
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  if (!AddPortRecord(pair->name, pair->address, ERROR_ALREADY_EXISTS)) {
    if (GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
    return TRUE;
  }
  return TRUE;
}

BOOL ConfigurePortW(LPWSTR /*serverName*/, HWND owner, LPWSTR portName) {
  if (portName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Serial and parallel port names belong to the system's own applet and the
  // transmission time-out dialog, which this machine does not have.
  if (IsCOMPort(portName) || IsLPTPort(portName)) return TRUE;

  auto pair = std::make_unique<PortPair>();
  lstrcpynW(pair->name, portName, kDialogTextUnits);
  GetPortAddrString(portName, pair->address, kDialogTextUnits);
  WCHAR typedName[kDialogTextUnits];
  // The name field is fixed in this dialog: only the address is taken.
  if (!GetPortDialogAnswer(owner, typedName, kDialogTextUnits, pair->address, kDialogTextUnits) ||
      lstrlenW(pair->address) < 2)
    return TRUE;
  if (!IsValidPortText(pair->address)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }

  SplSemLock lock;
  IniPort* port = FindIniKey(portName);
  if (port == nullptr) {
    SetLastError(ERROR_UNKNOWN_PORT);
    return FALSE;
  }
  if (LONG rc = SetPortAddrString(port->Name, pair->address); rc != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(rc));
    return FALSE;
  }
  // The next job goes to the new address: the record follows the registry,
  // and a connection left open to the old address is ended when it is idle.
  if (!SetPortAddress(port, pair->address)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (port->Connection != nullptr && (port->Flags & kPortJobInProgress) == 0) {
    StopTimer(port->Connection);
    CloseIfIdle(port->Connection);
  }
  return TRUE;
}

BOOL DeletePortW(LPWSTR /*serverName*/, HWND /*owner*/, LPWSTR portName) {
  SplSemLock lock;
  if (portName == nullptr || !DeletePortEntry(portName)) return FALSE;
  UnregPort(portName);
  return TRUE;
}

}  // namespace portmon
