// OpenPort, StartDocPort, WritePort, ReadPort, EndDocPort, ClosePort and
// GetPrinterDataFromPort: the port's jobs in order, one connection per port,
// reconnection of a dropped connection and the idle close after a job.
#include "portmon/job_entries.h"

#include <string>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "portmon/dos_device_port.h"
#include "portmon/ini_port.h"
#include "portmon/monitor_log.h"

namespace portmon {
namespace {

// The record behind a handle, or none (ERROR_INVALID_HANDLE) for a handle
// that OpenPort did not give out.
IniPort* PortOf(HANDLE handle) {
  auto* port = static_cast<IniPort*>(handle);
  if (port == nullptr || port->Signature != kIniPortSignature || port->Connection == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return port;
}

void LogCount(const IniPort* port, const WCHAR* format, DWORD value) {
  WCHAR line[64];
  wsprintfW(line, format, value);
  write_log(port->Name, line);
}

// Connects again: a second attempt follows, after a pause, only when the
// first failed quickly (a refusal); a slow failure (an unreachable printer)
// is not repeated.
BOOL Reconnect(IniPort* port) {
  std::u16string address = PortAddress(port);
  DWORD began = GetTickCount();
  for (;;) {
    if (Open_Port(port->Connection, address.c_str())) return TRUE;
    write_log(port->Name, u" Write (OpenPort) Error\r\n");
    if (GetTickCount() - began > kQuickFailureMs) return FALSE;
    Sleep(kReconnectPauseMs);
  }
}

// A connection that the printer has ended is closed on this side too, so that
// what follows goes out on a new connection instead of into the dead one.
void CloseIfEndedByPrinter(IniPort* port) {
  if (IsOpen(port->Connection) && IsEndedByPrinter(port->Connection)) {
    Close_Port(port->Connection);
  }
}

}  // namespace

BOOL OpenPort(LPWSTR name, PHANDLE handle) {
  if (handle == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  SplSemLock lock;
  IniPort* port = FindIniKey(name);
  if (port == nullptr) return FALSE;
  if (!ValidateDosDevicePort(port)) return FALSE;
  // Only COM and LPT devices are kept open for the job; any other device
  // named like the port was only checked.
  if ((port->Flags & kPortDeviceOpen) != 0 && (port->Flags & kPortDeviceHeld) == 0) {
    SplSemLock state(&PortStateSection);
    ReleaseDosDevice(port);
  }
  if (port->Connection == nullptr) {
    port->Connection = Create_Port();
    if (port->Connection == nullptr) return FALSE;
  }
  {
    SplSemLock state(&PortStateSection);
    ++port->OpenCount;
  }
  *handle = port;
  return TRUE;
}

BOOL StartDocPort(HANDLE handle, LPWSTR printerName, DWORD jobId, DWORD /*level*/, LPBYTE /*docInfo*/) {
  IniPort* port = PortOf(handle);
  if (port == nullptr) return FALSE;
  SplSemLock lock;

  // The port's previous job must have ended before anything of the port is
  // touched. The event is signalled while no job runs, from its creation on,
  // so a first job that failed does not hold up the next one.
  if (port->JobEvent == nullptr) {
    port->JobEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (port->JobEvent == nullptr) return FALSE;
  }
  if (WaitForSingleObject(port->JobEvent, kJobOrderWaitMs) != WAIT_OBJECT_0) {
    // Going ahead would mix two jobs on one connection.
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }

  LPWSTR nameCopy = AllocSplStr(printerName);
  if (nameCopy == nullptr) {
    SetLastError(printerName == nullptr ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  HANDLE printer = nullptr;
  if (!OpenPrinterW(nameCopy, &printer, nullptr)) {
    FreeSplStr(nameCopy);
    return FALSE;
  }
  StopTimer(port->Connection);
  CloseIfEndedByPrinter(port);
  std::u16string address = PortAddress(port);
  // A connection still open to the address the port had before it was
  // configured (it was busy then) must not carry this job to the old printer.
  if (IsOpen(port->Connection) && !IsOpenTo(port->Connection, address.c_str())) Close_Port(port->Connection);
  if (!IsOpen(port->Connection)) {
    if (!Open_Port(port->Connection, address.c_str())) {
      ClosePrinter(printer);
      FreeSplStr(nameCopy);
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
  }
  port->PrinterName = nameCopy;
  port->PrinterHandle = printer;
  port->JobId = jobId;
  port->Flags |= kPortJobInProgress;
  // Reset while SpoolerSection is still held: no other StartDocPort can pass
  // the wait between this job's start and the reset.
  ResetEvent(port->JobEvent);
  return TRUE;
}

BOOL WritePort(HANDLE handle, LPBYTE buffer, DWORD count, LPDWORD written) {
  IniPort* port = PortOf(handle);
  if (port == nullptr) return FALSE;
  if (written == nullptr || (buffer == nullptr && count > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *written = 0;
  P35Connection* connection = port->Connection;
  StopTimer(connection);
  CloseIfEndedByPrinter(port);
  if ((!IsOpen(connection) || IsOpenError(connection)) && !Reconnect(port)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  LogCount(port, u"WritePortS size=%u\n", count);
  BOOL sent = Write_Port(connection, buffer, count);
  LogCount(port, u"WritePortE size=%u\n", count);
  if (!sent) {
    // The transport has ended the connection; the next write connects again.
    LogCount(port, u"Write Error  Code=%d\r\n", GetSockError(connection));
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  *written = count;
  if (count == 0) LogCount(port, u"Write Error  Code=%d\r\n", GetSockError(connection));
  return TRUE;
}

BOOL ReadPort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read) {
  IniPort* port = PortOf(handle);
  if (port == nullptr) return FALSE;
  if (read == nullptr || (buffer == nullptr && size > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD received = 0;
  BOOL ok = Read_Port(port->Connection, buffer, size, &received);
  *read = ok ? received : 0;
  return ok;
}

BOOL GetPrinterDataFromPort(HANDLE handle, DWORD controlCode, LPWSTR valueName, LPWSTR inBuffer, DWORD inSize,
                            LPWSTR outBuffer, DWORD outSize, LPDWORD returned) {
  IniPort* port = PortOf(handle);
  if (port == nullptr) return FALSE;
  // Inside a job a connection the printer ended is opened again for the
  // request, as a write would; outside a job a closed connection stays closed.
  if ((port->Flags & kPortJobInProgress) && IsOpen(port->Connection) && IsEndedByPrinter(port->Connection)) {
    Close_Port(port->Connection);
    std::u16string address = PortAddress(port);
    Open_Port(port->Connection, address.c_str());
  }
  return GetDataFrom_Port(port->Connection, controlCode, valueName, inBuffer, inSize, outBuffer, outSize, returned);
}

BOOL EndDocPort(HANDLE handle) {
  IniPort* port = PortOf(handle);
  if (port == nullptr) return FALSE;
  if ((port->Flags & kPortJobInProgress) == 0) return TRUE;

  // This job's own state is taken off the record before the next job may
  // start on it (it starts as soon as the event is set).
  HANDLE printer = port->PrinterHandle;
  LPWSTR printerName = port->PrinterName;
  DWORD jobId = port->JobId;
  port->PrinterHandle = nullptr;
  port->PrinterName = nullptr;

  SetJobW(printer, jobId, 0, nullptr, JOB_CONTROL_SENT_TO_PRINTER);
  StartTimer(port->Connection);
  port->Flags &= ~kPortJobInProgress;
  SetEvent(port->JobEvent);

  ClosePrinter(printer);
  FreeSplStr(printerName);
  return TRUE;
}

BOOL ClosePort(HANDLE handle) {
  IniPort* port = PortOf(handle);
  if (port == nullptr) return FALSE;
  {
    SplSemLock state(&PortStateSection);
    FreeSplStr(port->DeviceTarget);
    port->DeviceTarget = nullptr;
    if ((port->Flags & kPortDeviceHeld) != 0) ReleaseDosDevice(port);
  }
  Close_Port(port->Connection);
  bool release;
  {
    SplSemLock state(&PortStateSection);
    if (port->OpenCount > 0) --port->OpenCount;
    release = port->Removed && port->OpenCount == 0;
  }
  // DeletePort left this record to its last ClosePort.
  if (release) FreePortRecord(port);
  return TRUE;
}

}  // namespace portmon
