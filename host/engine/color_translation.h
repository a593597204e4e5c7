// The engine's colour-translation objects: how the colours of a source
// bitmap become indices of the destination (XLATEOBJ), keeping the source
// palette so that halftoning can see the real colours.
#pragma once

#include <vector>

#include "plat/ddi.h"

namespace host::engine {

class ColorTranslation {
 public:
  // A source of BMF_* `srcFormat` with `palette` (0x00BBGGRR; for 1, 4 and 8
  // bits, empty: black and white, or 256 greys) onto a destination of `dstFormat`.
  ColorTranslation(ULONG srcFormat, std::vector<ULONG> palette, ULONG dstFormat);
  ~ColorTranslation();
  ColorTranslation(const ColorTranslation&) = delete;
  ColorTranslation& operator=(const ColorTranslation&) = delete;

  XLATEOBJ* Object() { return &obj_; }
  const std::vector<ULONG>& Palette() const { return palette_; }

 private:
  XLATEOBJ obj_{};
  std::vector<ULONG> palette_;
  std::vector<ULONG> table_;
};

// A source pixel as the engine reads it through a translation object.
class SourceColors {
 public:
  // `bpp` of the source; `dstBpp` of the destination.
  SourceColors(const XLATEOBJ* pxlo, int bpp, int dstBpp);
  // The destination index of a raw source value (index or 0x00BBGGRR).
  ULONG Index(ULONG raw) const;
  // The colour of a raw source value.
  ULONG Color(ULONG raw) const;

 private:
  const XLATEOBJ* xlate_;
  std::vector<ULONG> palette_;
  int bpp_;
  int dstBpp_;
};

}  // namespace host::engine
