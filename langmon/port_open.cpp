// Opening and closing a port through the port monitor beneath, the worker
// that creates the port's I/O lock, and the forwarding of the spooler's
// GetPrinterDataFromPort.
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "langmon/monitor_frame.h"
#include "twzrn/published_status.h"

namespace {

constexpr SIZE_T kStatusThreadStack = 16384;

}  // namespace

// Starts the worker and waits for it: a job must never find the port without
// its I/O lock, and the worker must never outlive the port object it reads.
BOOL RunStatusThread(PortObj* port) {
  DWORD threadId = 0;
  HANDLE thread = CreateThread(nullptr, kStatusThreadStack, StatusThread, port, 0, &threadId);
  if (thread == nullptr) return FALSE;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return port->IoEvent != nullptr ? TRUE : FALSE;
}

namespace {

// The viewer's mutex, opened for what the monitor does with it (wait and
// release). A viewer of any user must be able to open it; a mutex offers
// nothing beyond waiting and releasing, and the monitor never waits for it
// longer than a bounded time, so a viewer cannot hold a job with it.
HANDLE OpenOrCreateStatusMutex(const PortObj* port) {
  const std::u16string name = langmon::StatusMutexName(port->PortName);
  HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str());
  if (mutex != nullptr) return mutex;
  SECURITY_DESCRIPTOR descriptor{};
  InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
  SECURITY_ATTRIBUTES sa{};
  sa.nLength = sizeof sa;
  sa.lpSecurityDescriptor = &descriptor;
  sa.bInheritHandle = FALSE;
  return CreateMutexW(&sa, FALSE, name.c_str());
}

void CloseOwnedHandles(PortObj* port) {
  if (port->PrinterHandle != nullptr) ClosePrinter(port->PrinterHandle);
  if (port->IoEvent != nullptr) CloseHandle(port->IoEvent);
  if (port->StatusMutex != nullptr) CloseHandle(port->StatusMutex);
  if (port->StatusMapping != nullptr) CloseHandle(port->StatusMapping);
  port->PrinterHandle = port->IoEvent = port->StatusMutex = port->StatusMapping = nullptr;
}

}  // namespace

DWORD WINAPI StatusThread(LPVOID param) {
  auto* port = static_cast<PortObj*>(param);
  // Auto-reset: taking the lock (the wait) and closing it are one step, so
  // two threads can never both hold it.
  if (port->IoEvent == nullptr) port->IoEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  return 0;
}

PortObj* UdpOpenPortEx(LPWSTR portName, LPWSTR /*printerName*/, MONITOR* portMonitor) {
  if (portName[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (RtcFindPortObjList(portName) != nullptr) return nullptr;
  if (portMonitor == nullptr || portMonitor->pfnOpenPort == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  PortObj* port = RtcAllocPortObj(1, portName, portMonitor);
  if (port == nullptr) return nullptr;
  if (!RtcEntryPortObjListUnique(port)) {
    RtcFreePortObj(port);
    return nullptr;
  }
  if (!port->PortMonitor.pfnOpenPort(port->PortName, &port->PortHandle)) {
    const DWORD error = GetLastError();
    RtcRemovePortObjList(port);
    RtcFreePortObj(port);
    SetLastError(error);
    return nullptr;
  }
  if (!RunStatusThread(port)) {
    const DWORD error = GetLastError();
    port->PortMonitor.pfnClosePort(port->PortHandle);
    RtcRemovePortObjList(port);
    CloseOwnedHandles(port);
    RtcFreePortObj(port);
    SetLastError(error != 0 ? error : ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  port->StatusMutex = OpenOrCreateStatusMutex(port);
  ReadMonitorSettings(port);
  return port;
}

BOOL UdpClosePort(PortObj* port) {
  if (port->PortMonitor.pfnClosePort != nullptr) port->PortMonitor.pfnClosePort(port->PortHandle);
  RtcRemovePortObjList(port);
  CloseOwnedHandles(port);
  RtcFreePortObj(port);
  return TRUE;
}

BOOL UdpGetPrinterDataFromPort(PortObj* port, DWORD controlId, LPWSTR valueName, LPWSTR inBuffer, DWORD inSize,
                               LPWSTR outBuffer, DWORD outSize, LPDWORD returned) {
  if (controlId == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (port->PortMonitor.pfnGetPrinterDataFromPort == nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // The request shares the connection with the gate's and the poll's status
  // queries: it must never run between one of them and its answer.
  if (!TakeIoLock(port, kWriteLockWait)) {
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  const BOOL ok = port->PortMonitor.pfnGetPrinterDataFromPort(port->PortHandle, controlId, valueName, inBuffer, inSize,
                                                             outBuffer, outSize, returned);
  const DWORD error = GetLastError();
  GiveIoLock(port);
  SetLastError(error);
  return ok;
}
