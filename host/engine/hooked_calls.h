// The application's drawing as the engine keeps it for a page: each call in
// page coordinates, replayed into every band (moved by the band's origin,
// with a clip object cut to the band) through the driver's hook for it when
// the surface hooks the call, else through the engine's own routine.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/draw_brush.h"
#include "engine/glyph_string.h"
#include "engine/page_recording.h"
#include "engine/path_shape.h"

namespace host::engine {

// The application's clip region (disjoint rectangles, page coordinates);
// none: the whole page.
using PageClip = std::optional<std::vector<RECTL>>;

// A pattern fill of a rectangle (DrvBitBlt with the brush; ROP4 PATCOPY for a plain fill).
std::unique_ptr<DrawingCall> FillCall(RECTL rect, BrushLook brush, ROP4 rop4, PageClip clip);
// A region filled with a brush through a mix (DrvPaint).
std::unique_ptr<DrawingCall> PaintCall(std::vector<RECTL> region, BrushLook brush, MIX mix, PageClip clip);
// A one-pixel line (DrvLineTo).
std::unique_ptr<DrawingCall> LineCall(POINTL from, POINTL to, BrushLook pen, MIX mix, PageClip clip);

enum class PathUse { Stroke, Fill, StrokeAndFill };
struct PathSpec {
  std::vector<PathFigure> figures;  // page coordinates, 28.4
  PathUse use = PathUse::Fill;
  BrushLook pen;    // strokes: one-pixel lines
  BrushLook brush;  // fills
  FLONG fillMode = FP_ALTERNATEMODE;
  MIX mix = 0x0D0D;
};
// DrvStrokePath, DrvFillPath or DrvStrokeAndFillPath.
std::unique_ptr<DrawingCall> PathCall(PathSpec spec, PageClip clip);

struct TextSpec {
  std::u16string text;
  std::vector<PlacedGlyph> glyphs;  // page coordinates
  RECTL background{};               // the text's box
  std::optional<RECTL> opaque;      // painted with `back` first
  BrushLook fore;
  BrushLook back;
  std::vector<RECTL> bars;          // underline and strike-out
};
// DrvTextOut (mix R2_COPYPEN). Its clip object is moved into the band but not
// cut to it, so its bounds give the text's place on the page in every band.
std::unique_ptr<DrawingCall> TextCall(TextSpec spec, PageClip clip);

struct BitmapSpec {
  ULONG format = BMF_8BPP;  // BMF_1BPP .. BMF_32BPP, rows top-down
  LONG width = 0, height = 0, stride = 0;
  std::vector<BYTE> bits;
  std::vector<ULONG> palette;  // 0x00BBGGRR for indexed formats; empty: black and white / greys
  RECTL dest{};                // page coordinates
  RECTL source{};              // in the bitmap
  ULONG stretchMode = COLORONCOLOR;
};
// Same size: DrvCopyBits from the source's corner; scaled: DrvStretchBlt.
// nullptr when the bits do not hold the rows.
std::unique_ptr<DrawingCall> BitmapCall(BitmapSpec spec, PageClip clip);

}  // namespace host::engine
