// AddPortEx, AddPort, ConfigurePort and DeletePort: the port list and the
// registry keys change together, or not at all.
#include "portmon/port_admin.h"

#include <vector>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/monitor.h"
#include "portmon/ini_port.h"
#include "plat/windows.h"
#include "portmon/monitor_message.h"
#include "portmon/monitor_texts.h"
#include "portmon/port_dialogs.h"
#include "portmon/port_registry.h"

namespace portmon {
namespace {

// The longest address the dialog shows.
constexpr DWORD kMaxDialogText = 260;

using SpoolerEnumPorts = BOOL (*)(LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
HMODULE hSpoolssDll = nullptr;
SpoolerEnumPorts pfnSpoolssEnumPorts = nullptr;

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

// The calling thread's input joined to that of the owner window's thread
// while a dialog of the monitor is up, so the dialog takes the keyboard of the
// program that asked; undone with the same pair of threads.
class InputAttachment {
 public:
  explicit InputAttachment(HWND owner)
      : self_(GetCurrentThreadId()), owner_(GetWindowThreadProcessId(owner, nullptr)) {
    AttachThreadInput(self_, owner_, TRUE);  // a failure only costs the keyboard
  }
  // The caller's answer is in the last error: undoing must not change it.
  ~InputAttachment() {
    DWORD error = GetLastError();
    AttachThreadInput(self_, owner_, FALSE);
    SetLastError(error);
  }
  InputAttachment(const InputAttachment&) = delete;
  InputAttachment& operator=(const InputAttachment&) = delete;

 private:
  DWORD self_;
  DWORD owner_;
};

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

// Writes a configured port's new address; the record follows the registry so
// that the next job goes to the new address, and a connection left open to
// the old address is ended when it is idle.
BOOL StoreNewAddress(LPCWSTR portName, LPCWSTR address) {
  SplSemLock lock;
  IniPort* port = FindIniKey(portName);
  if (port == nullptr) {
    SetLastError(ERROR_UNKNOWN_PORT);
    return FALSE;
  }
  if (LONG rc = SetPortAddrString(port->Name, address); rc != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(rc));
    return FALSE;
  }
  if (!SetPortAddress(port, address)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (port->Connection != nullptr && (port->Flags & kPortJobInProgress) == 0) {
    StopTimer(port->Connection);
    CloseIfIdle(port->Connection);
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
  InputAttachment attachment(owner);
  PortPair* pair = GetPortName(owner);
  if (pair == nullptr) {
    SetLastError(ERROR_CANCELLED);
    return TRUE;
  }
  BOOL result = FALSE;
  DWORD error = ERROR_SUCCESS;
  bool taken = PortExists(serverName, pair->Name, &error) || IsCOMPort(pair->Name) || IsLPTPort(pair->Name) ||
               lstrcmpiW(pair->Name, u"FILE:") == 0;
  if (taken) {
    Message(owner, MB_ICONERROR, IDS_PORT_TYPE, IDS_PORT_EXISTS, pair->Name);
    // Nothing was added: the caller must not take the port for made.
    SetLastError(ERROR_ALREADY_EXISTS);
  } else if (error != ERROR_SUCCESS) {
    SetLastError(error);
  } else {
    result = AddPortRecord(pair->Name, pair->Address, ERROR_ALREADY_EXISTS);
  }
  FreePortPair(pair);
  return result;
}

BOOL ConfigurePortW(LPWSTR /*serverName*/, HWND owner, LPWSTR portName) {
  if (portName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  InputAttachment attachment(owner);
  if (IsCOMPort(portName)) {
    ConfigCOMPort(owner);
    return TRUE;
  }
  if (IsLPTPort(portName)) return ConfigLPTPort(owner);

  WCHAR address[kMaxDialogText + 1] = {};
  GetPortAddrString(portName, address, kMaxDialogText + 1);
  PortPair* pair = AllocPortPair(portName, address);
  if (pair == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // No lock is held while the user works in the dialog.
  BOOL result = TRUE;
  if (ShowPortNameDialog(owner, &pair) == IDOK) result = StoreNewAddress(portName, pair->Address);
  FreePortPair(pair);
  return result;
}

BOOL DeletePortW(LPWSTR /*serverName*/, HWND /*owner*/, LPWSTR portName) {
  SplSemLock lock;
  if (portName == nullptr || !DeletePortEntry(portName)) return FALSE;
  UnregPort(portName);
  return TRUE;
}

}  // namespace portmon
