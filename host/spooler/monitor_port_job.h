// Jobs on ports that a loaded port monitor owns, sent to the port monitor
// directly (a printer without a language monitor; the stacked road is in
// langmon_stack.h). The spooler opens such a port once and holds it open
// between jobs (the port monitor keeps its connection for a while after a
// job); the jobs of one port go one after another, as on the platform's port
// thread.
#pragma once

#include <memory>
#include <string>

#include "plat/monitor.h"
#include "spooler/monitor_loader.h"
#include "spooler/port_route.h"

namespace host::spooler {

// Opens the job at the port (OpenPort the first time, then StartDocPort).
// nullptr with the last error of the failing call. Write passes bytes through
// WritePort, calling it again for what one call did not take; End calls
// EndDocPort.
std::unique_ptr<PortJob> OpenMonitorPortJob(const LoadedMonitor& portMonitor, const std::u16string& printerName,
                                            const std::u16string& portName, const std::u16string& docName,
                                            DWORD jobId);

// Opens `portName` with the port monitor's OpenPort; *calls gets the table
// the job's calls go through. FALSE with the monitor's last error.
BOOL OpenPortThrough(const LoadedMonitor& portMonitor, const std::u16string& portName, HANDLE* handle,
                     const MONITOR** calls);

// Closes (ClosePort) every port the spooler holds open and not in a job.
void CloseHeldPorts();
// Closes the held port of that name when it is not in a job; true when none stays open.
bool CloseHeldPort(const std::u16string& portName);
// Every port the spooler holds, directly or through a language monitor, is
// closed (at the end of the process, and before the monitors are unloaded).
void CloseAllMonitorPorts();

}  // namespace host::spooler
