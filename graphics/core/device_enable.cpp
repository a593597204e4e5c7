// The device block's life: DrvEnablePDEV builds it (settings, the model
// layer's description, the core's own state), DrvCompletePDEV, DrvResetPDEV
// hands a document over to a new block, DrvDisablePDEV frees it.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "graphics/core/ddi_entry.h"
#include "graphics/core/halftone.h"
#include "graphics/core/page_memory.h"
#include "graphics/core/spool_writer.h"
#include "graphics/core/user_device_hooks.h"
#include "model/printer_services.h"
#include "model/settings_block.h"
#include "plat/errors.h"

namespace {

// A DEVMODE device name holds 31 characters and a NUL.
constexpr DWORD kPrinterNameChars = CCHDEVICENAME;
constexpr DWORD kMinDFontNodeSize = 1024;
constexpr DWORD kDFontNodeHeader = 8;
constexpr DWORD kEnableSettingsFlags = CFC_OUT_BLOCK | CFC_MERGE_DEVICE;

// The kit's table of hook slots: empty, copied into every block.
const PVOID s_CallBackFunc[kCallBackSlots] = {};

void CopyName(WCHAR* out, LPCWSTR in) {
  if (!in) return;
  size_t n = 0;
  while (n < kPathChars - 1 && in[n]) ++n;
  std::copy(in, in + n, out);
  out[n] = 0;
}

// Releases what a block holds besides its surface and buffers, then the block.
void DiscardBlock(GraphicsPdev* block) {
  PrivateDevice& pd = block->PrivateDevice;
  if (pd.Palette) EngDeletePalette(pd.Palette);
  if (pd.DriverModule) EngFreeModule(pd.DriverModule);
  pd.Palette = nullptr;
  pd.DriverModule = nullptr;
  pd.Self = nullptr;
  EngFreeMem(block);
}

}  // namespace

BOOL CfgCreatePalette(GraphicsPdev* block) {
  PrivateDevice& pd = block->PrivateDevice;
  if (block->PublicDevice.PixelFormat == kPixel8Bit) {
    pd.PaletteCount = 256;
    for (ULONG i = 0; i < 256; ++i) pd.PaletteEntries[i] = i * 0x010101;
  } else {
    pd.PaletteCount = 2;
    pd.PaletteEntries[0] = 0x000000;
    pd.PaletteEntries[1] = 0xFFFFFF;
  }
  pd.Palette = EngCreatePalette(PAL_INDEXED, pd.PaletteCount, pd.PaletteEntries, 0, 0, 0);
  return pd.Palette != nullptr;
}

void CfgCopyCallBackFuncAdd(GraphicsPdev* block) {
  std::copy(std::begin(s_CallBackFunc), std::end(s_CallBackFunc), block->PrivateDevice.CallBackFuncTable);
}

BOOL SetPrivateDevice(GraphicsPdev* block, SelfDMode* settings, HANDLE printer, HDEV engineDevice,
                      LPCWSTR printerName, LPCWSTR portName) {
  PrivateDevice& pd = block->PrivateDevice;
  const PublicDevice& pub = block->PublicDevice;
  std::memset(&pd, 0, sizeof pd);
  pd.Format1Bit = pub.PixelFormat == kPixel1Bit;
  pd.Format8Bit = pub.PixelFormat == kPixel8Bit;
  pd.FormatOther = !pd.Format1Bit && !pd.Format8Bit;
  CopyName(pd.PrinterName, printerName);
  CopyName(pd.PortName, portName);

  UdgSetPaperFormat(&pd.PaperFormat, pd.PaperFormatAux, settings, pub.Orientation);
  pd.GdiPaperFormat = pd.PaperFormat;
  pd.BandPaperFormat = pd.PaperFormat;
  UdgSetBandingFormat(&pd.BandingFormat, settings, pub.Orientation);
  if (pd.BandingFormat.WidthAlign != 4) pd.BandingFormat.BandingFlags |= kBandingAlignWidth;
  UdgSetFontMetrics(&pd.DefaultFont, &pd.AnsiVarFont, &pd.AnsiFixFont, settings);

  pd.PrinterHandle = printer;
  if (pub.Flags & kPdfLoadModule) {
    pd.DriverModule = EngLoadModule(EngGetDriverName(engineDevice));
    if (!pd.DriverModule) return FALSE;
  }
  pd.Self = block;
  if (!CfgCreatePalette(block)) {
    if (pd.DriverModule) EngFreeModule(pd.DriverModule);
    pd.DriverModule = nullptr;
    return FALSE;
  }
  pd.Orientation = pub.Orientation;
  pd.ResolutionX = pub.ResolutionX;
  pd.ResolutionY = pub.ResolutionY;
  pd.ResolutionHV = pub.ResolutionHV;

  // The model layer of this product gives no image dither, so the image
  // dither, halftone description and colour adjustment are the built-in ones.
  if (pub.GraphicsDitherKind == 0) {
    pd.GraphicsDitherKind = s_DefaultDitherMode;
    std::memcpy(pd.GraphicsDitherPattern, s_DefaultDitherPattern, RtgGetDitherSize(s_DefaultDitherMode));
  } else {
    pd.GraphicsDitherKind = pub.GraphicsDitherKind;
    std::memcpy(pd.GraphicsDitherPattern, pub.GraphicsDitherPattern, kDitherPatternBytes);
  }
  if (pub.ImageDitherKind == 0) {
    pd.ImageDitherKind = s_DefaultDitherMode;
    std::memcpy(pd.ImageDitherPattern, s_DefaultDitherPattern, RtgGetDitherSize(s_DefaultDitherMode));
    pd.DevHTInfo = s_DefaultDevHTInfo;
    pd.ColorAdjustment = s_DefaultHTClrAdj;
  } else {
    pd.ImageDitherKind = pub.ImageDitherKind;
    std::memcpy(pd.ImageDitherPattern, pub.ImageDitherPattern, kDitherPatternBytes);
    pd.DevHTInfo = pub.DevHTInfo;
    pd.ColorAdjustment = pub.ColorAdjustment;
  }
  CfgCopyCallBackFuncAdd(block);
  return TRUE;
}

