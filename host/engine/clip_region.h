// The engine's clip objects: a region kept as disjoint rectangles (right and
// bottom exclusive) behind the CLIPOBJ a driver sees, with its enumeration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plat/ddi.h"

namespace host::engine {

class ClipRegion {
 public:
  // DC_TRIVIAL: nothing is clipped away; `bounds` is what the call may touch.
  static constexpr RECTL kEverywhere{-0x40000000, -0x40000000, 0x40000000, 0x40000000};
  ClipRegion();
  explicit ClipRegion(const RECTL& bounds, bool trivial = false);
  // The union of `rects` (they may overlap): DC_RECT when it is one
  // rectangle, else DC_COMPLEX (DC_RECT with empty bounds when it is empty).
  explicit ClipRegion(std::span<const RECTL> rects);
  ~ClipRegion();
  ClipRegion(const ClipRegion&) = delete;
  ClipRegion& operator=(const ClipRegion&) = delete;

  CLIPOBJ* Object() { return &obj_; }
  const CLIPOBJ* Object() const { return &obj_; }
  // Disjoint rectangles, top to bottom and left to right (one for DC_TRIVIAL: the bounds).
  const std::vector<RECTL>& Rects() const { return rects_; }

  // Enumeration (CLIPOBJ_cEnumStart / CLIPOBJ_bEnum).
  ULONG EnumStart(ULONG direction, ULONG limit);
  BOOL Enum(ULONG cj, ULONG* out);

 private:
  void Publish();
  CLIPOBJ obj_{};
  std::vector<RECTL> rects_;
  std::vector<RECTL> order_;  // the rectangles in the enumeration's direction
  ULONG orderDirection_ = CD_ANY;
  size_t cursor_ = 0;
};

// The region a clip object stands for, cut to `limit`: disjoint rectangles.
// No clip object or DC_TRIVIAL: `limit` itself; DC_RECT: its bounds; a
// DC_COMPLEX object the engine did not make: its bounds.
std::vector<RECTL> ClipRects(const CLIPOBJ* pco, const RECTL& limit);

// region_sweep.cpp: region arithmetic on rectangles (right and bottom
// exclusive; they may overlap). Results are disjoint rectangles top to
// bottom, left to right, in bands of equal x ranges, each band as tall as it
// can be: one region always gives the same rectangles.
// Disjoint rectangles covering the union of `rects`.
std::vector<RECTL> NormalizeRects(std::span<const RECTL> rects);
enum class RegionOp { kOr, kAnd, kDiff, kXor };
// The rectangles of (union of a) op (union of b); std::nullopt when that takes
// more than `limit` rectangles.
std::optional<std::vector<RECTL>> CombineRects(std::span<const RECTL> a, std::span<const RECTL> b, RegionOp op,
                                               size_t limit = SIZE_MAX);

inline bool IsEmpty(const RECTL& r) { return r.left >= r.right || r.top >= r.bottom; }
RECTL Intersect(const RECTL& a, const RECTL& b);

}  // namespace host::engine
