// Page memory and band geometry: the surface, its alignment, the band table
// that cuts a page into strips, and the work buffers allocated with it.
#pragma once

#include "graphics/core/device_block.h"

// Bands a page needs so that each fits in `budget` bytes (1..128). Pixel
// type 0 one bit, 1 eight bits, 2 and 3 twenty-four bits per pixel.
LONG RtgCalcBandingNumber(LONG width, LONG height, LONG widthAlign, LONG heightAlign, LONG pixelType,
                          DWORD budget);

// ceil(ceil(value / divisor) / alignment) * alignment; 0 for a divisor or
// alignment below 1 (such a geometry is refused by the surface allocator).
LONG CfgCalcBandSize(LONG value, LONG divisor, LONG alignment);
LONG CfgCalcWidthPixel(const GraphicsPdev* block, LONG width, LONG divisor, LONG widthAlign);
LONG CfgCalcHeightLine(const GraphicsPdev* block, LONG height, LONG divisor, LONG heightAlign);
LONG CfgCalcWidthBytes(const GraphicsPdev* block, LONG width, LONG divisor, LONG widthAlign);
LONG CfgConvByteToPixel(const GraphicsPdev* block, LONG bytes);

// Fills the surface geometry, EraseRect, PageEntry and BandTable for `bands`
// bands and answers the surface size and row stride.
void ComputePageBitmapSize(GraphicsPdev* block, LONG bands, SIZEL* size, LONG* bytesPerLine);

BOOL AllocateDeviceMemory(GraphicsPdev* block);
BOOL FreeDeviceMemory(GraphicsPdev* block);
BOOL AllocatePageMemory(GraphicsPdev* block);
BOOL FreePageMemory(GraphicsPdev* block);
BOOL AllocateSystemMemory(GraphicsPdev* block);
BOOL FreeSystemMemory(GraphicsPdev* block);
BOOL AllocateUserMemory(GraphicsPdev* block);
BOOL FreeUserMemory(GraphicsPdev* block);

HSURF CfgCreateSurface(GraphicsPdev* block, SIZEL size, LONG bytesPerLine);
BOOL CfgAssociateSurface(GraphicsPdev* block, HSURF surface, HDEV engineDevice);
// Whitens the whole surface (row padding included) and empties the draw-area records.
void CfgEraseSurface(SURFOBJ* pso);
// Called before each page or band is sent; nothing to do for this printer.
void CfgPreProcSurface(SURFOBJ* pso);

// The drawing calls the page surface hands to the driver.
constexpr FLONG kSurfaceHooks = HOOK_BITBLT | HOOK_STRETCHBLT | HOOK_TEXTOUT | HOOK_PAINT | HOOK_STROKEPATH |
                                HOOK_FILLPATH | HOOK_STROKEANDFILLPATH | HOOK_LINETO | HOOK_COPYBITS;
static_assert(kSurfaceHooks == 0x5FB);
