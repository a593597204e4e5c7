// The monitor's module entry and the spooler's initialisation call; the
// deliverable's exports forward to these.
#pragma once

#include "plat/monitor.h"
#include "plat/types.h"

namespace portmon {

// Process attach: keeps the module handle, initialises the critical sections.
// Process detach: releases every port record (nothing is left behind when the
// spooler unloads the monitor).
BOOL DllEntryPoint(HMODULE module, DWORD reason, LPVOID reserved);
// Reads the ports from the registry below `registryPath` (HKLM) and returns
// the monitor table; none when the path is missing or longer than 255 units,
// or when there is no memory to read the keys.
LPMONITOREX InitializePrintMonitor(LPWSTR registryPath);
// The table returned to the spooler.
extern MONITOREX MonitorEx;

}  // namespace portmon
