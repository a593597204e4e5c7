// The two spooler-status services: the port's status (what the spooler shows
// for the port) and marking the job's last page ejected.
#include "plat/errors.h"
#include "plat/spooler.h"
#include "langmon/monitor_frame.h"

BOOL RtpSetPortStatus(PortObj* port, const WCHAR* text, LONG code, DWORD severity) {
  if (port == nullptr || port->PrinterHandle == nullptr || code < 0 || code > 12) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PORT_INFO_3W info{};
  info.dwStatus = static_cast<DWORD>(code);
  info.pszStatus = const_cast<LPWSTR>(text);
  info.dwSeverity = severity;
  return SetPortW(nullptr, port->PortName, 3, reinterpret_cast<LPBYTE>(&info));
}

BOOL RtpSetJobStatus(PortObj* port, DWORD /*mode*/) {
  if (port == nullptr || port->PrinterHandle == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return SetJobW(port->PrinterHandle, port->JobId, 0, nullptr, JOB_CONTROL_LAST_PAGE_EJECTED);
}
