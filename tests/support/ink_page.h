// Test pages: which pixels carry ink, as 1-bit rows (a set bit is ink), with
// generators for noise and for label-like content (text-like strokes and
// bar-code bars, about 15 % ink), the quarter and half turns the printer
// should see, and the bitmap the engine would render for a band of the page.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/dot_canvas.h"

namespace q7::testing {

class InkPage {
 public:
  InkPage(uint32_t width, uint32_t height);
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t stride() const { return stride_; }
  bool At(uint32_t x, uint32_t y) const {
    return (rows_[static_cast<size_t>(y) * stride_ + x / 8] & (0x80 >> (x % 8))) != 0;
  }
  void Set(uint32_t x, uint32_t y) {
    rows_[static_cast<size_t>(y) * stride_ + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  }
  const uint8_t* Row(uint32_t y) const { return rows_.data() + static_cast<size_t>(y) * stride_; }
  size_t InkCount() const;

  // Every pixel inked with the given probability (percent).
  static InkPage Noise(uint32_t width, uint32_t height, unsigned percent, unsigned seed);
  // Lines of text-like strokes and a bar code, as on a shipping label.
  static InkPage Label(uint32_t width, uint32_t height, unsigned seed);

  // Turned a quarter turn counter-clockwise: (x, y) goes to (y, width - 1 - x).
  InkPage TurnedCounterClockwise() const;
  // Turned clockwise with `pad` blank columns on the left: (x, y) goes to
  // (pad + height - 1 - y, x).
  InkPage TurnedClockwise(uint32_t pad) const;
  // Turned a half turn: (x, y) goes to (width - 1 - x, height - 1 - y).
  InkPage HalfTurned() const;

  // The page's dots placed at (x, y) on a canvas.
  void PaintInto(DotCanvas& canvas, long x, long y) const;

  // The region's pixels as the engine renders them into a band surface:
  // 1-bit with a set bit white (ink clear), or grey with ink 0 and white 255;
  // everything past the region (row padding, extra rows) white.
  std::vector<uint8_t> RenderBand(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h,
                                  uint32_t bytes_per_line, uint32_t lines, bool grey) const;

 private:
  uint32_t width_, height_, stride_;
  std::vector<uint8_t> rows_;
};

}  // namespace q7::testing
