// Test support for the engine's drawing: a real engine bitmap of 1 or 8 bits
// per pixel with pixel access and a picture of its pixels as text.
#pragma once

#include <string>

#include "plat/ddi.h"

namespace host::engine {

class TestBitmap {
 public:
  // A top-down bitmap, every pixel set to `fill` (1-bit: 1 white).
  TestBitmap(LONG cx, LONG cy, ULONG format = BMF_1BPP, ULONG fill = 1);
  ~TestBitmap();
  TestBitmap(const TestBitmap&) = delete;
  TestBitmap& operator=(const TestBitmap&) = delete;

  SURFOBJ* Object() { return pso_; }
  ULONG At(LONG x, LONG y) const;
  void Set(LONG x, LONG y, ULONG v);
  // Rows of '#' (index 0, black) and '.' (any other) for 1 bit; 8 bits: the
  // grey level's hex digit pairs.
  std::string Picture(RECTL area) const;
  std::string Picture() const { return Picture(RECTL{0, 0, pso_->sizlBitmap.cx, pso_->sizlBitmap.cy}); }
  // Pixels equal to `v`.
  LONG Count(ULONG v) const;

 private:
  HSURF surface_;
  SURFOBJ* pso_;
};

}  // namespace host::engine
