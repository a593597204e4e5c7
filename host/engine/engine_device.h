// The engine's device handles (HDEV) as the rest of the host creates them: a
// device knows the graphics driver file it was enabled from and the printer
// handle it prints to, so EngGetDriverName can answer for it.
#pragma once

#include <string>

#include "plat/engine_services.h"

namespace host::engine {

// A new device handle for a driver file (platform path) and a printer handle.
HDEV CreateDeviceHandle(const std::u16string& driverPlatformPath, HANDLE printer);
// Releases it; unknown handles are ignored.
void DeleteDeviceHandle(HDEV device);
// The printer handle of a device (nullptr for an unknown one).
HANDLE DevicePrinter(HDEV device);
// Room for the engine's own state of the device (the graphics engine's PDEV).
void SetDeviceEngineData(HDEV device, void* data);
void* DeviceEngineData(HDEV device);
// The driver file's platform path, a text owned by the device (EngGetDriverName).
WCHAR* DeviceDriverPath(HDEV device);

}  // namespace host::engine
