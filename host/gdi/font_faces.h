// Fonts of the application side: a LOGFONT matched to an installed font by
// fontconfig (the driver's default faces and the common platform faces map
// to the Debian fonts) and rasterised by FreeType into 1-bit glyphs.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/glyph_string.h"
#include "plat/ddi.h"

namespace host::gdi {

// The fontconfig family a platform face name stands for here ("" for a
// face with no mapping, which fontconfig then matches by itself).
std::string MappedFamily(std::u16string_view face, BYTE charSet, BYTE pitchAndFamily);

struct FaceMetrics {
  LONG ascent = 0;   // pixels above the baseline
  LONG descent = 0;  // pixels below it
  LONG emHeight = 0;
  LONG aveCharWidth = 0;
  LONG maxCharWidth = 0;
  LONG underlinePosition = 0;  // below the baseline
  LONG underlineThickness = 1;
};

// One font at one size and turn. Thread-safe.
class FontFace {
 public:
  // nullptr when no installed font can be opened. A font is matched and
  // loaded once a process: the same LOGFONT gets the same face again.
  static std::shared_ptr<FontFace> Open(const LOGFONTW& font);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  struct Glyph {
    engine::GlyphImage image;  // origin relative to the pen position on the baseline
    LONG advanceX = 0;          // 26.6 pixels, along the turned baseline (y down)
    LONG advanceY = 0;
  };
  // Rasterised once a face and character; the glyph lives as long as the face.
  const Glyph& GlyphOf(char32_t c);
  // A character's glyph index and advance (26.6, as in Glyph) without
  // rasterising it: for glyphs that land outside the page.
  struct Advance {
    HGLYPH id = 0;
    LONG x = 0, y = 0;
  };
  Advance AdvanceOf(char32_t c);
  const FaceMetrics& Metrics() const { return metrics_; }
  // The font file behind the face (tests check the mapping by it).
  const std::string& File() const { return file_; }
  // The turn of the baseline in tenths of a degree (lfEscapement).
  LONG Escapement() const { return escapement_; }

 private:
  struct Impl;
  FontFace() = default;
  static std::shared_ptr<FontFace> Load(const LOGFONTW& font);
  Glyph Render(char32_t c);
  std::unique_ptr<Impl> impl_;
  FaceMetrics metrics_;
  std::string file_;
  LONG escapement_ = 0;
};

}  // namespace host::gdi
