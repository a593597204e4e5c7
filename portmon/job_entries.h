// The monitor's job entry points: a port handle is the port's IniPort record.
#pragma once

#include "plat/types.h"

namespace portmon {

// A job waits this long for the port's previous job to end.
constexpr DWORD kJobOrderWaitMs = 90000;
// WritePort connects again after a pause when a connect failed this quickly.
constexpr DWORD kQuickFailureMs = 1000;
constexpr DWORD kReconnectPauseMs = 2000;

BOOL OpenPort(LPWSTR name, PHANDLE handle);
BOOL StartDocPort(HANDLE port, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo);
BOOL WritePort(HANDLE port, LPBYTE buffer, DWORD count, LPDWORD written);
BOOL ReadPort(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD read);
BOOL EndDocPort(HANDLE port);
BOOL ClosePort(HANDLE port);
BOOL GetPrinterDataFromPort(HANDLE port, DWORD controlCode, LPWSTR valueName, LPWSTR inBuffer, DWORD inSize,
                            LPWSTR outBuffer, DWORD outSize, LPDWORD returned);

}  // namespace portmon
