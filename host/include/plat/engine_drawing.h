// The graphics engine's own drawing routines, which a driver that hooks a
// call may hand it back to, and the services for walking the engine's clip,
// path, string and colour-translation objects.
#pragma once

#include "plat/ddi.h"

// ---------------------------------------------------------------------------
// Path enumeration: one record per call, points in 28.4 fixed point.
struct PATHDATA {
  FLONG flags;
  ULONG count;
  POINTFIX* pptfx;
};
constexpr FLONG PD_BEGINSUBPATH = 0x00000001;
constexpr FLONG PD_ENDSUBPATH = 0x00000002;
constexpr FLONG PD_RESETSTYLE = 0x00000004;
constexpr FLONG PD_CLOSEFIGURE = 0x00000008;
constexpr FLONG PD_BEZIERS = 0x00000010;

// Fill options of the path fills.
constexpr FLONG FP_ALTERNATEMODE = 0x00000001;
constexpr FLONG FP_WINDINGMODE = 0x00000002;

// LINEATTRS.fl.
constexpr FLONG LA_GEOMETRIC = 0x00000001;
constexpr FLONG LA_ALTERNATE = 0x00000002;
constexpr FLONG LA_STARTGAP = 0x00000004;
constexpr FLONG LA_STYLED = 0x00000008;

// The foreground and background ROP2 of a mix (low byte, second byte).
constexpr MIX MixForeground(MIX mix) { return mix & 0xFF; }
constexpr MIX MixBackground(MIX mix) { return (mix >> 8) & 0xFF; }
constexpr MIX R2_BLACK = 1;
constexpr MIX R2_NOT = 6;
constexpr MIX R2_XORPEN = 7;
constexpr MIX R2_NOP = 11;
constexpr MIX R2_WHITE = 16;
constexpr MIX kMixCopyPen = 0x0D0D;  // R2_COPYPEN in front and behind

// ROP3 codes of the blits (the ROP4 repeats one in both bytes when no mask is used).
constexpr ULONG ROP3_SRCCOPY = 0xCC;
constexpr ULONG ROP3_SRCAND = 0x88;
constexpr ULONG ROP3_SRCPAINT = 0xEE;
constexpr ULONG ROP3_SRCINVERT = 0x66;
constexpr ULONG ROP3_NOTSRCCOPY = 0x33;
constexpr ULONG ROP3_PATCOPY = 0xF0;
constexpr ULONG ROP3_PATINVERT = 0x5A;
constexpr ULONG ROP3_DSTINVERT = 0x55;
constexpr ULONG ROP3_MERGECOPY = 0xC0;  // source AND pattern
constexpr ULONG ROP3_BLACKNESS = 0x00;
constexpr ULONG ROP3_WHITENESS = 0xFF;
constexpr ROP4 Rop4OfRop3(ULONG rop3) { return ((rop3 & 0xFF) << 8) | (rop3 & 0xFF); }

// ---------------------------------------------------------------------------
// The engine's rendering into a bitmap surface (1 or 8 bits per pixel). They
// draw with the engine's own rasteriser and never call the driver's hooks;
// FALSE (last error 87) for a surface without bits or of another format.

// Target rectangle (right and bottom exclusive) combined with a source
// (from pptlSrc), a mask (from pptlMask, bit set: the low ROP3 applies, else
// the high one) and a brush (its origin pptlBrush) by the ROP4.
Q7_PLATFORM_API BOOL EngBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                               RECTL* prclTrg, POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush,
                               ROP4 rop4);
// The source rectangle scaled onto the destination rectangle (either may be
// inverted to mirror). HALFTONE: each source pixel's grey is shown with the
// device's dither for that grey (pure black and pure white stay exact);
// any other mode: the nearest source pixel, translated.
Q7_PLATFORM_API BOOL EngStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco,
                                   XLATEOBJ* pxlo, COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest,
                                   RECTL* prclSrc, POINTL* pptlMask, ULONG iMode);
Q7_PLATFORM_API BOOL EngCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                                 POINTL* pptlSrc);
// A one-pixel line from (x1, y1) up to but not including (x2, y2).
Q7_PLATFORM_API BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
                               RECTL* prclBounds, MIX mix);
// Every figure of the path as one-pixel lines; a geometric line (LA_GEOMETRIC)
// wider than one pixel is filled as the outline of its width.
Q7_PLATFORM_API BOOL EngStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo,
                                   POINTL* pptlBrushOrg, LINEATTRS* plineattrs, MIX mix);
// The inside of the path's closed figures (FP_ALTERNATEMODE or FP_WINDINGMODE).
Q7_PLATFORM_API BOOL EngFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                                 MIX mix, FLONG flOptions);
Q7_PLATFORM_API BOOL EngStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo,
                                          BRUSHOBJ* pboStroke, LINEATTRS* plineattrs, BRUSHOBJ* pboFill,
                                          POINTL* pptlBrushOrg, MIX mixFill, FLONG flOptions);
// The clip region filled with the brush.
Q7_PLATFORM_API BOOL EngPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
// The opaque rectangle with the opaque brush, then the glyphs' set pixels and
// the extra rectangles (ended by an all-zero one) with the foreground brush.
Q7_PLATFORM_API BOOL EngTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra,
                                RECTL* prclOpaque, BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg,
                                MIX mix);

// ---------------------------------------------------------------------------
// Clip regions. cEnumStart answers the number of rectangles (0xFFFFFFFF when
// more than cLimit, cLimit 0 meaning no limit); each bEnum fills an ENUMRECTS
// of cj bytes with the next rectangles and answers TRUE while more remain, so
// the rectangles of the call that answers FALSE still count.
Q7_PLATFORM_API ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL bAll, ULONG iType, ULONG iDirection, ULONG cLimit);
Q7_PLATFORM_API BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul);

// Strings: the glyph positions of the string in batches; bEnum answers TRUE
// while more batches follow (the batch of the call that answers FALSE counts).
Q7_PLATFORM_API void STROBJ_vEnumStart(STROBJ* pstro);
Q7_PLATFORM_API BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos);

// Paths: one figure a call; bEnum answers TRUE while more follow.
Q7_PLATFORM_API void PATHOBJ_vEnumStart(PATHOBJ* ppo);
Q7_PLATFORM_API BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd);
Q7_PLATFORM_API void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx);

// The destination index of a source colour index.
Q7_PLATFORM_API ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor);
