// The job of a printer handle as other host areas reach it: the graphics
// engine writes the bytes of EngWritePrinter into the handle's current job;
// the monitor support reads which printer and job a handle carries.
#pragma once

#include <string>

#include "plat/types.h"

namespace host::spooler {

// Appends bytes to the open job of `printer` (WritePrinter without the
// platform's argument checks on the caller's side). FALSE with the last error
// (ERROR_INVALID_HANDLE without a job, or the port's error); *written = bytes taken.
BOOL WriteJobBytes(HANDLE printer, const void* data, DWORD size, DWORD* written);

// The id of the handle's open job, or 0 when it has none (or is no printer handle).
DWORD CurrentJobId(HANDLE printer);

// The printer name and port of a printer handle ("" for an invalid handle).
std::u16string HandlePrinterName(HANDLE printer);
std::u16string HandlePortName(HANDLE printer);

// The access rights a printer handle was granted (0 for an invalid handle).
DWORD HandleAccess(HANDLE printer);

// Host folder that holds the spool files of jobs: <root>/spool.
std::string SpoolDirectory();

}  // namespace host::spooler
