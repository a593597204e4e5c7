// The spooler's monitor interface: the table of entry points that a port
// monitor or a language monitor hands to the spooler from InitializePrintMonitor,
// in the platform's slot order. PORT_INFO_* and the port types are in plat/spooler.h.
#pragma once

#include <cstddef>

#include "plat/spooler.h"
#include "plat/types.h"

// Declared by the kernel objects' header; only passed through here.
struct COMMTIMEOUTS;
using LPCOMMTIMEOUTS = COMMTIMEOUTS*;

// The fourteen entry points, in the platform's order. A slot the monitor does
// not offer is NULL.
struct MONITOR {
  BOOL (*pfnEnumPorts)(LPWSTR pName, DWORD Level, LPBYTE pPorts, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned);
  BOOL (*pfnOpenPort)(LPWSTR pName, PHANDLE pHandle);
  // A language monitor opens the port through the port monitor's table it is given.
  BOOL (*pfnOpenPortEx)(LPWSTR pPortName, LPWSTR pPrinterName, PHANDLE pHandle, MONITOR* pMonitor);
  BOOL (*pfnStartDocPort)(HANDLE hPort, LPWSTR pPrinterName, DWORD JobId, DWORD Level, LPBYTE pDocInfo);
  BOOL (*pfnWritePort)(HANDLE hPort, LPBYTE pBuffer, DWORD cbBuf, LPDWORD pcbWritten);
  BOOL (*pfnReadPort)(HANDLE hPort, LPBYTE pBuffer, DWORD cbBuffer, LPDWORD pcbRead);
  BOOL (*pfnEndDocPort)(HANDLE hPort);
  BOOL (*pfnClosePort)(HANDLE hPort);
  BOOL (*pfnAddPort)(LPWSTR pName, HWND hWnd, LPWSTR pMonitorName);
  BOOL (*pfnAddPortEx)(LPWSTR pName, DWORD Level, LPBYTE lpBuffer, LPWSTR lpMonitorName);
  BOOL (*pfnConfigurePort)(LPWSTR pName, HWND hWnd, LPWSTR pPortName);
  BOOL (*pfnDeletePort)(LPWSTR pName, HWND hWnd, LPWSTR pPortName);
  BOOL (*pfnGetPrinterDataFromPort)(HANDLE hPort, DWORD ControlID, LPWSTR pValueName, LPWSTR lpInBuffer,
                                    DWORD cbInBuffer, LPWSTR lpOutBuffer, DWORD cbOutBuffer, LPDWORD lpcbReturned);
  BOOL (*pfnSetPortTimeOuts)(HANDLE hPort, LPCOMMTIMEOUTS lpCTO, DWORD reserved);
};
using LPMONITOR = MONITOR*;
static_assert(sizeof(MONITOR) == 14 * sizeof(void*));
static_assert(offsetof(MONITOR, pfnOpenPortEx) == 2 * sizeof(void*));
static_assert(offsetof(MONITOR, pfnStartDocPort) == 3 * sizeof(void*));
static_assert(offsetof(MONITOR, pfnClosePort) == 7 * sizeof(void*));
static_assert(offsetof(MONITOR, pfnAddPortEx) == 9 * sizeof(void*));
static_assert(offsetof(MONITOR, pfnGetPrinterDataFromPort) == 12 * sizeof(void*));
static_assert(offsetof(MONITOR, pfnSetPortTimeOuts) == 13 * sizeof(void*));

// dwMonitorSize is the size of the MONITOR part. The 32-bit platform's value is
// 0x38 (fourteen 4-byte pointers); with native pointers a monitor fills in
// sizeof(MONITOR) (0x70 with 8-byte pointers), and the spooler reads only as
// many slots as that size holds.
struct MONITOREX {
  DWORD dwMonitorSize;
  MONITOR Monitor;
};
using LPMONITOREX = MONITOREX*;
constexpr DWORD kMonitorSize32 = 0x38;
static_assert(offsetof(MONITOREX, Monitor) == sizeof(void*));

// The monitor's export that the spooler calls once after loading it, with the
// monitor's registry key (a path below HKEY_LOCAL_MACHINE).
using PFN_InitializePrintMonitor = LPMONITOREX (*)(LPWSTR pRegistryRoot);
inline constexpr const char* kInitializePrintMonitorExport = "InitializePrintMonitor";

// Levels of AddPortEx: 1, and -1 which the monitors take as 1.
constexpr DWORD ADDPORTEX_LEVEL_ANY = 0xFFFFFFFF;

