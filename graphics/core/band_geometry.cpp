// Band geometry: the size functions, the band count a memory budget allows,
// and the surface size and band table of a page cut into n strips.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "graphics/core/page_memory.h"

namespace {

// Any format other than kPixel8Bit goes down the one-bit path, eight pixels to a byte.
bool EightBit(const GraphicsPdev* block) { return block->PublicDevice.PixelFormat == kPixel8Bit; }

// Rounds up only for v >= 0 and d >= 1, so callers check or clamp both first.
int64_t CeilDiv(int64_t v, int64_t d) { return (v + d - 1) / d; }

}  // namespace

// Rounds up twice, first to the share of one band and then to a multiple of the alignment: 1000
// over 3 bands is 334, which aligned to 32 becomes 352. An unusable divisor or alignment is
// answered as 0, even when the value is negative too.
LONG CfgCalcBandSize(LONG value, LONG divisor, LONG alignment) {
  // 64-bit steps: an aligned size near the LONG limit must not wrap into a
  // small or negative one; such a size is answered as -1 and refused.
  if (divisor < 1 || alignment < 1) return 0;
  if (value < 0) return -1;
  const int64_t aligned = CeilDiv(CeilDiv(value, divisor), alignment) * alignment;
  return aligned > INT32_MAX ? -1 : LONG(aligned);
}

// The alignment is in bytes, so on a one-bit page it is multiplied by eight to count pixels: 4
// bytes are 32 pixels, and a width of 1000 becomes 1024.
LONG CfgCalcWidthPixel(const GraphicsPdev* block, LONG width, LONG divisor, LONG widthAlign) {
  if (EightBit(block)) return CfgCalcBandSize(width, divisor, widthAlign);
  if (widthAlign > INT32_MAX / 8) return -1;
  return CfgCalcBandSize(width, divisor, widthAlign * 8);
}

LONG CfgCalcHeightLine(const GraphicsPdev*, LONG height, LONG divisor, LONG heightAlign) {
  return CfgCalcBandSize(height, divisor, heightAlign);
}

LONG CfgCalcWidthBytes(const GraphicsPdev* block, LONG width, LONG divisor, LONG widthAlign) {
  if (EightBit(block)) return CfgCalcBandSize(width, divisor, widthAlign);
  const LONG pixels = CfgCalcWidthPixel(block, width, divisor, widthAlign);
  // The pixel count is already a multiple of eight, so the division loses nothing; -1 is passed on
  // because -1 / 8 would give 0.
  return pixels < 0 ? -1 : pixels / 8;
}

LONG CfgConvByteToPixel(const GraphicsPdev* block, LONG bytes) {
  if (EightBit(block)) return bytes;
  return bytes > INT32_MAX / 8 ? -1 : bytes * 8;
}

// Divides the bytes of the whole aligned page by the budget, rounding up. A 2689 x 4803 page of
// type 2 has rows of 8067 bytes, aligned to 8068, so 38,750,604 bytes in all and three bands of 16
// MB.
LONG RtgCalcBandingNumber(LONG width, LONG height, LONG widthAlign, LONG heightAlign, LONG pixelType,
                          DWORD budget) {
  int64_t rowBytes;
  switch (pixelType) {
    case 0: rowBytes = (int64_t(width) + 7) / 8; break;
    case 1: rowBytes = width; break;
    case 2:
    case 3: rowBytes = 3 * int64_t(width); break;
    default: return 1;
  }
  const int64_t wa = std::max<LONG>(widthAlign, 1);
  const int64_t ha = std::max<LONG>(heightAlign, 1);
  const uint64_t total = uint64_t(std::max<int64_t>(CeilDiv(std::max<int64_t>(rowBytes, 0), wa) * wa, 0)) *
                         uint64_t(std::max<int64_t>(CeilDiv(std::max<LONG>(height, 0), ha) * ha, 0));
  // Without a budget the page is cut as finely as allowed; the test also keeps the division below
  // from dividing by zero.
  if (budget == 0) return kMaxBands;
  const uint64_t bands = (total + budget - 1) / budget;
  return LONG(std::clamp<uint64_t>(bands, 1, kMaxBands));
}

