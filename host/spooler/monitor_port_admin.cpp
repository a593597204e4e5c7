// The router's port administration: the admin check, the answer to a
// monitor's port dialog, and the calls into the monitor that owns a port.
#include "spooler/monitor_port_admin.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/monitor.h"
#include "registry/store.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_job.h"
#include "spooler/monitor_router_ports.h"
#include "spooler/printer_store.h"

namespace host::spooler {
namespace {

// 0: from the environment, 1: administrator, 2: ordinary user.
std::atomic<int> g_role{0};

struct DialogAnswer {
  bool given = false;
  std::u16string name;
  std::u16string address;
};
thread_local DialogAnswer t_answer;

bool RefuseOrdinaryUser() {
  if (CallerIsAdministrator()) return false;
  SetLastError(ERROR_ACCESS_DENIED);
  return true;
}

bool PortListed(const std::u16string& portName) {
  for (const RouterPort& p : AllPorts())
    if (EqualsNoCase(p.name, portName)) return true;
  return false;
}

// Runs a monitor's port call as one change of the store, so its registry keys
// change together or not at all, and a caller's open change (the command
// line's, which also covers loading the monitor's list) takes it in.
template <typename Call>
BOOL InOneStoreChange(Call&& call) {
  registry::Transaction change;
  if (!change.Active()) {
    SetLastError(change.Error());
    return FALSE;
  }
  BOOL ok = call();
  if (ok && !change.Commit()) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return ok;
}

}  // namespace

bool CallerIsAdministrator() {
  int role = g_role.load();
  if (role != 0) return role == 1;
  const char* user = std::getenv("Q7_USER");
  return user == nullptr || std::strcmp(user, "user") != 0;
}

void SetCallerIsAdministrator(std::optional<bool> administrator) {
  g_role = administrator ? (*administrator ? 1 : 2) : 0;
}

void SetPortDialogAnswer(const std::u16string& portName, const std::u16string& address) {
  t_answer = {true, portName, address};
}

void ClearPortDialogAnswer() { t_answer = {}; }

BOOL AddPortWithAddress(const std::u16string& monitorName, const std::u16string& portName,
                        const std::u16string& address) {
  if (RefuseOrdinaryUser()) return FALSE;
  const LoadedMonitor* m = FindMonitor(monitorName);
  if (m == nullptr || m->calls().pfnAddPort == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return InOneStoreChange([&]() -> BOOL {
    bool listedBefore = PortListed(portName);
    SetPortDialogAnswer(portName, address);
    std::u16string name = m->name;
    SetLastError(ERROR_SUCCESS);
    BOOL ok = m->calls().pfnAddPort(nullptr, nullptr, name.data());
    DWORD error = GetLastError();
    ClearPortDialogAnswer();
    // The monitor answers TRUE also when it added nothing (the user cancelled,
    // or was told the port exists): the port list says what happened.
    if (ok && (listedBefore || !PortListed(portName))) {
      SetLastError(listedBefore || error == ERROR_ALREADY_EXISTS ? ERROR_ALREADY_EXISTS : ERROR_CANCELLED);
      return FALSE;
    }
    if (!ok) SetLastError(error);
    return ok;
  });
}

BOOL AddPortEx(LPWSTR serverName, DWORD level, LPBYTE buffer, LPWSTR monitorName) {
  if (RefuseOrdinaryUser()) return FALSE;
  const LoadedMonitor* m = monitorName ? FindMonitor(std::u16string_view(monitorName, WideLength(monitorName))) : nullptr;
  if (m == nullptr || m->calls().pfnAddPortEx == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return InOneStoreChange([&] { return m->calls().pfnAddPortEx(serverName, level, buffer, monitorName); });
}

BOOL ConfigurePortAddress(const std::u16string& portName, const std::u16string& address) {
  if (RefuseOrdinaryUser()) return FALSE;
  const LoadedMonitor* m = MonitorForPort(portName);
  if (m == nullptr || m->calls().pfnConfigurePort == nullptr) {
    SetLastError(ERROR_UNKNOWN_PORT);
    return FALSE;
  }
  return InOneStoreChange([&] {
    SetPortDialogAnswer(portName, address);
    std::u16string port = portName;
    BOOL ok = m->calls().pfnConfigurePort(nullptr, nullptr, port.data());
    DWORD error = GetLastError();
    ClearPortDialogAnswer();
    SetLastError(error);
    return ok;
  });
}

std::vector<std::u16string> PrintersOnPort(const std::u16string& portName) {
  std::vector<std::u16string> names;
  for (const PrinterRecord& printer : ListPrinters())
    if (EqualsNoCase(printer.port, portName)) names.push_back(printer.name);
  return names;
}

BOOL DeletePort(const std::u16string& portName) {
  if (RefuseOrdinaryUser()) return FALSE;
  // Finding no printer on the port and removing it are one change: a printer
  // installed on the port meanwhile is never left naming a deleted port.
  return InOneStoreChange([&]() -> BOOL {
    // As on the platform: a port that printers still name stays.
    if (!PrintersOnPort(portName).empty()) {
      SetLastError(ERROR_BUSY);
      return FALSE;
    }
    const LoadedMonitor* m = MonitorForPort(portName);
    if (m == nullptr || m->calls().pfnDeletePort == nullptr) {
      SetLastError(ERROR_UNKNOWN_PORT);
      return FALSE;
    }
    CloseHeldPort(portName);
    std::u16string port = portName;
    return m->calls().pfnDeletePort(nullptr, nullptr, port.data());
  });
}

}  // namespace host::spooler

BOOL GetPortDialogAnswer(HWND /*owner*/, LPWSTR portName, DWORD portNameUnits, LPWSTR address, DWORD addressUnits) {
  auto& answer = host::spooler::t_answer;
  if (!answer.given) return FALSE;
  auto copy = [](const std::u16string& text, LPWSTR out, DWORD units) {
    if (out == nullptr || units == 0) return;
    size_t n = text.size() < units - 1 ? text.size() : units - 1;
    std::memcpy(out, text.data(), n * sizeof(WCHAR));
    out[n] = 0;
  };
  copy(answer.name, portName, portNameUnits);
  copy(answer.address, address, addressUnits);
  answer = {};
  return TRUE;
}
