// DrvTextOut and DrvGetGlyphMode: text taken as printer commands, text in
// bands that are not rendered, text the driver draws itself on a 1-bit page
// (a check pass first, so a string is drawn wholly by the driver or wholly
// by the engine), and text handed to the engine with grey brushes.
#include <algorithm>

#include "graphics/core/bar_code_hooks.h"
#include "graphics/core/ddi_entry.h"
#include "graphics/core/direct_fill.h"
#include "graphics/core/draw_area.h"
#include "graphics/core/halftone.h"
#include "graphics/core/spool_writer.h"
#include "graphics/core/text_output.h"
#include "graphics/core/user_device_hooks.h"
#include "plat/engine_drawing.h"

namespace {

// Walks the glyphs of a string: its own positions when it carries them,
// else the engine's enumeration batch by batch. `f(pos, batchStart)` answers
// false to end the walk; the walk answers whether it ran to the end.
template <typename F>
bool ForEachGlyph(STROBJ* pstro, F&& f) {
  // Positions carried by the string form one batch, so batchStart is true for the first glyph
  // only.
  if (pstro->pgp) {
    for (ULONG i = 0; i < pstro->cGlyphs; ++i)
      if (!f(pstro->pgp[i], i == 0)) return false;
    return true;
  }
  // Restarts the enumeration on each walk. ColorTextOut walks the same string twice, to check and
  // then to draw, and without the restart the second walk would not begin at the first glyph.
  STROBJ_vEnumStart(pstro);
  BOOL more;
  do {
    ULONG count = 0;
    GLYPHPOS* batch = nullptr;
    // The last batch arrives together with a FALSE answer, so its glyphs are handled before the
    // loop tests `more`.
    more = STROBJ_bEnum(pstro, &count, &batch);
    for (ULONG i = 0; batch && i < count; ++i)
      if (!f(batch[i], i == 0)) return false;
  } while (more);
  return true;
}

// Judges by size alone: a 1 x 1 bitmap counts as blank whatever its bit says. GetDrawArea uses
// this; DrawCharacter does not and would draw a set bit.
bool BlankGlyph(const GLYPHBITS* gb) { return gb->sizlBitmap.cx == 1 && gb->sizlBitmap.cy == 1; }

}  // namespace

BOOL CheckGlyphPos(const GLYPHPOS* pos) { return pos && pos->pgdf && pos->pgdf->pgb ? TRUE : FALSE; }

// Paints one glyph on a 1-bit surface. Set glyph bits take the value of the grey's tile at that
// place, and clear bits leave the page as it was.
void DrawCharacter(SURFOBJ* pso, CLIPOBJ* pco, const GLYPHPOS* pos, BYTE gray) {
  GraphicsPdev* block = DeviceOfSurface(pso);
  const PBYTE table = CfgGetSysBufferPtr(block, SystemBufferFillTable);
  if (!table || !CheckGlyphPos(pos) || !pso->pvScan0) return;
  // The table holds one tile of kTileBytes for each grey, indexed by the grey value itself.
  const BYTE* tile = table + kTileBytes * gray;
  const GLYPHBITS* gb = pos->pgdf->pgb;
  const BandEntry& band = CfgCurrentBand(block);
  // Glyph rows are padded to whole bytes: a width of 9 gives a stride of 2.
  const LONG stride = (gb->sizlBitmap.cx + 7) / 8;
  const LONG x0 = pos->ptl.x + gb->ptlOrigin.x;
  const LONG y0 = pos->ptl.y + gb->ptlOrigin.y;
  // The right and bottom edges are exclusive and cut to the glyph, the band and the surface. With
  // x0 = 8, a width of 6 and a band 10 wide, drawing stops before x = 10.
  const LONG x1 = std::min<LONG>({x0 + gb->sizlBitmap.cx, band.ValidWidth, pso->sizlBitmap.cx});
  const LONG y1 = std::min<LONG>({y0 + gb->sizlBitmap.cy, band.ValidHeight, pso->sizlBitmap.cy});
  for (LONG y = std::max<LONG>(y0, 0); y < y1; ++y) {
    // Indexed from the uncut top: with y0 = -2 the loop starts at y = 0 and reads glyph row 2.
    const BYTE* glyphRow = gb->aj + size_t(y - y0) * size_t(stride);
    BYTE* row = static_cast<BYTE*>(pso->pvScan0) + ptrdiff_t(y) * pso->lDelta;
    // The tile is 16 x 16 pixels, two bytes a row, and is anchored to the surface and not to the
    // glyph, so the pattern runs on unbroken from one glyph to the next.
    const BYTE* tileRow = tile + 2 * (y & 15);
    for (LONG x = std::max<LONG>(x0, 0); x < x1; ++x) {
      const LONG gx = x - x0;
      if (!(glyphRow[gx >> 3] & (0x80 >> (gx & 7)))) continue;
      // A span of one pixel, set anew each time because the clip test takes both ends by address.
      LONG l = x, r = x;
      if (!CfgScanClipObj(&l, &r, y, pco, FALSE)) continue;
      const BYTE mask = BYTE(0x80 >> (x & 7));
      const BYTE tileBit = tileRow[(x >> 3) & 1] & mask;
      // Writes the tile's bit either way, since a glyph pixel must also be able to clear what was
      // on the page.
      row[x >> 3] = tileBit ? BYTE(row[x >> 3] | mask) : BYTE(row[x >> 3] & ~mask);
    }
  }
}

