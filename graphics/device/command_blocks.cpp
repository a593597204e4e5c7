// The printer's command blocks around the page images: job start (mode,
// density, speed), page start (label size, ZK mode, quantity, turns, cut),
// page end (gathered pass-through bytes, closing bracket) and job end.
#include <algorithm>
#include <cstdint>

#include "graphics/core/spool_writer.h"
#include "graphics/core/user_device_hooks.h"
#include "model/model_tables.h"
#include "model/settings_block.h"
#include "model/text_services.h"

namespace {

// "Adaptive Viewer" sends the viewer stream instead of printer commands.
constexpr LONG kSendFormViewer = 3;
constexpr LONG kRunModeCutter = 1;

PrivDModeArea& Private(GraphicsPdev* block) { return block->SelfDModePtr->PrivDModeArea; }

// The operation record of the current paper: its own, or the common one
// with the paper's own turn count.
PrinterSetData EffectiveRecord(GraphicsPdev* block) {
  PrivDModeArea& priv = Private(block);
  const LONG n = UduGetPaperListIndex(block->SelfDModePtr, priv.PaperSize);
  if (n < 0 || n >= kPaperListRows) return priv.CommonPrinterSet;
  const PrinterSetData& own = priv.PrinterSet[n];
  if (!own.UseCommon) return own;
  PrinterSetData rec = priv.CommonPrinterSet;
  rec.RotateCount = own.RotateCount;
  return rec;
}

// One command, formatted in the device's own command buffer and spooled.
template <class... Args>
void Command(GraphicsPdev* block, const char* format, Args... args) {
  char* buffer = block->UserDeviceState.SendCmd;
  const INT n = RtcSPrintfA(buffer, kSendCmdBytes, format, args...);
  if (n > 0) RtgWriteSpool(block, buffer, DWORD(n));
}

// The label size in dots (X along the feed, Y across), from the paper's size
// in 0.1 mm and the model's dots per millimetre.
void LabelSize(GraphicsPdev* block, LONG* x, LONG* y) {
  const SelfDMode* settings = block->SelfDModePtr;
  const PrivDModeArea& priv = settings->PrivDModeArea;
  const uint32_t d = uint32_t(g_ModelProfile.DotsPerMm);
  uint32_t width, length;
  if (priv.PaperSize == kCustomPaperId) {
    width = uint32_t(priv.ClampedWidth);
    length = uint32_t(priv.ClampedLength);
  } else {
    PaperSizePair size{};
    UduGetPaperListSize(settings, UduGetPaperListIndex(settings, priv.PaperSize), &size);
    width = uint32_t(size.Width);
    length = uint32_t(size.Length);
  }
  const bool portrait = block->PrivateDevice.Orientation == DMORIENT_PORTRAIT;
  const uint32_t along = portrait ? length : width;
  const uint32_t across = portrait ? width : length;
  *x = LONG(along * d / 10);
  *y = LONG(across * d / 10);
}

}  // namespace

void UdgSendStartDoc(GraphicsPdev* block) {
  const PrinterSetData rec = EffectiveRecord(block);
  if (Private(block).SendForm == kSendFormViewer) return;
  Command(block, "\x1b" "A");
  Command(block, "\x1b" "EM2");
  Command(block, "\x1b" "Z");
  Command(block, "\x1b" "A");
  Command(block, "\x1b" "#E%d", rec.PrintDensity);
  Command(block, "\x1b" "Z");
  Command(block, "\x1b" "A");
  Command(block, "\x1b" "CS%d", rec.PrintSpeed);
  Command(block, "\x1b" "Z");
}

void UdgSendStartPage(GraphicsPdev* block) {
  PrivDModeArea& priv = Private(block);
  PrinterSetData rec = EffectiveRecord(block);
  if (rec.PrintSpeed < 1 || rec.PrintSpeed > g_ModelProfile.SpeedCount) UdcResetPrinterSetOperation(rec);
  LONG x, y;
  LabelSize(block, &x, &y);
  if (priv.SendForm == kSendFormViewer) return;
  Command(block, "\x1b" "A");
  Command(block, "\x1b" "CX%d,%d", x, y);
  Command(block, "\x1b" "Z");
  Command(block, "\x1b" "A");
#if Q7_ZK_OPTION
  Command(block, "\x1b" "TM%u", unsigned(priv.CommonPrinterSet.ZKMode));
#endif
  Command(block, "\x1b" "Q%u", unsigned(block->PublicDevice.Copies));
  Command(block, "\x1b" "N");
  if (block->PrivateDevice.Orientation != DMORIENT_PORTRAIT) Command(block, "\x1b" "R");
  for (LONG i = 0; i < rec.RotateCount; ++i) Command(block, "\x1b" "R");
  if (priv.OneShotCut) {
    Command(block, "\x1b" "CT1");
    priv.OneShotCut = 0;
  } else if (rec.RunMode == kRunModeCutter) {
    Command(block, "\x1b" "CT%d", rec.CutCount);
  } else {
    Command(block, "\x1b" "CT0");
  }
}

void UdgSendEndPage(GraphicsPdev* block) {
  PrivDModeArea& priv = Private(block);
  if (priv.SendForm == kSendFormViewer) return;
  if (priv.PassThroughPending == 1) {
    // Never more than the buffer holds, whatever the count says.
    const DWORD held = RtgGetUserBufferSize(block, UserBufferPassThrough);
    const DWORD count = std::min<DWORD>(DWORD(std::max<LONG>(priv.PassThroughCount, 0)), held);
    if (const PBYTE data = RtgGetUserBufferPtr(block, UserBufferPassThrough)) RtgWriteSpool(block, data, count);
    priv.PassThroughCount = 0;
    priv.PassThroughPending = 0;
  }
  Command(block, "\x1b" "Z");
  priv.OneShotCut = 0;
}

void UdgSendEndDoc(GraphicsPdev* block) {
  const PrinterSetData rec = EffectiveRecord(block);
  if (Private(block).SendForm == kSendFormViewer) return;
  Command(block, "\x1b" "A");
  Command(block, "\x1b" "EM0");
#if Q7_ZK_OPTION
  Command(block, "\x1b" "TM0");
#endif
  Command(block, "\x1b" "Z");
  if (rec.EndCut) {
    Command(block, "\x1b" "A");
    Command(block, "\x1b" "NC");
    Command(block, "\x1b" "Z");
  }
}
