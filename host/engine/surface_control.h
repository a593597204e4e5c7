// The engine's surfaces as host code and tests see them: lookup of a surface
// by handle, what a driver associated with it, and test controls (a byte
// budget for bitmaps, counts of live surfaces).
#pragma once

#include <cstddef>
#include <cstdint>

#include "plat/ddi.h"

namespace host::engine {

// What the engine keeps about one surface besides the SURFOBJ it hands out.
struct SurfaceInfo {
  HDEV device = nullptr;  // set by EngAssociateSurface
  FLONG hooks = 0;        // the drawing calls the driver hooked
  bool banding = false;   // EngMarkBandingSurface
};

// The surface object of a live handle (no lock count), or nullptr.
SURFOBJ* FindSurface(HSURF surface);
// What was associated with a live surface; false for an unknown handle.
bool GetSurfaceInfo(HSURF surface, SurfaceInfo* info);

// The driver block the engine gives the surfaces of a device on association
// (the dhpdev that DrvEnablePDEV returned for it).
void SetDeviceBlock(HDEV device, DHPDEV block);
DHPDEV DeviceBlock(HDEV device);

// Bitmaps whose bits would exceed `bytes` are refused as if memory ran out;
// 0 lifts the budget.
void SetBitmapByteBudget(uint64_t bytes);
// Surfaces created and not yet deleted.
size_t LiveSurfaceCount();
// Bitmaps refused (by the budget or a bad size) since the process started.
uint64_t RefusedBitmapCount();

}  // namespace host::engine
