// DllEntryPoint, InitializePrintMonitor and the monitor table MonitorEx.
#include "portmon/monitor_entry.h"

#include <new>
#include <vector>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "portmon/enum_ports.h"
#include "portmon/ini_port.h"
#include "portmon/job_entries.h"
#include "portmon/port_admin.h"
#include "portmon/port_registry.h"

namespace portmon {

// dwMonitorSize is the size of the MONITOR part (0x38 with the 32-bit
// platform's pointers); slots the monitor does not offer are NULL.
MONITOREX MonitorEx = {
    sizeof(MONITOR),
    {
        EnumPortsW,
        OpenPort,
        nullptr,  // OpenPortEx: a port monitor is opened directly
        StartDocPort,
        WritePort,
        ReadPort,
        EndDocPort,
        ClosePort,
        AddPortW,
        LocalAddPortEx,
        ConfigurePortW,
        DeletePortW,
        GetPrinterDataFromPort,
        nullptr,  // SetPortTimeOuts
    },
};

BOOL DllEntryPoint(HMODULE module, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    hInst = module;
    InitializeCriticalSection(&SpoolerSection);
    InitializeCriticalSection(&PortStateSection);
    if (module != nullptr) DisableThreadLibraryCalls(module);
  } else if (reason == DLL_PROCESS_DETACH) {
    EnterSplSem();
    ReleaseAllPorts();
    LeaveSplSem();
  }
  return TRUE;
}

LPMONITOREX InitializePrintMonitor(LPWSTR registryPath) {
  if (registryPath == nullptr || lstrlenW(registryPath) >= static_cast<INT>(kRegPathUnits)) {
    // A cut path would name another key.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  lstrcpynW(RegPathRoot, registryPath, kRegPathUnits);
  std::vector<StoredPort> ports;
  try {
    ports = GetPortsString(RegPathRoot);
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SplSemLock lock;
  for (const StoredPort& stored : ports) {
    if (FindIniKey(stored.name.c_str()) != nullptr) continue;  // already loaded by an earlier call
    if (CreatePortEntry(stored.name.c_str(), stored.address.c_str()) == nullptr) break;
  }
  return &MonitorEx;
}

}  // namespace portmon
