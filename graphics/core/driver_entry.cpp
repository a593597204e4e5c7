// The driver's image entry point: the engine's version check and the table
// of the 28 DDI functions this driver offers.
#include "graphics/core/ddi_entry.h"
#include "plat/errors.h"

namespace {
// The engine is older than the DDI this driver is written for.
constexpr ULONG ERROR_BAD_DRIVER_LEVEL = 119;
constexpr ULONG kDriverVersion = DDI_DRIVER_VERSION_NT4;

template <class F>
constexpr PFN Fn(F f) {
  return reinterpret_cast<PFN>(f);
}
}  // namespace

const DRVFN s_DrvFnTable[kDrvFnCount] = {
    {INDEX_DrvEnablePDEV, Fn(DrvEnablePDEV)},
    {INDEX_DrvResetPDEV, Fn(DrvResetPDEV)},
    {INDEX_DrvCompletePDEV, Fn(DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, Fn(DrvDisablePDEV)},
    {INDEX_DrvEnableSurface, Fn(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, Fn(DrvDisableSurface)},
    {INDEX_DrvBitBlt, Fn(DrvBitBlt)},
    {INDEX_DrvStretchBlt, Fn(DrvStretchBlt)},
    {INDEX_DrvCopyBits, Fn(DrvCopyBits)},
    {INDEX_DrvDitherColor, Fn(DrvDitherColor)},
    {INDEX_DrvTextOut, Fn(DrvTextOut)},
    {INDEX_DrvGetGlyphMode, Fn(DrvGetGlyphMode)},
    {INDEX_DrvRealizeBrush, Fn(DrvRealizeBrush)},
    {INDEX_DrvPaint, Fn(DrvPaint)},
    {INDEX_DrvFillPath, Fn(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, Fn(DrvStrokeAndFillPath)},
    {INDEX_DrvLineTo, Fn(DrvLineTo)},
    {INDEX_DrvStrokePath, Fn(DrvStrokePath)},
    {INDEX_DrvStartDoc, Fn(DrvStartDoc)},
    {INDEX_DrvStartPage, Fn(DrvStartPage)},
    {INDEX_DrvSendPage, Fn(DrvSendPage)},
    {INDEX_DrvEndDoc, Fn(DrvEndDoc)},
    {INDEX_DrvStartBanding, Fn(DrvStartBanding)},
    {INDEX_DrvNextBand, Fn(DrvNextBand)},
    {INDEX_DrvQueryFont, Fn(DrvQueryFont)},
    {INDEX_DrvQueryFontTree, Fn(DrvQueryFontTree)},
    {INDEX_DrvQueryFontData, Fn(DrvQueryFontData)},
    {INDEX_DrvEscape, Fn(DrvEscape)},
};

// DrvEnableDriver: hands the engine the function table.
//   iEngineVersion  the engine's DDI version (0x20000 or later is needed)
//   cj              bytes of the engine's DRVENABLEDATA
//   pded            filled with the driver version and the table
// TRUE, or FALSE with error 119 for an older engine or a DRVENABLEDATA too
// small to hold the table pointer (87 without one).
Q7_EXPORT BOOL DrvEnableDriver(ULONG iEngineVersion, ULONG cj, DRVENABLEDATA* pded) {
  ULONG error = 0;
  if (iEngineVersion < DDI_DRIVER_VERSION_NT4 || cj < kMinDrvEnableDataSize)
    error = ERROR_BAD_DRIVER_LEVEL;
  else if (!pded)
    error = ERROR_INVALID_PARAMETER;
  if (error) {
    EngSetLastError(error);
    return FALSE;
  }
  pded->iDriverVersion = kDriverVersion;
  pded->c = kDrvFnCount;
  pded->pdrvfn = const_cast<DRVFN*>(s_DrvFnTable);
  return TRUE;
}