// DrvEnablePDEV: a new device block for the printer.
//   pdm             the application's DEVMODE (NULL: the printer's settings)
//   pwszLogAddress  the port
//   cPat, phsurfPatterns   standard patterns (none supplied)
//   cjCaps, pdevcaps       the GDIINFO to fill
//   cjDevInfo, pdi         the DEVINFO to fill
//   hdev            the engine's device; hDriver the printer handle
// The block, or NULL: error 8 when it cannot be allocated; the other
// failures (printer name unreadable, settings work area, a model hook,
// module or palette) leave the error the failing service set.
DHPDEV DrvEnablePDEV(DEVMODEW* pdm, LPWSTR pwszLogAddress, ULONG cPat, HSURF* phsurfPatterns, ULONG cjCaps,
                     ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi, HDEV hdev, LPWSTR, HANDLE hDriver) {
  WCHAR printerName[kPrinterNameChars] = {};
  if (!RtcGetPrinterInfo(hDriver, nullptr, printerName, sizeof printerName, PrinterInfoPrinterName))
    return nullptr;
  printerName[kPrinterNameChars - 1] = 0;

  auto* block = static_cast<GraphicsPdev*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(GraphicsPdev), kTagDeviceBlock));
  if (!block) {
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SelfDMode* settings = &block->SelfDMode;
  if (!CfcConvertSelfDMode(settings, pdm, hDriver, printerName, 0, kEnableSettingsFlags, CfcCallerEnablePDEV)) {
    EngFreeMem(block);
    return nullptr;
  }
  // A new device's pass-through buffer is empty, whatever the DEVMODE carried.
  settings->PrivDModeArea.OneShotCut = 0;
  settings->PrivDModeArea.PassThroughPending = 0;
  settings->PrivDModeArea.PassThroughCount = 0;

  block->Signature = kGraphicsPdevSignature;
  block->Size = sizeof(GraphicsPdev);
  block->SelfDModePtr = settings;
  block->TailSignature = kGraphicsPdevSignature;

  bool ok = UdgSetPublicDevice(block, settings, printerName, pwszLogAddress) &&
            SetPrivateDevice(block, settings, hDriver, hdev, printerName, pwszLogAddress) &&
            UdgInitUserDevice(block, settings, StageEnableDevice);
  PrivateDevice& pd = block->PrivateDevice;
  if (ok && (block->PublicDevice.DFontFlags & kDFontPresent)) {
    ok = UdgInitDFontDevice(block, settings, StageEnableDevice);
    if (ok) {
      UdgSetDFontFormat(block, &pd.DFontFormat, settings);
      pd.DFontFormat.NodeSize = std::max(pd.DFontFormat.NodeSize, kMinDFontNodeSize);
      pd.DFontSpoolHead = pd.DFontSpoolCurrent = nullptr;
      pd.DFontNodeCapacity = pd.DFontFormat.NodeSize - kDFontNodeHeader;
    }
  }
  if (!ok) {
    DiscardBlock(block);
    return nullptr;
  }
  if (pdevcaps) MakeGdiInfo(reinterpret_cast<GDIINFO*>(pdevcaps), cjCaps, block);
  if (pdi) MakeDevInfo(pdi, cjDevInfo, block);
  if (phsurfPatterns) MakeSurfPat(phsurfPatterns, cPat, block);
  return reinterpret_cast<DHPDEV>(block);
}

