// Direct fills of a 1-bit page: whole bytes of a precomputed tile row with
// only the first and last byte of each row masked, so solid fills need no
// brush realisation and no allocation; and the clip test of a row span.
#include "graphics/core/direct_fill.h"

#include <algorithm>

#include "graphics/core/draw_area.h"
#include "graphics/core/halftone.h"
#include "graphics/core/spool_writer.h"

namespace {

// Bits set in mask come from the tile and the others keep their old value: old 0xFF, tile 0x00 and
// mask 0x18 give 0xE7.
BYTE MaskedWrite(BYTE old, BYTE tile, BYTE mask) { return BYTE((old & ~mask) | (tile & mask)); }

}  // namespace

void CfgPaintRect(SURFOBJ* pso, RECTL r, BYTE gray) {
  GraphicsPdev* block = DeviceOfSurface(pso);
  const PBYTE table = CfgGetSysBufferPtr(block, SystemBufferFillTable);
  if (!table || !pso->pvScan0) return;
  const BYTE* tile = table + kTileBytes * gray;
  const BandEntry& band = CfgCurrentBand(block);
  // Never past the band's page content, nor past the bitmap itself.
  r.right = std::min<LONG>({r.right, band.ValidWidth - 1, pso->sizlBitmap.cx - 1});
  r.bottom = std::min<LONG>({r.bottom, band.ValidHeight - 1, pso->sizlBitmap.cy - 1});
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  // Must follow the cuts: a rectangle wholly outside crosses over only there, and its byte indexes
  // would lie outside the row.
  if (r.left > r.right || r.top > r.bottom) return;
  const LONG firstByte = r.left / 8;
  const LONG lastByte = r.right / 8;
  // The leftmost pixel is the highest bit. For pixels 3 to 4, firstMask is 0x1F and lastMask 0xF8;
  // together they leave 0x18.
  const BYTE firstMask = BYTE(0xFF >> (r.left & 7));
  const BYTE lastMask = BYTE(0xFF << (7 - (r.right & 7)));
  for (LONG y = r.top; y <= r.bottom; ++y) {
    // A tile is 16 rows of two bytes, picked by surface position and not by the rectangle's
    // corner, so neighbouring fills join without a seam.
    const BYTE* tileRow = tile + 2 * (y & 15);
    BYTE* row = static_cast<BYTE*>(pso->pvScan0) + ptrdiff_t(y) * pso->lDelta;
    // Both ends share one byte, so the masks are combined; two separate writes would paint beyond
    // the rectangle.
    if (firstByte == lastByte) {
      row[firstByte] = MaskedWrite(row[firstByte], tileRow[firstByte & 1], BYTE(firstMask & lastMask));
      continue;
    }
    row[firstByte] = MaskedWrite(row[firstByte], tileRow[firstByte & 1], firstMask);
    for (LONG b = firstByte + 1; b < lastByte; ++b) row[b] = tileRow[b & 1];
    row[lastByte] = MaskedWrite(row[lastByte], tileRow[lastByte & 1], lastMask);
  }
}

void CfgPaintRectEx(SURFOBJ* pso, CLIPOBJ* pco, RECTL r, BYTE gray) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) {
    CfgPaintRect(pso, RECTL{r.left, r.top, r.right - 1, r.bottom - 1}, gray);
    return;
  }
  if (pco->iDComplexity == DC_RECT) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      // Set afresh on each row, because CfgScanClipObj cuts them in place. The minus one turns the
      // exclusive right edge into the inclusive one.
      LONG left = r.left, right = r.right - 1;
      if (CfgScanClipObj(&left, &right, y, pco, TRUE)) CfgPaintRect(pso, RECTL{left, y, right, y}, gray);
    }
    return;
  }
  ForEachClipRect(pco, [&](const RECTL& c) {
    const RECTL i{std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
                  std::min(c.bottom, r.bottom)};
    if (i.left < i.right && i.top < i.bottom) CfgPaintRect(pso, RECTL{i.left, i.top, i.right - 1, i.bottom - 1}, gray);
    return false;
  });
}

BOOL CfgScanClipObj(LONG* left, LONG* right, LONG y, CLIPOBJ* pco, BOOL clip) {
  if (!pco || pco->iDComplexity == DC_TRIVIAL) return TRUE;
  if (pco->iDComplexity == DC_RECT) {
    const RECTL& r = pco->rclBounds;
    if (y < r.top || y >= r.bottom) return FALSE;
    if (*left < r.left) {
      if (!clip) return FALSE;
      *left = r.left;
    }
    if (*right > r.right - 1) {
      if (!clip) return FALSE;
      *right = r.right - 1;
    }
    // A span beyond the bounds crosses over when cut: 12..20 against 0..10 becomes 12..9, which is
    // FALSE though the caller's right has already changed.
    return clip && *left > *right ? FALSE : TRUE;
  }
  // A complex region is asked about points only.
  const LONG x = *left;
  BOOL inside = FALSE;
  // Answering true stops the walk at the first hit, so a later rectangle cannot overwrite the
  // result.
  ForEachClipRect(pco, [&](const RECTL& r) {
    inside = r.left <= x && x < r.right && r.top <= y && y < r.bottom;
    return inside != FALSE;
  });
  return inside;
}
