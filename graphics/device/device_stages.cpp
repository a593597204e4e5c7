// The model layer's lifecycle hooks and the ones this printer leaves empty:
// device and surface stages, document control, reset, resource failures,
// the spool-write prefix, device fonts and device stretching.
#include "graphics/core/user_device_hooks.h"

BOOL UdgInitUserDevice(GraphicsPdev* block, SelfDMode*, LONG stage) {
  if (stage == StageEnableDevice) block->UserDeviceWords[0] = block->UserDeviceWords[1] = 0;
  return TRUE;
}

BOOL UdgInitDFontDevice(GraphicsPdev* block, SelfDMode*, LONG stage) {
  if (stage == StageEnableDevice) block->DFontDeviceWord = 0;
  return FALSE;  // the printer has no device fonts
}

void UdgSetDFontFormat(GraphicsPdev*, DFontFormat* format, SelfDMode*) { *format = DFontFormat{}; }

BOOL UdgControlStartDoc(GraphicsPdev*, LPCWSTR, DWORD) { return TRUE; }

void UdgControlEndDoc(GraphicsPdev*) {}

void UdgSendResetDoc(GraphicsPdev*, GraphicsPdev*) {}

void UdgControlResetDevice(GraphicsPdev*, GraphicsPdev*) {}

void UdgSystemError(GraphicsPdev*, LONG, LONG) {}

DWORD UdgWritePrinterData(GraphicsPdev*, const void*, DWORD, PBYTE, DWORD) { return 0; }

PIFIMETRICS UdgQueryDFont(GraphicsPdev*, ULONG_PTR, ULONG, ULONG_PTR*) { return nullptr; }

PVOID UdgQueryDFontTree(GraphicsPdev*, ULONG_PTR, ULONG, ULONG, ULONG_PTR*) { return nullptr; }

LONG UdgQueryDFontData(GraphicsPdev*, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG) { return FD_ERROR; }

BOOL UdgDFontTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX) {
  return FALSE;
}

BOOL UdgStretchBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*,
                   POINTL*, ULONG) {
  return FALSE;
}
