// The hooked drawing calls of the page surface. Each checks the device,
// records the drawn area, draws nothing in bands that are not rendered, then
// adapts the call to the printer before the engine draws it: solid fills on
// 1-bit pages go straight into the bitmap, image transfers are halftoned,
// 8-bit pages get grey brushes with origins moved into the band, and the
// first image transfer after bar-code text is dropped.
#include <algorithm>

#include "graphics/core/bar_code_hooks.h"
#include "graphics/core/ddi_entry.h"
#include "graphics/core/direct_fill.h"
#include "graphics/core/draw_area.h"
#include "graphics/core/halftone.h"
#include "graphics/core/user_device_hooks.h"
#include "plat/engine_drawing.h"

namespace {

// The pattern-copy code 0xF0 in both bytes of a ROP4, so that foreground and background alike take
// the brush and no source or mask matters.
constexpr ULONG kPatCopy = 0xF0F0;

// Gives the block only when it is recognised as one of this driver's. On null the hooks hand the
// call to the engine with its arguments untouched and record nothing.
GraphicsPdev* ValidDevice(SURFOBJ* pso) {
  GraphicsPdev* block = DeviceOfSurface(pso);
  return CfgQueryMyDevice(block) ? block : nullptr;
}

// The clip's bounds are preferred to the fallback. The path and paint hooks have no rectangle of
// their own and pass null, so without a clip they record nothing.
void RecordClip(GraphicsPdev* block, const CLIPOBJ* pco, const RECTL* fallback) {
  if (pco)
    CfgSetDrawInfo(block, pco->rclBounds);
  else if (fallback)
    CfgSetDrawInfo(block, *fallback);
}

// Separate from NothingToDraw because the image hooks need a step between the two tests: a
// pre-pass band may carry the render flag and still has to reach UdgStretchBlt.
bool BandRendered(const GraphicsPdev* block) { return CfgCurrentBand(block).BandFlags & kBandRender; }

// A device surface or a pre-pass band is not drawn in by the engine.
bool NothingToDraw(const GraphicsPdev* block) {
  return block->PublicDevice.SurfaceKind == kSurfaceDevice ||
         (CfgCurrentBand(block).BandFlags & (kBandPrePassA | kBandPrePassB));
}

// Pages that are neither 1-bit nor 8-bit keep the caller's brush and origin in the hooks below.
bool OneBit(const GraphicsPdev* block) { return block->PrivateDevice.Format1Bit; }
bool EightBit(const GraphicsPdev* block) { return block->PrivateDevice.Format8Bit; }
bool DirectFills(const GraphicsPdev* block) { return block->PublicDevice.Flags & kPdfDirectFills; }

// A copy of the caller's brush whose solid index is the brush's grey level
// (with the line rule: pure black unless pure white). Nothing when the grey is unknown.
bool GreyBrush(GraphicsPdev* block, BRUSHOBJ* pbo, bool lineRule, BRUSHOBJ* out) {
  BYTE gray;
  // On failure the copy is not filled in, so callers must go on with the brush they were given.
  if (!CfgGetBrushValue(block, pbo, &gray, nullptr)) return false;
  *out = *pbo;
  // Only the copy is changed; the caller's brush may be used again for other drawing and keeps its
  // own index.
  out->iSolidColor = gray;
  // With the line rule a pen of grey 192 becomes 0 and only 255 stays white. Fills pass false and
  // keep 192.
  if (lineRule && (block->PublicDevice.Flags & kPdfBlackWhiteLines)) out->iSolidColor = gray == 255 ? 255 : 0;
  return true;
}

// The caller's point moved into the current band (null stays null).
POINTL* Shifted(GraphicsPdev* block, const POINTL* in, POINTL* storage) {
  if (!in) return nullptr;
  CfgShiftPatternOrigin(block, storage, in);
  return storage;
}

// Engine rectangles leave out the right and bottom edges, while CfgPaintRect fills them too: (0,
// 0)-(16, 2) has to be passed as (0, 0)-(15, 1).
RECTL Inclusive(const RECTL& r) { return RECTL{r.left, r.top, r.right - 1, r.bottom - 1}; }

}  // namespace

BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  GraphicsPdev* block = ValidDevice(psoTrg);
  if (!block) return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  RecordClip(block, pco, prclTrg);
  // The area is recorded before this return, so a pre-pass band contributes to the records even
  // though nothing is drawn. TRUE tells the caller the call was handled.
  if (!BandRendered(block) || NothingToDraw(block)) return TRUE;
  if (OneBit(block)) {
    if (DirectFills(block) && rop4 == kPatCopy && pbo && pco && prclTrg) {
      // A trivial clip cuts nothing from the target, so the target rectangle alone can be filled.
      // If the grey is unknown the call falls through to the engine.
      if (pco->iDComplexity == DC_TRIVIAL) {
        BYTE gray;
        if (CfgGetBrushValue(block, pbo, &gray, nullptr)) {
          CfgPaintRect(psoTrg, Inclusive(*prclTrg), gray);
          return TRUE;
        }
      } else if (CfgQueryResolvedBrush(block, pbo)) {
        // DrvPaint walks the clip's rectangles. It repeats the checks and records the same clip
        // bounds once more, which leaves a union unchanged. A brush that is not resolved stays
        // with the engine.
        return DrvPaint(psoTrg, pco, pbo, pptlBrush, kMixCopyPen);
      }
    }
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
  }
  if (EightBit(block)) {
    BRUSHOBJ grey;
    BRUSHOBJ* brush = pbo;
    // The grey copy replaces the brush only for a pattern copy with a clip; other raster
    // operations get the caller's brush, but their origin is still moved.
    if (rop4 == kPatCopy && pco && GreyBrush(block, pbo, false, &grey)) brush = &grey;
    POINTL origin;
    return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, brush,
                     Shifted(block, pptlBrush, &origin), rop4);
  }
  return EngBitBlt(psoTrg, psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush, rop4);
}

BOOL DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode) {
  GraphicsPdev* block = ValidDevice(psoDest);
  if (!block)
    return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, pca, pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
  // This comes before recording, so an image dropped after bar-code text leaves no trace in the
  // draw area.
  if (VQCheckBarcodeCommand(block, FALSE)) return TRUE;
  RecordClip(block, pco, prclDest);
  // Only the render flag is tested here. The pre-pass test waits until UdgStretchBlt has had its
  // chance at the image.
  if (!BandRendered(block)) return TRUE;
  const DWORD flags = block->PublicDevice.Flags;
  COLORADJUSTMENT* ca = &block->PrivateDevice.ColorAdjustment;
  // The caller's adjustment needs both the flag and a pointer; otherwise the device's own applies.
  if ((flags & kPdfKeepColorAdjust) && pca) ca = pca;
  const ULONG mode = (flags & kPdfKeepStretchMode) ? iMode : HALFTONE;
  // A true result means the image has been dealt with, and the engine must not draw it again.
  if ((block->PublicDevice.DFontFlags & kDFontStretchHook) &&
      UdgStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, ca, pptlHTOrg, prclDest, prclSrc, pptlMask, mode))
    return TRUE;
  if (NothingToDraw(block)) return TRUE;
  POINTL origin;
  POINTL* ht = EightBit(block) ? Shifted(block, pptlHTOrg, &origin) : pptlHTOrg;
  return EngStretchBlt(psoDest, psoSrc, psoMask, pco, pxlo, ca, ht, prclDest, prclSrc, pptlMask, mode);
}

BOOL DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  GraphicsPdev* block = ValidDevice(psoDest);
  if (!block) return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  if (VQCheckBarcodeCommand(block, FALSE)) return TRUE;
  RecordClip(block, pco, prclDest);
  if (!BandRendered(block)) return TRUE;
  // Without a source, a source point or a target the copy cannot be turned into a stretch, so it
  // goes on as a plain copy.
  if (!prclDest || !pptlSrc || !psoSrc) {
    if (NothingToDraw(block)) return TRUE;
    return EngCopyBits(psoDest, psoSrc, pco, pxlo, prclDest, pptlSrc);
  }
  // A copy with a place in the source becomes a halftoned stretch of the
  // same size, cut where the source bitmap ends.
  const SIZEL have = psoSrc->sizlBitmap;
  // A start at or past the right or bottom edge leaves no source pixel to copy. Returning here
  // also keeps the cuts below from producing an empty or reversed rectangle.
  if (pptlSrc->x >= have.cx || pptlSrc->y >= have.cy) return TRUE;
  RECTL dest = *prclDest;
  RECTL src{pptlSrc->x, pptlSrc->y, pptlSrc->x + (dest.right - dest.left), pptlSrc->y + (dest.bottom - dest.top)};
  // Source and target lose the same amount, which keeps the scale at 1:1. For a 40-wide source, 30
  // columns from 20 would end at 50; the 10 too many come off both right edges.
  if (src.right > have.cx) {
    dest.right -= src.right - have.cx;
    src.right = have.cx;
  }
  if (src.bottom > have.cy) {
    dest.bottom -= src.bottom - have.cy;
    src.bottom = have.cy;
  }
  COLORADJUSTMENT* ca = &block->PrivateDevice.ColorAdjustment;
  POINTL origin{0, 0};
  if ((block->PublicDevice.DFontFlags & kDFontStretchHook) &&
      UdgStretchBlt(psoDest, psoSrc, nullptr, pco, pxlo, ca, &origin, &dest, &src, nullptr, HALFTONE))
    return TRUE;
  if (NothingToDraw(block)) return TRUE;
  POINTL shifted;
  // UdgStretchBlt was given the page origin (0, 0); the engine draws into the band and needs it
  // moved on 8-bit pages.
  POINTL* ht = EightBit(block) ? Shifted(block, &origin, &shifted) : &origin;
  return EngStretchBlt(psoDest, psoSrc, nullptr, pco, pxlo, ca, ht, &dest, &src, nullptr, HALFTONE);
}

