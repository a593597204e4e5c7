// The draw-area records of a device: the line table (first and last drawn
// dot of each printed line, turned with the page), the bounding box, and the
// rectangle list whose entries join when they meet, growing by 64 places.
#include "graphics/core/draw_area.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr ULONG kListGrowth = 64;

bool Empty(const RECTL& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

bool Contains(const RECTL& outer, const RECTL& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

RECTL Union(const RECTL& a, const RECTL& b) {
  return RECTL{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

// The meeting test of the list's mode (all edges inclusive).
struct Meeting {
  DWORD mode;  // kPdfDrawAreaRects (with its large variant), kPdfDrawAreaRectsRows or kPdfDrawAreaRectsColumns
  LONG gapX, gapY;
  LONG width, height;  // of the band's bitmap, for the widened rectangle

  bool operator()(const RECTL& e, RECTL r) const {
    const bool rows = e.top <= r.bottom && r.top <= e.bottom;
    const bool columns = e.left <= r.right && r.left <= e.right;
    if (mode == kPdfDrawAreaRectsRows) return rows;
    if (mode == kPdfDrawAreaRectsColumns) return columns;
    if (gapX || gapY) {
      r = RECTL{std::max<LONG>(r.left - gapX, 0), std::max<LONG>(r.top - gapY, 0),
                std::min<LONG>(r.right + gapX, width - 1), std::min<LONG>(r.bottom + gapY, height - 1)};
      return e.left <= r.right && r.left <= e.right && e.top <= r.bottom && r.top <= e.bottom;
    }
    return rows && columns;
  }
};

void RecordLines(GraphicsPdev* block, const RECTL& r) {
  PrivateDevice& pd = block->PrivateDevice;
  if (!pd.DrawAreaLines) return;
  const LONG n = LONG(pd.DrawAreaLineCount);
  const LONG w = pd.PageEntry.AlignedWidth;
  const LONG h = pd.PageEntry.AlignedHeight;
  const LONG code = pd.BandingFormat.RotateCode;
  LONG first, last, lo, hi;
  if (code == kRotatePortrait) {
    first = r.top, last = r.bottom, lo = r.left, hi = r.right;
  } else if (code == kRotateLandscape90) {
    first = n - 1 - r.right, last = n - 1 - r.left, lo = r.top, hi = r.bottom;
  } else if (code % 2 == 0) {
    first = r.left, last = r.right, lo = h - 1 - r.bottom, hi = h - 1 - r.top;
  } else {
    first = n - 1 - r.bottom, last = n - 1 - r.top, lo = w - 1 - r.right, hi = w - 1 - r.left;
  }
  for (LONG line = std::max<LONG>(first, 0); line <= last && line < n; ++line) {
    DrawAreaLine& l = pd.DrawAreaLines[line];
    if (!l.Used) {
      l.Used = 1;
      l.Min = lo;
      l.Max = hi;
      continue;
    }
    l.Min = std::min(l.Min, lo);
    l.Max = std::max(l.Max, hi);
  }
}

void RecordBox(PrivateDevice& pd, const RECTL& r) {
  if (!pd.DrawAreaBoxSet) {
    pd.DrawAreaBox = r;
    pd.DrawAreaBoxSet = TRUE;
    return;
  }
  pd.DrawAreaBox = Union(pd.DrawAreaBox, r);
}

// A list full of places gets 64 more when it may grow; FALSE when it may not or memory is short.
bool Grow(DrawAreaRectList& list) {
  const ULONG slots = list.Slots + kListGrowth;
  auto* rects = static_cast<RECTL*>(EngAllocMem(FL_ZERO_MEMORY, slots * ULONG(sizeof(RECTL)), kTagDrawArea));
  if (!rects) return false;
  if (list.Rects) std::memcpy(rects, list.Rects, list.Count * sizeof(RECTL));
  EngFreeMem(list.Rects);
  list.Rects = rects;
  list.Slots = slots;
  return true;
}

void RecordList(GraphicsPdev* block, const RECTL& r, const Meeting& meets) {
  DrawAreaRectList& list = block->PrivateDevice.DrawAreaRectList;
  if (!list.Rects || list.Slots == 0) return;
  if (list.Count == 0) {
    list.Rects[0] = r;
    list.Count = 1;
    return;
  }
  ULONG found = list.Count;
  for (ULONG i = 0; i < list.Count; ++i)
    if (!Empty(list.Rects[i]) && meets(list.Rects[i], r)) {
      found = i;
      break;
    }
  if (found < list.Count) {
    RECTL& entry = list.Rects[found];
    if (Contains(entry, r)) return;
    entry = Union(entry, r);
    // Joining may make the grown entry meet others: take them in until none is left.
    ULONG emptied = 0;
    for (bool joined = true; joined;) {
      joined = false;
      for (ULONG j = 0; j < list.Count; ++j) {
        if (j == found || Empty(list.Rects[j]) || !meets(list.Rects[j], entry)) continue;
        entry = Union(entry, list.Rects[j]);
        list.Rects[j] = RECTL{};
        ++emptied;
        joined = true;
        break;
      }
    }
    if (emptied) {
      // Entries behind each emptied place move down; the freed places end up zero.
      ULONG out = 0;
      for (ULONG i = 0; i < list.Count; ++i)
        if (i == found || !Empty(list.Rects[i])) list.Rects[out++] = list.Rects[i];
      std::fill(list.Rects + out, list.Rects + list.Count, RECTL{});
      list.Count = out;
    }
    return;
  }
  if (list.Count < list.Slots || (block->PublicDevice.DrawAreaRectCapacity == 0 && Grow(list))) {
    list.Rects[list.Count++] = r;
    return;
  }
  // No room and no growth: the last entry takes the rectangle in.
  list.Rects[list.Count - 1] = Union(list.Rects[list.Count - 1], r);
}

}  // namespace

const BandEntry& CfgCurrentBand(const GraphicsPdev* block) {
  const PrivateDevice& pd = block->PrivateDevice;
  if (pd.CurrentBand < 0 || pd.CurrentBand >= kBandTableEntries) return pd.PageEntry;
  return pd.BandTable[pd.CurrentBand];
}

void CfgSetDrawInfo(GraphicsPdev* block, RECTL r) {
  const DWORD flags = block->PublicDevice.Flags;
  const BandEntry& band = CfgCurrentBand(block);
  if (block->PublicDevice.SurfaceKind == kSurfaceDevice || (band.BandFlags & (kBandPrePassA | kBandPrePassB)) ||
      !(band.BandFlags & kBandRender) || !(flags & kPdfDrawAreaAny))
    return;
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, band.AlignedWidth - 1);
  r.bottom = std::min<LONG>(r.bottom, band.AlignedHeight - 1);
  if (r.right < r.left || r.bottom < r.top) return;

  if (flags & kPdfDrawAreaLines) RecordLines(block, r);
  if (flags & kPdfDrawAreaBox) {
    RecordBox(block->PrivateDevice, r);
    return;
  }
  Meeting meets{0, 0, 0, band.AlignedWidth, band.AlignedHeight};
  if (flags & (kPdfDrawAreaRects | kPdfDrawAreaRectsLarge)) {
    meets.mode = kPdfDrawAreaRects;
    meets.gapX = block->PublicDevice.DrawAreaMergeGapX;
    meets.gapY = block->PublicDevice.DrawAreaMergeGapY;
  } else if (flags & kPdfDrawAreaRectsRows) {
    meets.mode = kPdfDrawAreaRectsRows;
  } else if (flags & kPdfDrawAreaRectsColumns) {
    meets.mode = kPdfDrawAreaRectsColumns;
  } else {
    return;
  }
  RecordList(block, r, meets);
}
