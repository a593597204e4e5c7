// The engine's string objects: a run of placed glyph bitmaps behind the
// STROBJ a driver sees, handed out whole (pgp) or in batches by enumeration.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "plat/ddi.h"

namespace host::engine {

// One glyph as a font rasteriser gives it: the bitmap's top-left corner
// relative to the glyph's position, its size, and its rows of (cx + 7) / 8
// bytes, leftmost pixel in bit 0x80. No rows at all: a glyph without bitmap.
struct GlyphImage {
  HGLYPH id = 0;
  POINTL origin{0, 0};
  SIZEL size{0, 0};
  std::vector<BYTE> rows;
  bool hasBitmap = true;
};

struct PlacedGlyph {
  POINTL position{0, 0};  // the glyph's reference point on the surface
  GlyphImage image;
};

class GlyphString {
 public:
  // `text` is the source string (pwszOrg); `background` the rectangle the
  // string covers (rclBkGround). `batch` glyphs per enumeration call (0: all);
  // with `exposePositions` the STROBJ carries pgp, else only the enumeration does.
  GlyphString(std::u16string text, std::vector<PlacedGlyph> glyphs, RECTL background, ULONG batch = 0,
              bool exposePositions = true);
  ~GlyphString();
  GlyphString(const GlyphString&) = delete;
  GlyphString& operator=(const GlyphString&) = delete;

  STROBJ* Object() { return &obj_; }
  const std::vector<PlacedGlyph>& Glyphs() const { return glyphs_; }

  void EnumStart() { cursor_ = 0; }
  BOOL Enum(ULONG* count, GLYPHPOS** positions);

 private:
  STROBJ obj_{};
  std::u16string text_;
  std::vector<PlacedGlyph> glyphs_;
  std::vector<std::max_align_t> bits_;  // the GLYPHBITS of the glyphs with bitmap, one after another
  std::vector<GLYPHDEF> defs_;
  std::vector<GLYPHPOS> positions_;
  ULONG batch_;
  size_t cursor_ = 0;
};

// The bounding rectangle of the glyphs' bitmaps (right and bottom exclusive).
RECTL GlyphBounds(const std::vector<PlacedGlyph>& glyphs);

}  // namespace host::engine
