// The monitor's opt-in log: one file per port (or "q7monnt" for the device
// messages) in the monitor's log folder, written only when the file exists.
#pragma once

#include <string>

#include "plat/types.h"

namespace portmon {

// "C:\WINDOWS\system32\q7monnt": the folder the log files are looked for in.
std::u16string LogFolder();
// The log file of a base name: characters that would leave the folder or act
// as a wildcard (\ / : * ? " < > |) become '_', then ".log" is appended.
std::u16string LogFileName(LPCWSTR baseName);
// TRUE when the file exists.
BOOL GetLogFile(LPCWSTR fileName);
// Appends a time line and the text (ANSI, at most 127 bytes) to the base
// name's log file, when it exists; a busy or missing file loses the entry.
void write_log(LPCWSTR baseName, LPCWSTR text);

}  // namespace portmon