void ComputePageBitmapSize(GraphicsPdev* block, LONG bands, SIZEL* size, LONG* bytesPerLine) {
  PrivateDevice& pd = block->PrivateDevice;
  const BandingFormat& bf = pd.BandingFormat;
  const LONG W = pd.BandPaperFormat.PrintableWidthDots;
  const LONG L = pd.BandPaperFormat.PrintableLengthDots;
  const LONG WA = bf.WidthAlign;
  const LONG HA = bf.HeightAlign;
  // Odd codes cut the page along its length, even ones along its width; `step` is the size of one
  // strip in that direction.
  const bool portrait = bf.RotateCode & 1;
  LONG step;
  if (portrait) {
    size->cx = (bf.BandingFlags & kBandingAlignWidth) ? CfgCalcWidthPixel(block, W, 1, WA) : W;
    size->cy = CfgCalcHeightLine(block, L, bands, HA);
    *bytesPerLine = CfgCalcWidthBytes(block, W, 1, WA);
    step = size->cy;
  } else {
    size->cx = CfgCalcWidthPixel(block, W, bands, WA);
    size->cy = CfgCalcHeightLine(block, L, 1, HA);
    *bytesPerLine = CfgCalcWidthBytes(block, W, bands, WA);
    step = size->cx;
  }
  pd.SurfaceWidth = size->cx;
  pd.SurfaceHeight = size->cy;
  pd.SurfaceBytesPerLine = *bytesPerLine;
  // The erase is as wide as the stride, not the surface, so the padding pixels are covered: 1000
  // pixels in 128 bytes give a right edge of 1024.
  pd.EraseRect = {0, 0, CfgConvByteToPixel(block, *bytesPerLine), size->cy};
  pd.PageEntry = {0, 0, CfgCalcWidthPixel(block, W, 1, WA), CfgCalcHeightLine(block, L, 1, HA), W, L,
                  *bytesPerLine, 0};

  std::memset(pd.BandTable, 0, sizeof pd.BandTable);
  pd.BandCount = 0;
  // A geometry that cannot be a surface (no positive step) gets no bands;
  // the surface allocator refuses it.
  if (step <= 0 || W <= 0 || L <= 0) return;
  const LONG extent = portrait ? L : W;
  // Rounding the step up can leave fewer strips than were asked for: 100 rows cut for 128 bands
  // give a step of 1 and 100 strips.
  const LONG count = LONG(std::clamp<int64_t>(CeilDiv(extent, step), 1, kMaxBands));
  pd.BandCount = count;
  const LONG remainder = LONG(extent - int64_t(count - 1) * step);
  const bool firstFromStart = bf.RotateCode == kRotatePortrait || bf.RotateCode == kRotateLandscape270;
  for (LONG i = 0; i < count; ++i) {
    BandEntry& b = pd.BandTable[i];
    // The strips run from the page's start (17, 18) or from its end (the
    // other codes), and the band at the page's far edge holds the remainder.
    const LONG slot = firstFromStart ? i : count - 1 - i;
    // Decided by position on the page, not by table index, so when the strips run from the end the
    // first entry is the short one.
    const bool remainderBand = slot == count - 1;
    const LONG offset = LONG(int64_t(slot) * step);
    if (portrait) {
      b = {0, offset, pd.PageEntry.AlignedWidth, step, pd.PageEntry.ValidWidth, remainderBand ? remainder : step,
           *bytesPerLine, kBandRender};
    } else {
      b = {offset, 0, step, pd.PageEntry.AlignedHeight, remainderBand ? remainder : step,
           pd.PageEntry.ValidHeight, *bytesPerLine, kBandRender};
    }
    const bool last = i == count - 1;
    if ((bf.PassFlags & kPassPrePassA) && (!last || count >= 2 || (bf.BandingFlags & kBandingAlways)))
      b.BandFlags |= kBandPrePassA;
  }
  // A single strip takes the device-font pass itself. Several strips get one more entry after them
  // that spans the page and is not rendered, so BandCount then counts passes, and the table needs
  // room for kMaxBands + 1 entries.
  if (block->PublicDevice.DFontFlags & kDFontPresent) {
    if (count == 1) {
      pd.BandTable[0].BandFlags |= kBandDeviceFont;
    } else {
      pd.BandTable[count] = pd.PageEntry;
      pd.BandTable[count].BandFlags = kBandDeviceFont;
      pd.BandCount = count + 1;
    }
  }
}
