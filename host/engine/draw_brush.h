// The brushes the engine makes for drawing calls (solid, hatched, pattern):
// what the brush looks like, so that the engine can draw with it itself, and
// the realisation the driver is asked for when its drawing code wants one.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/brush_control.h"
#include "engine/device_colors.h"
#include "plat/ddi.h"

namespace host::engine {

constexpr ULONG HS_HORIZONTAL = 0;
constexpr ULONG HS_VERTICAL = 1;
constexpr ULONG HS_FDIAGONAL = 2;
constexpr ULONG HS_BDIAGONAL = 3;
constexpr ULONG HS_CROSS = 4;
constexpr ULONG HS_DIAGCROSS = 5;

enum class BrushKind { Solid, Hatch, Pattern };

struct BrushLook {
  BrushKind kind = BrushKind::Solid;
  ULONG color = 0;       // 0x00BBGGRR: the solid colour, or a hatch's lines
  ULONG background = 0;  // a hatch's gaps
  ULONG hatch = 0;       // HS_*
  SIZEL size{0, 0};      // a pattern's size and its colours, row by row
  std::vector<ULONG> pixels;
};

// iSolidColor of a solid colour on a target of `format`: its palette index
// when the device palette holds the colour exactly, else 0xFFFFFFFF.
ULONG SolidIndexOf(ULONG rgb, ULONG format);

class DrawBrush {
 public:
  // `target` is the surface drawn on (its device realises the brush through
  // `realize`, the driver's DrvRealizeBrush; may be null).
  DrawBrush(BrushLook look, SURFOBJ* target, PFN_DrvRealizeBrush realize);
  ~DrawBrush();
  DrawBrush(const DrawBrush&) = delete;
  DrawBrush& operator=(const DrawBrush&) = delete;

  static std::unique_ptr<DrawBrush> Solid(ULONG rgb, SURFOBJ* target, PFN_DrvRealizeBrush realize);
  static std::unique_ptr<DrawBrush> Hatch(ULONG style, ULONG color, ULONG background, SURFOBJ* target,
                                          PFN_DrvRealizeBrush realize);

  BRUSHOBJ* Object() { return brush_.Object(); }
  const BrushLook& Look() const { return look_; }

 private:
  BrushLook look_;
  EngineBrush brush_;
};

// What a brush the engine made looks like (nullopt for a foreign brush).
std::optional<BrushLook> FindBrushLook(const BRUSHOBJ* pbo);

// A brush as the engine draws with it on a target: the index at each pixel.
class BrushPaint {
 public:
  // False when the brush cannot be drawn: none given, or not a solid index
  // and not a brush the engine made.
  bool Resolve(const BRUSHOBJ* pbo, const SURFOBJ* target, int bpp, const POINTL* origin);
  ULONG At(LONG x, LONG y) const {
    if (pattern_.empty()) return tile_.At(x - origin_.x, y - origin_.y);
    LONG px = (x - origin_.x) % size_.cx;
    LONG py = (y - origin_.y) % size_.cy;
    if (px < 0) px += size_.cx;
    if (py < 0) py += size_.cy;
    return pattern_[size_t(py) * size_t(size_.cx) + size_t(px)];
  }
  bool IsSolid() const { return pattern_.empty() && tile_.IsSolid(); }
  // Bit 0 of the indices of pixels 8 * b to 8 * b + 7 of row y, the first in bit 0x80.
  BYTE PenBits(LONG b, LONG y) const;

 private:
  DitherTile tile_;
  std::vector<ULONG> pattern_;  // hatch and pattern brushes, nearest indices
  SIZEL size_{0, 0};
  POINTL origin_{0, 0};
};

}  // namespace host::engine
