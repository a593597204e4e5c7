// The exports of q7monnt: the module entry and the spooler's initialisation call.
#include "plat/monitor.h"
#include "plat/types.h"
#include "portmon/monitor_entry.h"

Q7_EXPORT BOOL DllEntryPoint(HMODULE module, DWORD reason, LPVOID reserved) {
  return portmon::DllEntryPoint(module, reason, reserved);
}

Q7_EXPORT LPMONITOREX InitializePrintMonitor(LPWSTR registryPath) {
  return portmon::InitializePrintMonitor(registryPath);
}