// With `draw` FALSE nothing is painted and the answer tells whether each glyph has a bitmap; an
// empty string passes. With `draw` TRUE a glyph without a bitmap is skipped and the answer is
// TRUE.
BOOL DrawTextOut(SURFOBJ* pso, STROBJ* pstro, CLIPOBJ* pco, BYTE gray, BOOL draw) {
  if (!pstro) return FALSE;
  if (!draw) return ForEachGlyph(pstro, [](const GLYPHPOS& g, bool) { return CheckGlyphPos(&g) != FALSE; });
  ForEachGlyph(pstro, [&](const GLYPHPOS& g, bool) {
    DrawCharacter(pso, pco, &g, gray);
    return true;
  });
  return TRUE;
}

// Every FALSE is given before the first pixel is painted, so the caller can still hand the whole
// string to the engine. Keep any new refusal above the painting of the opaque rectangle.
BOOL ColorTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ*, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                  BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL*, MIX mix) {
  GraphicsPdev* block = DeviceOfSurface(pso);
  if (mix != kMixCopyPen) return FALSE;
  BYTE fore, opaque = 0;
  if (!CfgGetBrushValue(block, pboFore, &fore, nullptr)) return FALSE;
  // The opaque brush is looked at only when there is a rectangle to fill, so it may be null
  // otherwise.
  if (prclOpaque && !CfgGetBrushValue(block, pboOpaque, &opaque, nullptr)) return FALSE;
  if (!DrawTextOut(pso, pstro, pco, fore, FALSE)) return FALSE;
  // Comes before the glyphs, which it would otherwise cover.
  if (prclOpaque) CfgPaintRectEx(pso, pco, *prclOpaque, opaque);
  DrawTextOut(pso, pstro, pco, fore, TRUE);
  // The list ends with a rectangle of four zeros. {0, 4, 5, 5} combines to a nonzero value and is
  // painted.
  for (const RECTL* r = prclExtra; r && (r->left | r->top | r->right | r->bottom) != 0; ++r)
    CfgPaintRectEx(pso, pco, *r, fore);
  return TRUE;
}

