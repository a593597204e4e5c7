// The seam between the spooler's jobs and the ports: a job's bytes go to the
// port that the printer is attached to, through whatever owns that port (the
// local file port here; a loaded port monitor for the ports it owns).
#pragma once

#include <memory>
#include <string>

#include "plat/types.h"

namespace host::spooler {

// One job on its way to a port. Write passes bytes as they come; End closes
// the job at the port and reports whether the port took all of it. A PortJob
// destroyed without End abandons the job (nothing half-written is left).
struct PortJob {
  virtual ~PortJob();
  virtual BOOL Write(const BYTE* data, DWORD size, DWORD* written) = 0;
  virtual BOOL End() = 0;
};

// Opens a job on `portName` for `printerName`. Port names: "FILE:" with an
// output path, or a path of a file (platform "C:\..." or host "/...") for the
// local file port; a device port's name for its device (ERROR_FILE_NOT_FOUND
// when the root defines none). nullptr with the last error (ERROR_UNKNOWN_PORT for a port
// nobody owns, else what opening the port left).
std::unique_ptr<PortJob> OpenPortJob(const std::u16string& printerName, const std::u16string& portName,
                                     const std::u16string& docName, DWORD jobId,
                                     const std::u16string& outputFile = {});

// True when `portName` names a local file port (a file path, or "FILE:").
bool IsFilePort(const std::u16string& portName);

// The host path behind a device port (COM1: to COM4:, LPT1: to LPT3:):
// <root>/devices/<name without the colon>, a file, a FIFO or a link to a
// device that the host's owner puts there; "" for a port that is no device port.
std::string DevicePortPath(const std::u16string& portName);

// The host file a file port writes to ("" for "FILE:" without an output path).
std::string FilePortTarget(const std::u16string& portName, const std::u16string& outputFile);

}  // namespace host::spooler
