// Publication of the raw status in the port's named shared memory, for an
// outside status viewer: under the port's mutex (waited for at most 2 s),
// then the viewer's job event, when it has one, is signalled.
#include <cstring>
#include <string>

#include "plat/kernel.h"
#include "langmon/monitor_frame.h"
#include "langmon/monitor_log.h"
#include "twzrn/published_status.h"
#include "langmon/status_query.h"

namespace {

// The port keeps one mapping handle from its first publication on, so the
// block outlives each publication and a late viewer still finds the last status.
HANDLE PortMapping(PortObj* port) {
  if (port->StatusMapping != nullptr) return port->StatusMapping;
  const std::u16string name = langmon::StatusMappingName(port->PortName);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  if (mapping == nullptr)
    mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kStatusMappingSize, name.c_str());
  port->StatusMapping = mapping;
  return mapping;
}

void WriteBlock(PortObj* port, const PrinterStatusBytes& status) {
  HANDLE mapping = PortMapping(port);
  if (mapping == nullptr) return;
  // Mapping exactly the block's size fails on a smaller mapping that a viewer
  // created: such a mapping is never written.
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(StatusMapBlock));
  if (view == nullptr) return;
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(view, &region, sizeof region) == 0 || region.RegionSize < sizeof(StatusMapBlock)) {
    UnmapViewOfFile(view);
    return;
  }
  const StatusMapBlock block = MakeStatusMapBlock(status);
  std::memcpy(view, &block, sizeof block);
  FlushViewOfFile(view, sizeof block);
  UnmapViewOfFile(view);
  Write_Log(port, nullptr, 0, kLogCopyStatus);

  const std::u16string eventName = langmon::JobEventName(port->PortName, port->JobId);
  if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, eventName.c_str())) {
    SetEvent(event);
    CloseHandle(event);
    Write_Log(port, nullptr, 0, kLogSetEvent);
  }
}

}  // namespace

void SendStatusToLMonitor(PortObj* port, const PrinterStatusBytes& status) {
  bool owned = false;
  if (port->StatusMutex != nullptr) {
    const DWORD r = WaitForSingleObject(port->StatusMutex, kStatusMutexWait);
    owned = (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED);
  }
  WriteBlock(port, status);
  if (owned) ReleaseMutex(port->StatusMutex);
}
