// The engine's printer services for a graphics driver: printer data and
// printer information through the spooler handle the engine gave the driver,
// the driver's own file name, and modules loaded by platform path.
#include "engine/engine_device.h"
#include "plat/engine_services.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"

DWORD EngGetPrinterData(HANDLE printer, LPWSTR valueName, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed) {
  return GetPrinterDataW(printer, valueName, type, data, size, needed);
}

DWORD EngSetPrinterData(HANDLE printer, LPWSTR valueName, DWORD type, LPBYTE data, DWORD size) {
  return SetPrinterDataW(printer, valueName, type, data, size);
}

BOOL EngGetPrinter(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return GetPrinterW(printer, level, buffer, size, needed);
}

LPWSTR EngGetDriverName(HDEV device) {
  LPWSTR name = host::engine::DeviceDriverPath(device);
  if (!name) SetLastError(ERROR_INVALID_HANDLE);
  return name;
}

HANDLE EngLoadModule(LPWSTR platformPath) {
  if (!platformPath || !*platformPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return LoadLibraryW(platformPath);
}

void EngFreeModule(HANDLE module) {
  if (module) FreeLibrary(static_cast<HMODULE>(module));
}
