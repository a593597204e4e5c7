// The direct fills of a 1-bit page: a grey level's halftone tile written
// straight into the bitmap, for solid fills (the drawing hooks) and text
// (glyphs, opaque rectangles, bars), and the clip test of one row span.
#pragma once

#include "graphics/core/device_block.h"
#include "plat/engine_drawing.h"

// Fills an inclusive rectangle (all four edges painted) with the tile of
// `gray` from the fill table, cut to the current band's valid area. The tile
// is anchored at the surface origin and replaces the pixels.
void CfgPaintRect(SURFOBJ* pso, RECTL rect, BYTE gray);
// Fills an engine rectangle (right and bottom exclusive) cut by the clip
// object (may be null).
void CfgPaintRectEx(SURFOBJ* pso, CLIPOBJ* pco, RECTL rect, BYTE gray);
// Clip test of the row span left..right (inclusive) on row y. With `clip`
// the span is cut to a DC_RECT clip; a DC_COMPLEX region answers the point
// (left, y). TRUE when something of it is inside.
BOOL CfgScanClipObj(LONG* left, LONG* right, LONG y, CLIPOBJ* pco, BOOL clip);

// Walks the rectangles of a clip region (right and bottom exclusive), one
// per CLIPOBJ_bEnum call, until f answers true or none is left.
template <typename F>
void ForEachClipRect(CLIPOBJ* pco, F&& f) {
  struct {
    ULONG c;
    RECTL r[1];
  } one;
  CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0);
  BOOL more;
  do {
    one.c = 0;
    more = CLIPOBJ_bEnum(pco, sizeof one, reinterpret_cast<ULONG*>(&one));
    // The call that answers FALSE may still carry the last rectangle.
    if (one.c >= 1 && f(one.r[0])) return;
  } while (more);
}
