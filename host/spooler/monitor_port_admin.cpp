// The router's port administration: the admin check, the user's work in a
// monitor's port dialog, and the calls into the monitor that owns a port.
#include "spooler/monitor_port_admin.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/monitor.h"
#include "registry/store.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_job.h"
#include "spooler/monitor_router_ports.h"
#include "spooler/printer_store.h"
#include "windows/ui_record.h"
#include "windows/user_actions.h"

namespace host::spooler {
namespace {

// The fields of the port dialog of the network port monitor.
constexpr INT kPortNameField = 202;
constexpr INT kPortAddressField = 203;

// 0: from the environment, 1: administrator, 2: ordinary user.
std::atomic<int> g_role{0};

// True means refused, with the last error already set, so callers just return FALSE.
bool RefuseOrdinaryUser() {
  if (CallerIsAdministrator()) return false;
  SetLastError(ERROR_ACCESS_DENIED);
  return true;
}

std::vector<std::u16string> PortNames() {
  std::vector<std::u16string> names;
  for (const RouterPort& p : AllPorts()) names.push_back(p.name);
  return names;
}

// Runs a monitor's dialog entry with the user's script for its dialog; a
// script the monitor did not take (it showed no dialog) is not left for the
// next dialog.
template <typename Call>
BOOL WithDialogScript(const PortDialogScript& script, Call&& call) {
  windows::ClearDialogScripts();
  if (script) windows::PushDialogScript(script);
  BOOL ok = call();
  DWORD error = GetLastError();
  windows::ClearDialogScripts();
  SetLastError(error);
  return ok;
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

PortDialogScript TypePortTexts(const std::u16string& portName, const std::u16string& address,
                               std::shared_ptr<TypedOutcome> outcome) {
  return [portName, address, outcome](HWND dialog) {
    if (outcome) outcome->shown = true;
    if (!portName.empty() && !windows::TypeText(dialog, kPortNameField, portName).empty()) return;
    if (!windows::TypeText(dialog, kPortAddressField, address).empty()) return;
    windows::ClickControl(dialog, IDOK);
    if (outcome) outcome->accepted = windows::DialogEnded(dialog);
  };
}

BOOL AddPortThroughDialog(const std::u16string& monitorName, const PortDialogScript& script, HWND owner) {
  if (RefuseOrdinaryUser()) return FALSE;
  const LoadedMonitor* m = FindMonitor(monitorName);
  if (m == nullptr || m->calls().pfnAddPort == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return InOneStoreChange([&]() -> BOOL {
    std::vector<std::u16string> before = PortNames();
    std::u16string name = m->name;
    SetLastError(ERROR_SUCCESS);
    BOOL ok = WithDialogScript(script, [&] { return m->calls().pfnAddPort(nullptr, owner, name.data()); });
    DWORD error = GetLastError();
    // The monitor answers TRUE also when it added nothing (the user
    // cancelled): the port list says what happened.
    if (ok && PortNames().size() <= before.size()) {
      SetLastError(error == ERROR_ALREADY_EXISTS ? ERROR_ALREADY_EXISTS : ERROR_CANCELLED);
      return FALSE;
    }
    if (!ok) SetLastError(error);
    return ok;
  });
}

// A dialog that stayed open after OK refused what was typed.
BOOL RefusedIfNotAccepted(BOOL ok, const TypedOutcome& outcome) {
  if (outcome.shown && !outcome.accepted) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ok;
}

BOOL AddPortWithAddress(const std::u16string& monitorName, const std::u16string& portName,
                        const std::u16string& address) {
  auto outcome = std::make_shared<TypedOutcome>();
  BOOL ok = AddPortThroughDialog(monitorName, TypePortTexts(portName, address, outcome));
  return RefusedIfNotAccepted(ok, *outcome);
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

BOOL ConfigurePortThroughDialog(const std::u16string& portName, const PortDialogScript& script, HWND owner,
                                const std::u16string& monitorName) {
  if (RefuseOrdinaryUser()) return FALSE;
  const LoadedMonitor* m = monitorName.empty() ? MonitorForPort(portName) : FindMonitor(monitorName);
  if (m == nullptr || m->calls().pfnConfigurePort == nullptr) {
    SetLastError(ERROR_UNKNOWN_PORT);
    return FALSE;
  }
  return InOneStoreChange([&] {
    std::u16string port = portName;
    return WithDialogScript(script, [&] { return m->calls().pfnConfigurePort(nullptr, owner, port.data()); });
  });
}

BOOL ConfigurePortAddress(const std::u16string& portName, const std::u16string& address) {
  auto outcome = std::make_shared<TypedOutcome>();
  BOOL ok = ConfigurePortThroughDialog(portName, TypePortTexts(std::u16string(), address, outcome));
  return RefusedIfNotAccepted(ok, *outcome);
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
