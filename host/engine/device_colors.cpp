// The per-device colour functions of the drivers, and the dither tiles the
// engine's own drawing takes from them.
#include "engine/device_colors.h"

#include <map>
#include <mutex>

#include "engine/raster_ops.h"

namespace host::engine {
namespace {

// Keeps one table from HDEV to the driver's dither function and turns colours into tiles with it.
// DeviceColorScope enters a function for the length of a call and then puts back what it found.
// DeviceTile finds the entry through the target surface's hdev and otherwise falls back to the
// nearest index, and GreyTiles remembers its answers for each grey.
struct ColorTable {
  std::mutex lock;
  std::map<HDEV, DeviceColorFunctions> devices;
};

ColorTable& Table() {
  // Never freed, so the table and its lock stay usable while static objects are destroyed.
  static auto* table = new ColorTable;
  return *table;
}

}  // namespace

DeviceColorScope::DeviceColorScope(HDEV device, DHPDEV block, PFN_DrvDitherColor dither) : device_(device) {
  if (!device_ || !dither) return;
  // The earlier entry has to be read before the next line overwrites it, or the destructor would
  // restore this scope's own function.
  had_ = FindDeviceColorFunctions(device_, &previous_);
  SetDeviceColorFunctions(device_, {block, dither});
  set_ = true;
}

DeviceColorScope::~DeviceColorScope() {
  // Default functions carry a null ditherColor, which erases the entry. Nested scopes on one
  // device have to end in reverse order.
  if (set_) SetDeviceColorFunctions(device_, had_ ? previous_ : DeviceColorFunctions{});
}

void SetDeviceColorFunctions(HDEV device, const DeviceColorFunctions& functions) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  if (functions.ditherColor)
    t.devices[device] = functions;
  else
    t.devices.erase(device);
}

bool FindDeviceColorFunctions(HDEV device, DeviceColorFunctions* functions) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.devices.find(device);
  if (it == t.devices.end()) return false;
  if (functions) *functions = it->second;
  return true;
}

DitherTile DitherTile::Bits(const BYTE rows[16][2]) {
  DitherTile t;
  t.solid_ = false;
  for (int y = 0; y < 16; ++y) {
    t.bits_[y][0] = rows[y][0];
    t.bits_[y][1] = rows[y][1];
  }
  return t;
}

DitherTile DeviceTile(const SURFOBJ* target, int bpp, ULONG rgb) {
  DeviceColorFunctions f;
  if (target && FindDeviceColorFunctions(target->hdev, &f)) {
    ULONG out[16] = {};
    // The functions were copied out, so the table's lock is not held while the driver runs.
    if (f.ditherColor(f.block, DM_MONOCHROME, rgb & 0x00FFFFFF, out) == DCR_DRIVER) {
      if (bpp == 8) return DitherTile::Solid(out[0] & 0xFF);
      // 16 rows of a 16-pixel 1-bit bitmap, 4 bytes a row; the row's two bytes lead.
      BYTE rows[16][2];
      for (int y = 0; y < 16; ++y) {
        const auto* b = reinterpret_cast<const BYTE*>(&out[y]);
        rows[y][0] = b[0];
        rows[y][1] = b[1];
      }
      return DitherTile::Bits(rows);
    }
  }
  return DitherTile::Solid(NearestIndex(rgb, bpp));
}

// The reference points into this object and lives no longer than it. A grey is spread over all
// three channels before the driver is asked, so 0x80 becomes 0x00808080.
const DitherTile& GreyTiles::Of(BYTE grey) {
  if (!known_[grey]) {
    // Black and white are shown exactly, whatever the dither makes of them.
    if (grey == 0)
      tiles_[grey] = DitherTile::Solid(0);
    else if (grey == 255)
      tiles_[grey] = DitherTile::Solid(bpp_ == 1 ? 1 : 255);
    else
      tiles_[grey] = DeviceTile(target_, bpp_, ULONG(grey) * 0x010101u);
    known_[grey] = true;
  }
  return tiles_[grey];
}

}  // namespace host::engine
