// The engine's side of a TextOut: each band gets the string moved into the
// band's coordinates, clipped to the band.
#include "fuzz/graphics/text_drawing.h"

#include "engine/clip_region.h"
#include "engine/draw_brush.h"
#include "engine/graphics_engine.h"

namespace q7fuzz {
namespace {

// Subtracting the band's origin keeps width and height, and edges above or left of the band turn
// negative: top 100 with origin 256 gives -156.
RECTL Moved(const RECTL& r, POINTL by) { return RECTL{r.left - by.x, r.top - by.y, r.right - by.x, r.bottom - by.y}; }

class TextDrawing : public host::engine::DrawingCall {
 public:
  explicit TextDrawing(TextOnPage text) : text_(std::move(text)) {}

  void Replay(const host::engine::BandTarget& t) const override {
    if (!t.device || !t.surface) return;
    auto textOut = t.device->Driver().Get<PFN_DrvTextOut>(INDEX_DrvTextOut);
    auto realize = t.device->Driver().Get<PFN_DrvRealizeBrush>(INDEX_DrvRealizeBrush);
    if (!textOut) return;
    // Replay may run once per band, so the shift is applied to a copy; moving the stored page
    // positions would add up the offsets from band to band.
    std::vector<host::engine::PlacedGlyph> glyphs = text_.glyphs;
    for (auto& g : glyphs) {
      g.position.x -= t.origin.x;
      g.position.y -= t.origin.y;
    }
    // The bounds must be taken after the shift, to be in band coordinates, and before the glyphs
    // are moved into the string object below.
    RECTL background = glyphs.empty() ? RECTL{0, 0, 0, 0} : host::engine::GlyphBounds(glyphs);
    host::engine::GlyphString string(text_.text, std::move(glyphs), background, text_.batch, text_.positions);
    host::engine::ClipRegion clip(t.clip);
    auto fore = host::engine::DrawBrush::Solid(text_.fore, t.surface, realize);
    auto back = host::engine::DrawBrush::Solid(text_.back, t.surface, realize);
    RECTL opaque = Moved(text_.opaqueRect, t.origin);
    // A null rectangle means no opaque background; the string, clip and brushes are locals that
    // live until this call returns.
    textOut(t.surface, string.Object(), nullptr, clip.Object(), nullptr, text_.opaque ? &opaque : nullptr,
            fore->Object(), back->Object(), nullptr, text_.mix);
  }

 private:
  TextOnPage text_;
};

}  // namespace

std::unique_ptr<host::engine::DrawingCall> DrawText(TextOnPage text) {
  return std::make_unique<TextDrawing>(std::move(text));
}

}  // namespace q7fuzz
