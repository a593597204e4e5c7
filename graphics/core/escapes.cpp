// The printer escapes: QUERYESCSUPPORT, SETCOPYCOUNT, PASSTHROUGH and
// GETTECHNOLOGY, each answered by the model layer once it says it supports it.
#include <cstring>

#include "graphics/core/ddi_entry.h"
#include "graphics/core/user_device_hooks.h"
#include "plat/errors.h"

namespace {

constexpr ULONG kCountBytes = 4;

ULONG EscSetCopyCount(GraphicsPdev* block, ULONG escape, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  // The count is a 32-bit value: a smaller input or output is no input or output.
  PVOID in = cjIn >= kCountBytes ? pvIn : nullptr;
  PVOID out = cjOut >= kCountBytes ? pvOut : nullptr;
  if (escape == QUERYESCSUPPORT) return UdgEscapeSetCopyCount(block, QUERYESCSUPPORT, in, out);
  if (!UdgEscapeSetCopyCount(block, QUERYESCSUPPORT, nullptr, nullptr)) return 0;
  return UdgEscapeSetCopyCount(block, SETCOPYCOUNT, in, out);
}

ULONG EscPassThrough(GraphicsPdev* block, ULONG escape, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  if (escape == QUERYESCSUPPORT) return UdgEscapePassThrough(block, QUERYESCSUPPORT, cjIn, pvIn, cjOut, pvOut);
  if (!UdgEscapePassThrough(block, QUERYESCSUPPORT, 0, nullptr, 0, nullptr)) return 0;
  return UdgEscapePassThrough(block, PASSTHROUGH, cjIn, pvIn, cjOut, pvOut);
}

ULONG EscGetTechnology(GraphicsPdev* block, ULONG escape, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  if (escape == QUERYESCSUPPORT) return UdgEscapeGetTechnology(block, QUERYESCSUPPORT, cjIn, pvIn, cjOut, pvOut);
  if (!UdgEscapeGetTechnology(block, QUERYESCSUPPORT, 0, nullptr, 0, nullptr)) return 0;
  return UdgEscapeGetTechnology(block, GETTECHNOLOGY, cjIn, pvIn, cjOut, pvOut);
}

}  // namespace

// DrvEscape: the escape's answer, or 0 (with error 87 for a bad block). A
// size without a buffer is no buffer: nothing is read or written through it.
ULONG DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  GraphicsPdev* block = DeviceOfSurface(pso);
  if (!CfgQueryMyDevice(block)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!pvIn) cjIn = 0;
  if (!pvOut) cjOut = 0;
  ULONG code = iEsc;
  if (iEsc == QUERYESCSUPPORT) {
    if (cjIn < 2) return 0;
    USHORT asked;
    std::memcpy(&asked, pvIn, sizeof asked);
    code = asked;
  }
  switch (code) {
    case QUERYESCSUPPORT: return 1;
    case SETCOPYCOUNT: return EscSetCopyCount(block, iEsc, cjIn, pvIn, cjOut, pvOut);
    case PASSTHROUGH: return EscPassThrough(block, iEsc, cjIn, pvIn, cjOut, pvOut);
    case GETTECHNOLOGY: return EscGetTechnology(block, iEsc, cjIn, pvIn, cjOut, pvOut);
    default: return 0;
  }
}
