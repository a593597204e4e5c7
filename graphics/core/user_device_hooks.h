// The model layer's functions that the core calls at fixed points of a
// device's life (UserDeviceHooks), with the stage and failure codes it passes.
#pragma once

#include "graphics/core/device_block.h"

// Third argument of UdgInitUserDevice and UdgInitDFontDevice.
enum UserDeviceStage : LONG {
  StageEnableDevice = 1,   // DrvEnablePDEV: FALSE fails the enable
  StageDisableDevice = 2,  // DrvDisablePDEV
  StageEndDocument = 3,    // DrvEndDoc
  StageStartPage = 4,      // DrvStartPage
  StageEnableSurface = 5,  // DrvEnableSurface: FALSE fails it (error 8)
  StageDisableSurface = 6, // DrvDisableSurface
};

// Second argument of UdgSystemError.
enum SystemErrorCode : LONG {
  SystemErrorSystemMemory = 1,
  SystemErrorUserMemory = 2,  // third argument: the buffer's index
  SystemErrorNoSurface = 3,
  SystemErrorAssociate = 5,
};

// ---- device_description.cpp ----
BOOL UdgSetPublicDevice(GraphicsPdev* block, SelfDMode* settings, LPCWSTR printerName, LPCWSTR portName);
void UdgSetPaperFormat(PaperFormat* format, LONG* aux, SelfDMode* settings, LONG orientation);
void UdgSetBandingFormat(BandingFormat* format, SelfDMode* settings, LONG orientation);
void UdgSetFontMetrics(LOGFONTW* defaultFont, LOGFONTW* ansiVarFont, LOGFONTW* ansiFixFont, SelfDMode* settings);

// ---- device_stages.cpp ----
BOOL UdgInitUserDevice(GraphicsPdev* block, SelfDMode* settings, LONG stage);
BOOL UdgInitDFontDevice(GraphicsPdev* block, SelfDMode* settings, LONG stage);
void UdgSetDFontFormat(GraphicsPdev* block, DFontFormat* format, SelfDMode* settings);
BOOL UdgControlStartDoc(GraphicsPdev* block, LPCWSTR documentName, DWORD jobId);
void UdgControlEndDoc(GraphicsPdev* block);
void UdgSendResetDoc(GraphicsPdev* oldBlock, GraphicsPdev* newBlock);
void UdgControlResetDevice(GraphicsPdev* oldBlock, GraphicsPdev* newBlock);
void UdgSystemError(GraphicsPdev* block, LONG code, LONG index);
// Spool writes: bytes to put before `data` into `work` (at most `capacity`).
DWORD UdgWritePrinterData(GraphicsPdev* block, const void* data, DWORD length, PBYTE work, DWORD capacity);
// Device fonts and device stretching (none in this product).
PIFIMETRICS UdgQueryDFont(GraphicsPdev* block, ULONG_PTR file, ULONG face, ULONG_PTR* identifier);
PVOID UdgQueryDFontTree(GraphicsPdev* block, ULONG_PTR file, ULONG face, ULONG mode, ULONG_PTR* identifier);
LONG UdgQueryDFontData(GraphicsPdev* block, FONTOBJ* font, ULONG mode, HGLYPH glyph, GLYPHDATA* data, PVOID buffer,
                       ULONG size);
BOOL UdgDFontTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                     BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix);
BOOL UdgStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode);

// ---- command_blocks.cpp ----
void UdgSendStartDoc(GraphicsPdev* block);
void UdgSendStartPage(GraphicsPdev* block);
void UdgSendEndPage(GraphicsPdev* block);
void UdgSendEndDoc(GraphicsPdev* block);

// ---- page_raster_senders.cpp ----
// The page or band is complete and PageBitmapInfo.Bits points at it.
void UdgSendPageMemory(GraphicsPdev* block);

// ---- device_escapes.cpp ----
ULONG UdgEscapeSetCopyCount(GraphicsPdev* block, ULONG code, PVOID input, PVOID output);
ULONG UdgEscapeGetTechnology(GraphicsPdev* block, ULONG code, ULONG inputSize, PVOID input, ULONG outputSize,
                             PVOID output);

// ---- pass_through.cpp ----
ULONG UdgEscapePassThrough(GraphicsPdev* block, ULONG code, ULONG inputSize, PVOID input, ULONG outputSize,
                           PVOID output);
