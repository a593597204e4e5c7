// The monitor's frame: module state, the section that guards the port list,
// the entry points the spooler reaches through the monitor table, and the
// hooks and services they hand their work to.
#pragma once

#include "plat/monitor.h"
#include "plat/types.h"
#include "langmon/port_obj.h"

// ---- monitor_module.cpp ----
BOOL DllEntryPointImpl(HINSTANCE module, DWORD reason, LPVOID reserved);
LPMONITOREX InitializePrintMonitorImpl(LPWSTR registryPath);
extern MONITOREX s_MonitorEx;
BOOL CfcCreateRegistryPath(const WCHAR* registryPath);
const WCHAR* CfcRegistryPath();
void CfcSetMonitorInst(HINSTANCE module);
HINSTANCE RtcGetMonitorInst();
void CfcInitSection();
void RtcEnterSection();
void RtcLeaveSection();
void UdcProcessEntry(HINSTANCE module, DWORD reason);
BOOL UdcInitMonitor();

// ---- monitor_entries.cpp ----
BOOL CfpOpenPortEx(LPWSTR portName, LPWSTR printerName, PHANDLE handle, MONITOR* portMonitor);
BOOL CfpClosePort(HANDLE handle);
BOOL CfpStartDocPort(HANDLE handle, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo);
BOOL CfpWritePort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD written);
BOOL CfpReadPort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read);
BOOL CfpEndDocPort(HANDLE handle);
BOOL CfpGetPrinterDataFromPort(HANDLE handle, DWORD controlId, LPWSTR valueName, LPWSTR inBuffer, DWORD inSize,
                               LPWSTR outBuffer, DWORD outSize, LPDWORD returned);

// ---- port_open.cpp ----
PortObj* UdpOpenPortEx(LPWSTR portName, LPWSTR printerName, MONITOR* portMonitor);
BOOL UdpClosePort(PortObj* port);
BOOL UdpGetPrinterDataFromPort(PortObj* port, DWORD controlId, LPWSTR valueName, LPWSTR inBuffer, DWORD inSize,
                               LPWSTR outBuffer, DWORD outSize, LPDWORD returned);
DWORD WINAPI StatusThread(LPVOID port);
// Runs StatusThread for the port and waits until it has ended.
BOOL RunStatusThread(PortObj* port);

// ---- job_hooks.cpp ----
BOOL UdpStartDocPort(PortObj* port, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo);
BOOL UdpWritePort(PortObj* port, LPBYTE buffer, DWORD size, LPDWORD written);
BOOL UdpReadPort(PortObj* port, LPBYTE buffer, DWORD size, LPDWORD read);
BOOL UdpEndDocPort(PortObj* port);

// ---- io_lock.cpp ----
constexpr DWORD kWriteLockWait = 30000;
// Waits for the lock (INFINITE or a bound in ms); TRUE when it was taken.
BOOL TakeIoLock(PortObj* port, DWORD timeoutMs);
void GiveIoLock(PortObj* port);

// ---- monitor_settings.cpp ----
constexpr DWORD kDefaultPollInterval = 10;
constexpr DWORD kDefaultWaitLimit = 600000;
void ReadMonitorSettings(PortObj* port);

// ---- spooler_status.cpp ----
BOOL RtpSetPortStatus(PortObj* port, const WCHAR* text, LONG code, DWORD severity);
BOOL RtpSetJobStatus(PortObj* port, DWORD mode);