// Records where the text will mark the page. On FALSE, DrvTextOut records the bounds of the whole
// text instead.
BOOL GetDrawArea(SURFOBJ* pso, STROBJ* pstro, FONTOBJ*, CLIPOBJ* pco) {
  if (!pstro || !pco) return FALSE;
  GraphicsPdev* block = DeviceOfSurface(pso);
  const bool perGlyph = block->PublicDevice.Flags & kPdfDrawAreaRectsLarge;
  const bool enumerated = pstro->pgp == nullptr;
  bool recorded = false;  // the clip bounds, once for the string or for the batch
  return ForEachGlyph(pstro, [&](const GLYPHPOS& g, bool batchStart) {
    // Clearing the flag at each batch makes an enumerated string offer the clip bounds once per
    // batch.
    if (enumerated && batchStart) recorded = false;
    if (!CheckGlyphPos(&g)) return !enumerated;  // a missing bitmap ends an enumeration
    const GLYPHBITS* gb = g.pgdf->pgb;
    if (BlankGlyph(gb)) return true;
    // Single rectangles need given positions. A 3 x 5 glyph at (10, 20) with origin (0, -5) is
    // recorded as {10, 15, 13, 20}.
    if (perGlyph && !enumerated) {
      const LONG x0 = g.ptl.x + gb->ptlOrigin.x, y0 = g.ptl.y + gb->ptlOrigin.y;
      CfgSetDrawInfo(block, RECTL{x0, y0, x0 + gb->sizlBitmap.cx, y0 + gb->sizlBitmap.cy});
    } else if (!recorded) {
      CfgSetDrawInfo(block, pco->rclBounds);
      recorded = true;
    }
    return true;
  }) ? TRUE : FALSE;
}

// Asks for glyph bitmaps, the form that CheckGlyphPos and DrawCharacter read. Neither argument is
// used, so both may be null.
ULONG DrvGetGlyphMode(DHPDEV, FONTOBJ*) { return FO_GLYPHBITS; }

BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  GraphicsPdev* block = DeviceOfSurface(pso);
  // The device is checked before its bar-code hook sees the text.
  if (!CfgQueryMyDevice(block))
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
  // Without a clip object the text's place is its own background rectangle.
  const RECTL* place = pco ? &pco->rclBounds : (pstro ? &pstro->rclBkGround : nullptr);
  // Text taken as commands ends here, before it can be recorded as a drawn area or painted.
  if (pstro && pstro->pwszOrg && pstro->cGlyphs > 0 && place &&
      VQSendBarCodeCommand(block, pstro->pwszOrg, LONG(pstro->cGlyphs), place->left, place->top))
    return TRUE;
  // Stands before the band tests, so the recording code is also reached for bands in which nothing
  // is drawn.
  if ((block->PublicDevice.Flags & kPdfDrawAreaAny) && !GetDrawArea(pso, pstro, pfo, pco) && place)
    CfgSetDrawInfo(block, *place);
  if ((block->PublicDevice.DFontFlags & kDFontPresent) &&
      UdgDFontTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix))
    return TRUE;
  const DWORD bandFlags = CfgCurrentBand(block).BandFlags;
  // Answers TRUE because nothing is left to do for this band; FALSE would report a failed call.
  if (!(bandFlags & kBandRender)) return TRUE;
  if (block->PublicDevice.SurfaceKind == kSurfaceDevice || (bandFlags & (kBandPrePassA | kBandPrePassB)))
    return TRUE;
  POINTL origin;
  // The shift is written to a local point, which leaves the caller's origin unchanged.
  POINTL* org = pptlOrg ? (CfgShiftPatternOrigin(block, &origin, pptlOrg), &origin) : nullptr;
  const PrivateDevice& pd = block->PrivateDevice;
  if (pd.FormatOther) return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, org, mix);
  if (pd.Format8Bit) {
    // Local copies take the grey, so the caller's brushes keep their own colour. They are declared
    // outside the ifs because the engine call below still points at them.
    BRUSHOBJ fore, opaque;
    BYTE gray;
    BRUSHOBJ* pf = pboFore;
    BRUSHOBJ* po = pboOpaque;
    if (CfgGetBrushValue(block, pboFore, &gray, nullptr)) {
      fore = *pboFore;
      fore.iSolidColor = gray;
      pf = &fore;
    }
    if (prclOpaque && CfgGetBrushValue(block, pboOpaque, &gray, nullptr)) {
      opaque = *pboOpaque;
      opaque.iSolidColor = gray;
      po = &opaque;
    }
    return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pf, po, org, mix);
  }
  // A FALSE from ColorTextOut means nothing was painted, so the engine can draw the complete
  // string.
  if ((block->PublicDevice.Flags & kPdfDirectFills) &&
      ColorTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix))
    return TRUE;
  return EngTextOut(pso, pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}
