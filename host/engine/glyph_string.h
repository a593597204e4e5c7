// The engine's string objects: a run of placed glyph bitmaps behind the
// STROBJ a driver sees, handed out whole (pgp) or in batches by enumeration.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "plat/ddi.h"

namespace host::engine {

// A glyph bitmap's rows, shared by every copy of the glyph: a glyph placed
// in a string copies no bits, so a font's cached glyphs are laid out without
// an allocation each.
class GlyphRows {
 public:
  GlyphRows() = default;
  GlyphRows(std::initializer_list<BYTE> bytes) : bytes_(std::make_shared<const std::vector<BYTE>>(bytes)) {}
  explicit GlyphRows(std::vector<BYTE> bytes) : bytes_(std::make_shared<const std::vector<BYTE>>(std::move(bytes))) {}
  void assign(size_t count, BYTE value) { bytes_ = std::make_shared<const std::vector<BYTE>>(count, value); }
  const BYTE* data() const { return bytes_ ? bytes_->data() : nullptr; }
  size_t size() const { return bytes_ ? bytes_->size() : 0; }
  bool empty() const { return size() == 0; }
  BYTE operator[](size_t i) const { return (*bytes_)[i]; }

 private:
  std::shared_ptr<const std::vector<BYTE>> bytes_;
};

// One glyph as a font rasteriser gives it: the bitmap's top-left corner
// relative to the glyph's position, its size, and its rows of (cx + 7) / 8
// bytes, leftmost pixel in bit 0x80. No rows at all: a glyph without bitmap.
struct GlyphImage {
  HGLYPH id = 0;
  POINTL origin{0, 0};
  SIZEL size{0, 0};
  GlyphRows rows;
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
