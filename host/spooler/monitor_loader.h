// The spooler's print monitors: registered under HKLM\...\Print\Monitors\<name>
// with the file of the monitor as the value "Driver", loaded from the system
// directory the way the platform does (LoadLibrary, then InitializePrintMonitor
// with the monitor's registry path), once per process.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plat/monitor.h"
#include "plat/types.h"

namespace host::spooler {

inline constexpr std::u16string_view kMonitorsKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors";
inline constexpr std::u16string_view kMonitorDriverValue = u"Driver";
// The package's port monitor.
inline constexpr std::u16string_view kTcpPortMonitorName = u"Q-7700 TCP/IP Port";
inline constexpr std::u16string_view kTcpPortMonitorFile = u"q7monnt.dll";

struct LoadedMonitor {
  std::u16string name;          // its registry name, "Q-7700 TCP/IP Port"
  std::u16string registryPath;  // below HKEY_LOCAL_MACHINE
  HMODULE module = nullptr;
  MONITOREX* table = nullptr;   // what InitializePrintMonitor returned
  // A port monitor lists ports; a language monitor only opens them over another.
  bool IsPortMonitor() const { return table != nullptr && table->Monitor.pfnEnumPorts != nullptr; }
  const MONITOR& calls() const { return table->Monitor; }
};

// The registry path of a monitor: "SYSTEM\...\Print\Monitors\<name>".
std::u16string MonitorRegistryPath(std::u16string_view name);

// Registers a monitor as an installer does (the platform's AddMonitor): the
// key and its "Driver" value. ERROR_SUCCESS also when it is registered already.
DWORD AddMonitor(std::u16string_view name, std::u16string_view driverFile);
// Registers the package's port monitor and links the built system libraries
// into the system directory; done before the monitors are first loaded.
DWORD PrepareDefaultMonitors();

// Every registered monitor, loaded on first use (a monitor that fails to load
// is left out and reported on the debug channel). Safe from several threads.
std::vector<const LoadedMonitor*> Monitors();
// By registry name, without regard to case; nullptr when not loaded.
const LoadedMonitor* FindMonitor(std::u16string_view name);
// The port monitor that lists `portName` (compared without case), or nullptr.
const LoadedMonitor* MonitorForPort(std::u16string_view portName);

// A monitor whose code is already in the process (a test that links the
// monitor's own library): its table is used under `name` in place of loading
// its file, from the next load of the monitors on. nullptr forgets it.
void UseMonitorTable(std::u16string_view name, MONITOREX* table);

// A spooler restart: closes the ports the spooler holds open, unloads every
// monitor; the next use loads them again from the registry.
void UnloadMonitors();

}  // namespace host::spooler
