// The DDI functions of the graphics driver's table (DrvEnableDriver hands
// them to the engine) and the core functions behind device enabling.
#pragma once

#include "graphics/core/device_block.h"

// ---- device_enable.cpp ----
// Device block.
DHPDEV DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                     ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR pwszDeviceName,
                     HANDLE hDriver);
void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev);
BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew);
void DrvDisablePDEV(DHPDEV dhpdev);
// Device fonts.
PIFIMETRICS DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid);
PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid);
LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv, ULONG cjSize);
// Core steps of enabling a device.
BOOL SetPrivateDevice(GraphicsPdev* block, SelfDMode* settings, HANDLE printer, HDEV engineDevice,
                      LPCWSTR printerName, LPCWSTR portName);
BOOL CfgCreatePalette(GraphicsPdev* block);
void CfgCopyCallBackFuncAdd(GraphicsPdev* block);

// ---- page_memory.cpp ----
// Surface.
HSURF DrvEnableSurface(DHPDEV dhpdev);
void DrvDisableSurface(DHPDEV dhpdev);

// ---- job_sequence.cpp ----
// Documents, pages, bands and escapes.
BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId);
BOOL DrvStartPage(SURFOBJ* pso);
BOOL DrvSendPage(SURFOBJ* pso);
BOOL DrvEndDoc(SURFOBJ* pso, FLONG fl);
BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl);
BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl);
// The band walk after a band was sent (DrvNextBand): the next band's origin,
// another pass, or (-1, -1) when the page is complete. TRUE.
BOOL NextBandPrePost(GraphicsPdev* block, POINTL* out);

// ---- escapes.cpp ----
ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);

// ---- brushes.cpp ----
// Colours and brushes.
ULONG DrvDitherColor(DHPDEV dhpdev, ULONG iMode, ULONG rgb, ULONG* pul);
BOOL DrvRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ* psoMask, XLATEOBJ* pxlo,
                     ULONG iHatch);

// ---- draw_hooks.cpp ----
// Drawing.
BOOL DrvBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4);
BOOL DrvStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode);
BOOL DrvCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc);
BOOL DrvPaint(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix);
BOOL DrvFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions);
BOOL DrvStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions);
BOOL DrvLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL* prclBounds,
               MIX mix);
BOOL DrvStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix);

// ---- text_out.cpp ----
BOOL DrvTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
ULONG DrvGetGlyphMode(DHPDEV dhpdev, FONTOBJ* pfo);

// ---- driver_entry.cpp ----
// Number of functions in the driver's table.
constexpr ULONG kDrvFnCount = 28;
// The table DrvEnableDriver hands out (index, function), in the table's order.
extern const DRVFN s_DrvFnTable[kDrvFnCount];

// ---- device_caps.cpp ----
void MakeGdiInfo(GDIINFO* out, ULONG size, GraphicsPdev* block);
void MakeDevInfo(DEVINFO* out, ULONG size, GraphicsPdev* block);
void MakeSurfPat(HSURF* patterns, ULONG count, GraphicsPdev* block);
void CfgAdjustGdiInfo(GDIINFO* info, GraphicsPdev* block);
void CfgAdjustDevInfo(DEVINFO* info, GraphicsPdev* block);

// The smallest DRVENABLEDATA the driver fills: it holds the table pointer.
constexpr ULONG kMinDrvEnableDataSize = sizeof(DRVENABLEDATA);
// The records the driver builds and copies into the caller's buffers.
constexpr ULONG kGdiInfoSize = sizeof(GDIINFO);
constexpr ULONG kDevInfoSize = sizeof(DEVINFO);
