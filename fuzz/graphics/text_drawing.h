// An application's TextOut as the engine hands it to the driver for each
// band: a source string with its glyphs placed on the page, an opaque
// rectangle, the band's clip and solid brushes, through the driver's DrvTextOut.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/glyph_string.h"
#include "engine/page_recording.h"

namespace q7fuzz {

struct TextOnPage {
  std::u16string text;
  std::vector<host::engine::PlacedGlyph> glyphs;  // page coordinates
  bool opaque = false;
  RECTL opaqueRect{};  // page coordinates
  ULONG fore = 0;      // RGB
  ULONG back = 0xFFFFFF;
  MIX mix = 0x0D0D;    // copy pen
  ULONG batch = 0;     // glyphs per enumeration call (0: all at once)
  bool positions = true;  // the string object carries its glyph positions
};

std::unique_ptr<host::engine::DrawingCall> DrawText(TextOnPage text);

}  // namespace q7fuzz
