// Values of an accepted private part replaced by the defaults when they lie
// outside their tables, so that no list or record is ever read out of bounds
// by either driver. Valid values are never changed.
#include "model/model_tables.h"
#include "model/settings_block.h"

namespace {

void KeepIn(LONG& value, LONG lo, LONG hi, LONG fallback) {
  if (value < lo || value > hi) value = fallback;
}

template <size_t N>
void Terminate(WCHAR (&text)[N]) {
  text[N - 1] = 0;
}

void SanitizeRecord(PrinterSetData& r) {
  if (r.Orientation != 1 && r.Orientation != 2) r.Orientation = 1;
  KeepIn(r.RotateCount, 0, 3, 0);
  Terminate(r.PaperName);
}

}  // namespace

void UdcSanitizeSelfDMode(SelfDMode* block) {
  if (block == nullptr) return;
  PrivDModeArea& p = block->PrivDModeArea;
  if (UduGetPaperListIndex(block, p.PaperSize) < 0) p.PaperSize = g_PaperResDefault;
  KeepIn(p.ResolutionIndex, 0, UduGetDevResoListCount(block) - 1, g_ResolutionDefault);
  KeepIn(p.GraphicsDither, 0, kDitherListRows - 1, g_GraphicsDitherDefault);
  KeepIn(p.BitmapDither, 0, kDitherListRows - 1, g_BitmapDitherDefault);
  if (p.Orientation != 1 && p.Orientation != 2) p.Orientation = 1;
  // The page-start block sends the count unsigned: below 1 it would ask for
  // no labels, or for billions of them. No upper limit, as for a caller's dmCopies.
  if (p.Copies < 1) p.Copies = 1;
  KeepIn(p.SendForm, 0, 3, 0);
  KeepIn(p.SurfaceToPrint, 0, 3, 0);
  for (PrinterSetData& r : p.PrinterSet) SanitizeRecord(r);
  SanitizeRecord(p.CommonPrinterSet);
  for (auto& text : block->RegDModeArea.DefaultInfoText) Terminate(text);
}
