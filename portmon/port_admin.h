// Adding, configuring and deleting ports, and the check against the spooler's
// existing ports.
#pragma once

#include "plat/types.h"

namespace portmon {

// TRUE when the spooler knows a port of that name (any monitor's); *error is
// set when the spooler could not be asked.
BOOL PortExists(LPWSTR serverName, LPCWSTR portName, DWORD* error);

BOOL LocalAddPortEx(LPWSTR serverName, DWORD level, LPBYTE buffer, LPWSTR monitorName);
BOOL AddPortW(LPWSTR serverName, HWND owner, LPWSTR monitorName);
BOOL ConfigurePortW(LPWSTR serverName, HWND owner, LPWSTR portName);
BOOL DeletePortW(LPWSTR serverName, HWND owner, LPWSTR portName);

// Port names of the system's serial and parallel ports: three letters
// compared without case and a trailing colon ("COM3:", "lpt2:").
BOOL IsCOMPort(LPCWSTR name);
BOOL IsLPTPort(LPCWSTR name);

}  // namespace portmon
