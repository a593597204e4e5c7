// Test bitmaps for the engine's drawing tests (part of the host so every
// test binary of the host can use them).
#include "engine/draw_test_bitmap.h"

#include <cstdio>

namespace host::engine {

// Wraps an engine bitmap that stays locked for the object's whole life, so its pixels can be read,
// written and printed straight from surface memory. The constructor's lock yields the SURFOBJ
// whose base address, row stride and format the other methods use, so it has to come before the
// fill through Set. Picture and Count both read through At. A format other than 8 bits is handled
// as one bit per pixel.
TestBitmap::TestBitmap(LONG cx, LONG cy, ULONG format, ULONG fill) {
  surface_ = reinterpret_cast<HSURF>(EngCreateBitmap(SIZEL{cx, cy}, 0, format, BMF_TOPDOWN, nullptr));
  pso_ = EngLockSurface(surface_);
  for (LONG y = 0; y < cy; ++y)
    for (LONG x = 0; x < cx; ++x) Set(x, y, fill);
}

TestBitmap::~TestBitmap() {
  // The constructor's steps are undone in reverse: the lock goes before the surface it refers to.
  EngUnlockSurface(pso_);
  EngDeleteSurface(surface_);
}

ULONG TestBitmap::At(LONG x, LONG y) const {
  const BYTE* row = static_cast<const BYTE*>(pso_->pvScan0) + ptrdiff_t(y) * pso_->lDelta;
  if (pso_->iBitmapFormat == BMF_8BPP) return row[x];
  // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1 shifted right by 5.
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void TestBitmap::Set(LONG x, LONG y, ULONG v) {
  BYTE* row = static_cast<BYTE*>(pso_->pvScan0) + ptrdiff_t(y) * pso_->lDelta;
  if (pso_->iBitmapFormat == BMF_8BPP) {
    row[x] = BYTE(v);
    return;
  }
  // Same bit order as At; the other seven pixels of the byte keep their values.
  const BYTE bit = BYTE(0x80 >> (x & 7));
  row[x >> 3] = (v & 1) ? BYTE(row[x >> 3] | bit) : BYTE(row[x >> 3] & ~bit);
}

std::string TestBitmap::Picture(RECTL area) const {
  std::string out;
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      if (pso_->iBitmapFormat == BMF_8BPP) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", unsigned(At(x, y)));
        out += hex;
        if (x + 1 < area.right) out += ' ';
      } else {
        out += At(x, y) ? '.' : '#';
      }
    }
    out += '\n';
  }
  return out;
}

LONG TestBitmap::Count(ULONG v) const {
  LONG n = 0;
  for (LONG y = 0; y < pso_->sizlBitmap.cy; ++y)
    for (LONG x = 0; x < pso_->sizlBitmap.cx; ++x) n += At(x, y) == v;
  return n;
}

}  // namespace host::engine