BOOL DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* prclBounds,
               MIX mix) {
  GraphicsPdev* block = ValidDevice(pso);
  if (!block) return EngLineTo(pso, pco, pbo, x1, y1, x2, y2, prclBounds, mix);
  // Lines may run in either direction, so the end points are sorted first: (20, 12) to (10, 2) is
  // recorded as (10, 2)-(20, 12).
  const RECTL line{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  RecordClip(block, pco, &line);
  if (!BandRendered(block) || NothingToDraw(block)) return TRUE;
  BRUSHOBJ grey;
  BRUSHOBJ* brush = pbo;
  if (EightBit(block) && GreyBrush(block, pbo, true, &grey)) brush = &grey;
  return EngLineTo(pso, pco, brush, x1, y1, x2, y2, prclBounds, mix);
}

BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
  GraphicsPdev* block = ValidDevice(pso);
  if (!block) return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
  RecordClip(block, pco, nullptr);
  if (!BandRendered(block) || NothingToDraw(block)) return TRUE;
  if (!EightBit(block)) return EngStrokePath(pso, ppo, pco, pxo, pbo, pptlBrushOrg, plineattrs, mix);
  BRUSHOBJ grey;
  // Strokes follow the same black-or-white rule as DrvLineTo. If the grey is unknown the caller's
  // brush is used.
  BRUSHOBJ* brush = GreyBrush(block, pbo, true, &grey) ? &grey : pbo;
  POINTL origin;
  return EngStrokePath(pso, ppo, pco, pxo, brush, Shifted(block, pptlBrushOrg, &origin), plineattrs, mix);
}

BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix) {
  GraphicsPdev* block = ValidDevice(pso);
  if (!block) return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
  RecordClip(block, pco, nullptr);
  if (!BandRendered(block) || NothingToDraw(block)) return TRUE;
  if (OneBit(block)) {
    BYTE gray;
    // The brush value is asked for last, once the cheaper conditions hold. Any one that fails, a
    // trivial clip included, leaves the paint to the engine.
    if (DirectFills(block) && mix == kMixCopyPen && pbo && pco &&
        (pco->iDComplexity == DC_RECT || pco->iDComplexity == DC_COMPLEX) &&
        CfgGetBrushValue(block, pbo, &gray, nullptr)) {
      if (pco->iDComplexity == DC_RECT) {
        CfgPaintRect(pso, Inclusive(pco->rclBounds), gray);
      } else {
        ForEachClipRect(pco, [&](const RECTL& r) {
          CfgPaintRect(pso, Inclusive(r), gray);
          // Returning false keeps the enumeration going to the next rectangle.
          return false;
        });
      }
      return TRUE;
    }
    return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
  }
  if (!EightBit(block)) return EngPaint(pso, pco, pbo, pptlBrushOrg, mix);
  BRUSHOBJ grey;
  BRUSHOBJ* brush = GreyBrush(block, pbo, false, &grey) ? &grey : pbo;
  POINTL origin;
  return EngPaint(pso, pco, brush, Shifted(block, pptlBrushOrg, &origin), mix);
}

BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions) {
  GraphicsPdev* block = ValidDevice(pso);
  if (!block) return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
  RecordClip(block, pco, nullptr);
  if (!BandRendered(block) || NothingToDraw(block)) return TRUE;
  if (!EightBit(block)) return EngFillPath(pso, ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
  BRUSHOBJ grey;
  // No line rule here: a filled area keeps its grey level where a stroke would turn black.
  BRUSHOBJ* brush = GreyBrush(block, pbo, false, &grey) ? &grey : pbo;
  POINTL origin;
  return EngFillPath(pso, ppo, pco, brush, Shifted(block, pptlBrushOrg, &origin), mix, flOptions);
}

BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions) {
  GraphicsPdev* block = ValidDevice(pso);
  if (!block)
    return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                flOptions);
  RecordClip(block, pco, nullptr);
  if (!BandRendered(block) || NothingToDraw(block)) return TRUE;
  POINTL origin;
  // Both brushes go through as the caller gave them, without a grey copy; the origin is the only
  // argument adapted to an 8-bit page.
  POINTL* org = EightBit(block) ? Shifted(block, pptlBrushOrg, &origin) : pptlBrushOrg;
  return EngStrokeAndFillPath(pso, ppo, pco, pxo, pboStroke, plineattrs, pboFill, org, mixFill, flOptions);
}
