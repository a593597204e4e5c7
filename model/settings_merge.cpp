// A caller's public DEVMODE fields merged into a settings block by their
// dmFields bits. Values the model's lists lack leave the private field as it
// was; a field that lies beyond the caller's dmSize is absent.
#include <cstddef>

#include "model/model_tables.h"
#include "model/settings_block.h"

namespace {

// TRUE when the caller's DEVMODE reaches past `field` (a foreign DEVMODE of an
// older, shorter layout does not hold the later fields).
template <typename Field>
bool Holds(const DEVMODEW& dm, const Field DEVMODEW::*, size_t offset) {
  return offset + sizeof(Field) <= dm.dmSize;
}
#define Q7_HOLDS(dm, field) Holds(dm, &DEVMODEW::field, offsetof(DEVMODEW, field))

LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

void UdcNormalizeSelfDMode(SelfDMode*, HANDLE, LPCWSTR, DWORD) {}

void UdcMergeSelfDMode(SelfDMode* block, const DEVMODEW* caller, HANDLE printer, LPCWSTR printerName,
                       DWORD callerCode) {
  if (block == nullptr) return;
  if (caller != nullptr && Q7_HOLDS(*caller, dmFields)) {
    const DEVMODEW& dm = *caller;
    PrivDModeArea& p = block->PrivDModeArea;
    const DWORD fields = dm.dmFields;

    if ((fields & DM_ORIENTATION) && Q7_HOLDS(dm, dmOrientation)) {
      if (dm.dmOrientation == DMORIENT_PORTRAIT || dm.dmOrientation == DMORIENT_LANDSCAPE) {
        p.Orientation = dm.dmOrientation;
      }
    }
    if ((fields & DM_PAPERSIZE) && Q7_HOLDS(dm, dmPaperSize)) {
      if (UduGetPaperListIndex(block, dm.dmPaperSize) >= 0) p.PaperSize = dm.dmPaperSize;
      if (dm.dmPaperSize == kCustomPaperId) {
        // The custom size as given; only the clamped copy is held to the limits.
        if (Q7_HOLDS(dm, dmPaperWidth)) p.CustomWidth = dm.dmPaperWidth;
        if (Q7_HOLDS(dm, dmPaperLength)) p.CustomLength = dm.dmPaperLength;
        if ((fields & DM_PAPERLENGTH) && Q7_HOLDS(dm, dmPaperLength)) {
          p.ClampedLength = Clamp(dm.dmPaperLength, g_MinPaperSize.Length, g_MaxPaperSize.Length);
        }
        if ((fields & DM_PAPERWIDTH) && Q7_HOLDS(dm, dmPaperWidth)) {
          p.ClampedWidth = Clamp(dm.dmPaperWidth, g_MinPaperSize.Width, g_MaxPaperSize.Width);
        }
      }
    }
    if ((fields & DM_MEDIATYPE) && Q7_HOLDS(dm, dmMediaType)) {
      if (UduGetMediaTypeListIndex(block, LONG(dm.dmMediaType)) >= 0) p.MediaType = LONG(dm.dmMediaType);
    }
    // The graphics driver always takes the application's copy count.
    if (((fields & DM_COPIES) || callerCode == CfcCallerEnablePDEV) && Q7_HOLDS(dm, dmCopies)) {
      p.Copies = dm.dmCopies >= 1 ? dm.dmCopies : 1;
    }
    if ((fields & DM_DEFAULTSOURCE) && Q7_HOLDS(dm, dmDefaultSource)) {
      if (UduGetBinListIndex(block, dm.dmDefaultSource) >= 0) p.DefaultSource = dm.dmDefaultSource;
    }
    if ((fields & (DM_PRINTQUALITY | DM_YRESOLUTION)) && Q7_HOLDS(dm, dmYResolution)) {
      LONG count = UduGetDevResoListCount(block);
      for (LONG i = 0; i < count; ++i) {
        if (UduGetDevResoListHorz(block, i) == dm.dmPrintQuality && UduGetDevResoListVert(block, i) == dm.dmYResolution) {
          p.ResolutionIndex = i;
        }
      }
    }
  }
  UdcUpdateCmnDModeArea(block, printer, printerName);
}
