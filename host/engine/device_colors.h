// How the engine shows a colour on a device's surface when it draws there
// itself: the driver's DrvDitherColor (registered per device when the driver
// is enabled) gives a 16 x 16 dither tile or a solid index for the colour.
#pragma once

#include <cstdint>

#include "plat/ddi.h"

namespace host::engine {

struct DeviceColorFunctions {
  DHPDEV block = nullptr;
  PFN_DrvDitherColor ditherColor = nullptr;
};

// The driver's colour functions for surfaces of `device`; a null ditherColor removes them.
void SetDeviceColorFunctions(HDEV device, const DeviceColorFunctions& functions);
bool FindDeviceColorFunctions(HDEV device, DeviceColorFunctions* functions);

// Makes a driver's DrvDitherColor the device's colour function while a call
// of that device runs (without it the engine would show every grey as black
// or white); whatever was registered before comes back afterwards. A null
// device or function registers nothing.
class DeviceColorScope {
 public:
  DeviceColorScope(HDEV device, DHPDEV block, PFN_DrvDitherColor dither);
  ~DeviceColorScope();
  DeviceColorScope(const DeviceColorScope&) = delete;
  DeviceColorScope& operator=(const DeviceColorScope&) = delete;

 private:
  HDEV device_;
  DeviceColorFunctions previous_;
  bool had_ = false;
  bool set_ = false;
};

// A colour as the engine draws it on a target: one index, or a 16 x 16 tile
// of indices anchored at an origin.
class DitherTile {
 public:
  static DitherTile Solid(ULONG index) {
    DitherTile t;
    t.solid_ = true;
    t.index_ = index;
    return t;
  }
  // Rows of two bytes (a set bit: index 1), column 0 in bit 0x80 of the first byte.
  static DitherTile Bits(const BYTE rows[16][2]);
  bool IsSolid() const { return solid_; }
  ULONG At(LONG x, LONG y) const {
    if (solid_) return index_;
    const LONG cx = x & 15;
    return (bits_[y & 15][cx >> 3] >> (7 - (cx & 7))) & 1;
  }
  // Row `y` of a patterned tile as 16 bits, column 0 in bit 15.
  uint16_t RowBits(LONG y) const { return uint16_t(bits_[y & 15][0] << 8 | bits_[y & 15][1]); }

 private:
  bool solid_ = true;
  ULONG index_ = 0;
  BYTE bits_[16][2]{};
};

// The tile the device's driver gives for `rgb` on `target` (1 or 8 bits per
// pixel). Without the driver's function, or when it answers DCR_SOLID, the
// nearest palette index; on 8 bits DCR_DRIVER's first value is the index.
DitherTile DeviceTile(const SURFOBJ* target, int bpp, ULONG rgb);

// The 256 grey tiles of a device, asked of the driver once each (halftoning).
class GreyTiles {
 public:
  GreyTiles(const SURFOBJ* target, int bpp) : target_(target), bpp_(bpp) {}
  const DitherTile& Of(BYTE grey);

 private:
  const SURFOBJ* target_;
  int bpp_;
  bool known_[256]{};
  DitherTile tiles_[256];
};

}  // namespace host::engine
