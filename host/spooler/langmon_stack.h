// The language monitor stacked over a port's monitor, as the spooler does it:
// a printer's driver names its language monitor; the spooler loads it from
// the system directory, opens the port through its OpenPortEx handing it the
// port monitor's MONITOR table, and sends every job through its table.
#pragma once

#include <memory>
#include <string>

#include "plat/monitor.h"
#include "plat/types.h"
#include "spooler/port_route.h"

namespace host::spooler {

// The language monitor that the printer's driver names ("" when none, or the
// printer is unknown).
std::u16string PrinterLanguageMonitor(const std::u16string& printerName);

// A job on `portName` through the language monitor `monitorName` (its module
// "<name>.DLL" is loaded once and initialised with its registry path), which
// sits over `portMonitor`, the table of the monitor that owns the port; the
// table must stay valid while the port is open. The port is opened through
// the language monitor on its first job and kept open for later ones; jobs of
// one port run one after another. nullptr with the last error when the
// monitor cannot be loaded, the port not opened or the job not started.
std::unique_ptr<PortJob> OpenLanguageMonitorJob(const std::u16string& monitorName, MONITOR* portMonitor,
                                                const std::u16string& printerName, const std::u16string& portName,
                                                const std::u16string& docName, DWORD jobId);

// Whether a job on this port passes the printer's language monitor: every
// port but the local file port (a file answers no status).
bool PortTakesLanguageMonitor(const std::u16string& portName);

// Closes every port the language monitors hold open, and forgets the loaded
// monitors (unloading them). For tests and an orderly shut-down.
void CloseLanguageMonitorPorts();

}  // namespace host::spooler
