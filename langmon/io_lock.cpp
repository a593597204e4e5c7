// The port's I/O lock: an auto-reset event, signalled while free. Writes,
// reads, the start gate and the end poll take it around their port calls.
#include "plat/kernel.h"
#include "langmon/monitor_frame.h"

BOOL TakeIoLock(PortObj* port, DWORD timeoutMs) {
  if (port->IoEvent == nullptr) return TRUE;
  const DWORD r = WaitForSingleObject(port->IoEvent, timeoutMs);
  return r == WAIT_OBJECT_0 ? TRUE : FALSE;
}

void GiveIoLock(PortObj* port) {
  if (port->IoEvent != nullptr) SetEvent(port->IoEvent);
}
