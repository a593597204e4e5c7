// The two exports the spooler looks up in the monitor's module.
#include "plat/types.h"
#include "langmon/monitor_frame.h"

Q7_EXPORT BOOL DllEntryPoint(HINSTANCE module, DWORD reason, LPVOID reserved) {
  return DllEntryPointImpl(module, reason, reserved);
}

Q7_EXPORT LPMONITOREX InitializePrintMonitor(LPWSTR registryPath) { return InitializePrintMonitorImpl(registryPath); }
