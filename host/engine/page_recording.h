// The drawing of one page as the engine keeps it for a banding surface: a
// list of drawing calls, each replayed into a band translated by the band's
// origin and clipped to the band. New kinds of call derive from DrawingCall.
#pragma once

#include "engine/device_colors.h"

#include <memory>
#include <vector>

#include "plat/ddi.h"

namespace host::engine {

class GraphicsDevice;

// Where one replay draws: the band's surface, its origin on the page, and
// the band's clip (surface coordinates, right and bottom exclusive).
struct BandTarget {
  GraphicsDevice* device = nullptr;
  SURFOBJ* surface = nullptr;
  POINTL origin{};
  RECTL clip{};
  // A page rectangle moved into the band and cut to its clip; false when
  // nothing of it falls into the band.
  bool ToBand(const RECTL& page, RECTL* band) const;
};

// The device's own dither as the engine's colour function while one call is
// replayed into the target (see DeviceColorScope).
class TargetColors {
 public:
  explicit TargetColors(const BandTarget& t);

 private:
  DeviceColorScope scope_;
};

class DrawingCall {
 public:
  virtual ~DrawingCall() = default;
  virtual void Replay(const BandTarget& target) const = 0;
};

class PageRecording {
 public:
  void Add(std::unique_ptr<DrawingCall> call) { calls_.push_back(std::move(call)); }
  void Replay(const BandTarget& target) const {
    for (const auto& call : calls_) call->Replay(target);
  }
  void Clear() { calls_.clear(); }
  size_t Size() const { return calls_.size(); }

 private:
  std::vector<std::unique_ptr<DrawingCall>> calls_;
};

// A rectangle (page coordinates, right and bottom exclusive) filled with a
// colour index of the surface: 0 black or 1 white on a 1-bit page, the grey
// level on an 8-bit page. The engine draws it itself.
std::unique_ptr<DrawingCall> SolidRect(RECTL rect, ULONG colorIndex);

// An image placed with its top-left pixel at (x, y) on the page: `bits`
// holds `height` rows of `stride` bytes, one bit per pixel (set = white) or
// one grey byte per pixel (255 white). On a 1-bit page grey pixels below 128
// are black; on an 8-bit page 1-bit pixels become 0 or 255. The engine draws
// it itself.
std::unique_ptr<DrawingCall> Image(LONG x, LONG y, LONG width, LONG height, ULONG format, LONG stride,
                                   std::vector<BYTE> bits);

}  // namespace host::engine
