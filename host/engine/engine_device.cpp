// The engine's device handles: which graphics driver file and printer handle
// each device belongs to. Handles are checked against the table, so a stale
// or foreign HDEV is answered as unknown instead of being followed.
#include "engine/engine_device.h"

#include <map>
#include <memory>
#include <mutex>

namespace host::engine {
namespace {

struct Device {
  std::u16string driverPath;
  HANDLE printer = nullptr;
  void* engineData = nullptr;
};

std::mutex g_lock;
std::map<HDEV, std::unique_ptr<Device>>& Devices() {
  static auto* devices = new std::map<HDEV, std::unique_ptr<Device>>;
  return *devices;
}

Device* Find(HDEV device) {
  auto it = Devices().find(device);
  return it == Devices().end() ? nullptr : it->second.get();
}

}  // namespace

HDEV CreateDeviceHandle(const std::u16string& driverPlatformPath, HANDLE printer) {
  auto device = std::make_unique<Device>();
  device->driverPath = driverPlatformPath;
  device->printer = printer;
  HDEV handle = reinterpret_cast<HDEV>(device.get());
  std::lock_guard guard(g_lock);
  Devices()[handle] = std::move(device);
  return handle;
}

void DeleteDeviceHandle(HDEV device) {
  std::lock_guard guard(g_lock);
  Devices().erase(device);
}

HANDLE DevicePrinter(HDEV device) {
  std::lock_guard guard(g_lock);
  Device* d = Find(device);
  return d ? d->printer : nullptr;
}

void SetDeviceEngineData(HDEV device, void* data) {
  std::lock_guard guard(g_lock);
  if (Device* d = Find(device)) d->engineData = data;
}

void* DeviceEngineData(HDEV device) {
  std::lock_guard guard(g_lock);
  Device* d = Find(device);
  return d ? d->engineData : nullptr;
}

// The driver's path text, owned by the device; used by EngGetDriverName.
WCHAR* DeviceDriverPath(HDEV device) {
  std::lock_guard guard(g_lock);
  Device* d = Find(device);
  return d ? d->driverPath.data() : nullptr;
}

}  // namespace host::engine
