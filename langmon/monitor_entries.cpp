// The entry points of the monitor table: each checks its handle and
// arguments, then hands the work to its hook. A failed check sets
// ERROR_INVALID_PARAMETER and changes nothing.
#include "plat/errors.h"
#include "plat/spooler.h"
#include "langmon/monitor_frame.h"

namespace {

// Returning FALSE along with setting the error lets a failed check refuse and leave in one return
// statement.
BOOL Refuse() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

BOOL CfpOpenPortEx(LPWSTR portName, LPWSTR printerName, PHANDLE handle, MONITOR* portMonitor) {
  if (portName == nullptr || handle == nullptr) return Refuse();
  // When the hook gives back null, the caller's handle becomes null too, and the last error stays
  // as the hook left it.
  PortObj* port = UdpOpenPortEx(portName, printerName, portMonitor);
  *handle = port;
  return port != nullptr ? TRUE : FALSE;
}

BOOL CfpClosePort(HANDLE handle) {
  PortObj* port = PortFromHandle(handle);
  if (port == nullptr) return Refuse();
  return UdpClosePort(port);
}

BOOL CfpStartDocPort(HANDLE handle, LPWSTR printerName, DWORD jobId, DWORD level, LPBYTE docInfo) {
  PortObj* port = PortFromHandle(handle);
  if (port == nullptr) return Refuse();
  return UdpStartDocPort(port, printerName, jobId, level, docInfo);
}

BOOL CfpWritePort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD written) {
  PortObj* port = PortFromHandle(handle);
  // An empty write is refused before the hook runs, so written keeps its old value and JobStarting
  // stays set.
  if (port == nullptr || buffer == nullptr || size == 0) return Refuse();
  return UdpWritePort(port, buffer, size, written);
}

BOOL CfpReadPort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read) {
  PortObj* port = PortFromHandle(handle);
  if (port == nullptr || buffer == nullptr || size == 0) return Refuse();
  return UdpReadPort(port, buffer, size, read);
}

BOOL CfpEndDocPort(HANDLE handle) {
  PortObj* port = PortFromHandle(handle);
  if (port == nullptr) return Refuse();
  const BOOL ok = UdpEndDocPort(port);
  // ClosePrinter may change the last error, so the hook's own is kept for the caller.
  const DWORD error = GetLastError();
  // UdpStartDocPort opens this handle before its start gate, so a failed start can leave it
  // behind. It is therefore closed whatever ok says, even when the hook refused because no job was
  // open. Nulling it keeps the next start from closing it again.
  if (port->PrinterHandle != nullptr) {
    ClosePrinter(port->PrinterHandle);
    port->PrinterHandle = nullptr;
  }
  SetLastError(error);
  return ok;
}

BOOL CfpGetPrinterDataFromPort(HANDLE handle, DWORD controlId, LPWSTR valueName, LPWSTR inBuffer, DWORD inSize,
                               LPWSTR outBuffer, DWORD outSize, LPDWORD returned) {
  PortObj* port = PortFromHandle(handle);
  if (port == nullptr) return Refuse();
  return UdpGetPrinterDataFromPort(port, controlId, valueName, inBuffer, inSize, outBuffer, outSize, returned);
}