// DrvCompletePDEV: the engine's device handle for the block (error 87 for a bad block).
void DrvCompletePDEV(DHPDEV dhpdev, HDEV hdev) {
  auto* block = reinterpret_cast<GraphicsPdev*>(dhpdev);
  if (!CfgQueryMyDevice(block)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  block->PrivateDevice.EngineDevice = hdev;
}

// DrvResetPDEV: the application changed its settings in the middle of a
// document; the old block closes its open page (without its raster) and
// hands the document's counters, names and output failure to the new one.
// TRUE, or FALSE with error 87 when either block fails its check.
BOOL DrvResetPDEV(DHPDEV dhpdevOld, DHPDEV dhpdevNew) {
  auto* oldBlock = reinterpret_cast<GraphicsPdev*>(dhpdevOld);
  auto* newBlock = reinterpret_cast<GraphicsPdev*>(dhpdevNew);
  if (!CfgQueryMyDevice(oldBlock) || !CfgQueryMyDevice(newBlock)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PrivateDevice& from = oldBlock->PrivateDevice;
  PrivateDevice& to = newBlock->PrivateDevice;
  if (from.JobState & PageStarted) {
    if (oldBlock->PublicDevice.DFontFlags & kDFontPresent) {
      RtgWriteSpoolFlash(oldBlock);
      RtgWriteDFontSpoolFlash(oldBlock);
    }
    UdgSendEndPage(oldBlock);
    from.JobState = (from.JobState & ~DWORD(PageStarted)) | PageEnded;
  }
  if (from.JobState & DocumentStarted) {
    UdgSendResetDoc(oldBlock, newBlock);
    from.JobState &= ~DWORD(DocumentStarted);
  }
  RtgWriteSpoolFlash(oldBlock);

  to.DocPageCount = from.DocPageCount;
  to.TotalPageCount = from.TotalPageCount;
  CopyName(to.PortName, from.PortName);
  if (from.DocumentName[0]) CopyName(to.DocumentName, from.DocumentName);
  if (from.JobId) to.JobId = from.JobId;
  // Output lost before the reset stays lost for the rest of the document.
  if (from.JobState & WriteFailed) to.JobState |= WriteFailed;
  UdgControlResetDevice(oldBlock, newBlock);
  return TRUE;
}

// DrvDisablePDEV: the model layer's last stage, then the palette, the
// module and the block itself (error 87 and nothing done for a bad block).
void DrvDisablePDEV(DHPDEV dhpdev) {
  auto* block = reinterpret_cast<GraphicsPdev*>(dhpdev);
  if (!CfgQueryMyDevice(block)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  UdgInitUserDevice(block, block->SelfDModePtr, StageDisableDevice);
  if (block->PublicDevice.DFontFlags & kDFontPresent)
    UdgInitDFontDevice(block, block->SelfDModePtr, StageDisableDevice);
  // An engine that skipped DrvDisableSurface must not leave the surface and
  // buffers behind a freed block.
  FreeDeviceMemory(block);
  CfgFreeDFontSpoolArea(block);
  GraphicsPdev* self = block->PrivateDevice.Self;
  DiscardBlock(self ? self : block);
}

PIFIMETRICS DrvQueryFont(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG_PTR* pid) {
  auto* block = reinterpret_cast<GraphicsPdev*>(dhpdev);
  if (!CfgQueryMyDevice(block)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return UdgQueryDFont(block, iFile, iFace, pid);
}

PVOID DrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR iFile, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  auto* block = reinterpret_cast<GraphicsPdev*>(dhpdev);
  if (!CfgQueryMyDevice(block)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return UdgQueryDFontTree(block, iFile, iFace, iMode, pid);
}

LONG DrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                      ULONG cjSize) {
  auto* block = reinterpret_cast<GraphicsPdev*>(dhpdev);
  if (!CfgQueryMyDevice(block)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FD_ERROR;
  }
  return UdgQueryDFontData(block, pfo, iMode, hg, pgd, pv, cjSize);
}
