// Test pages and their turns.
#include "tests/support/ink_page.h"

#include <bit>
#include <random>

namespace q7::testing {

InkPage::InkPage(uint32_t width, uint32_t height)
    : width_(width), height_(height), stride_((width + 7) / 8),
      rows_(static_cast<size_t>(stride_) * height, 0) {}

size_t InkPage::InkCount() const {
  size_t n = 0;
  for (uint8_t b : rows_) n += static_cast<size_t>(std::popcount(b));
  return n;
}

InkPage InkPage::Noise(uint32_t width, uint32_t height, unsigned percent, unsigned seed) {
  InkPage page(width, height);
  std::mt19937 rng(seed);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      if (rng() % 100 < percent) page.Set(x, y);
    }
  }
  return page;
}

InkPage InkPage::Label(uint32_t width, uint32_t height, unsigned seed) {
  InkPage page(width, height);
  std::mt19937 rng(seed);
  // Positions are worked out in 64 bits and every span is clamped to the page,
  // so neither a page narrower than its two margins nor a very large one can
  // wrap an end round and send a loop past the page.
  using Pos = uint64_t;
  auto fill = [&](Pos x0, Pos y0, Pos w, Pos h) {
    for (Pos y = y0; y < y0 + h && y < height; ++y) {
      for (Pos x = x0; x < x0 + w && x < width; ++x) page.Set(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    }
  };
  const Pos margin = width / 20 + 1;
  const Pos unit = width / 300 + 1;  // stroke width grows with the resolution
  // Where the frame and the bar code end on the right: nothing fits inside
  // both margins on the narrowest pages.
  const Pos right = width > 2 * margin ? width - 2 * margin : 0;
  // A frame line round the label.
  fill(margin, margin, right > 0 ? right : 1, unit);
  fill(margin, height > margin + unit ? height - margin - unit : 0, right, unit);
  // Text lines: glyph cells of vertical, horizontal and slanted strokes.
  // Text over the top of the label, a bar code under it, more text below.
  const Pos bars_top = Pos{height} * 3 / 5;
  const Pos bars_bottom = bars_top + height / 6;
  const Pos glyph_h = 12 * unit, glyph_w = 8 * unit;
  for (Pos y = margin + 3 * unit; y + glyph_h + margin < height; y += glyph_h + 10 * unit) {
    if (y + glyph_h >= bars_top && y < bars_bottom + 4 * unit) continue;
    for (Pos x = margin + 2 * unit; x + glyph_w + margin < width; x += glyph_w + 3 * unit) {
      if (rng() % 4 == 0) continue;  // a space
      const unsigned shape = rng();
      if (shape & 1) fill(x, y, unit * 2, glyph_h);
      if (shape & 2) fill(x + glyph_w - 2 * unit, y, unit * 2, glyph_h);
      if (shape & 4) fill(x, y, glyph_w, unit * 2);
      if (shape & 8) fill(x, y + glyph_h / 2, glyph_w, unit * 2);
      if (shape & 16) fill(x, y + glyph_h - 2 * unit, glyph_w, unit * 2);
      if (shape & 32) {
        for (Pos k = 0; k < glyph_h; ++k) fill(x + k * glyph_w / glyph_h, y + k, 2 * unit, 1);
      }
    }
  }
  // A bar code: bars of one to four module widths.
  const Pos bars_h = bars_bottom - bars_top;
  for (Pos x = margin * 2; x < right;) {
    const Pos bar = unit * (1 + rng() % 4), gap = unit * (1 + rng() % 4);
    fill(x, bars_top, bar, bars_h);
    x += bar + gap;
  }
  return page;
}

InkPage InkPage::TurnedCounterClockwise() const {
  InkPage out(height_, width_);
  for (uint32_t y = 0; y < height_; ++y) {
    for (uint32_t x = 0; x < width_; ++x) {
      if (At(x, y)) out.Set(y, width_ - 1 - x);
    }
  }
  return out;
}

InkPage InkPage::TurnedClockwise(uint32_t pad) const {
  InkPage out(pad + height_, width_);
  for (uint32_t y = 0; y < height_; ++y) {
    for (uint32_t x = 0; x < width_; ++x) {
      if (At(x, y)) out.Set(pad + height_ - 1 - y, x);
    }
  }
  return out;
}

InkPage InkPage::HalfTurned() const {
  InkPage out(width_, height_);
  for (uint32_t y = 0; y < height_; ++y) {
    for (uint32_t x = 0; x < width_; ++x) {
      if (At(x, y)) out.Set(width_ - 1 - x, height_ - 1 - y);
    }
  }
  return out;
}

void InkPage::PaintInto(DotCanvas& canvas, long x, long y) const {
  for (uint32_t r = 0; r < height_; ++r) {
    canvas.PaintRow(x, y + static_cast<long>(r), {Row(r), stride_});
  }
}

std::vector<uint8_t> InkPage::RenderBand(uint32_t x0, uint32_t y0, uint32_t w, uint32_t h,
                                         uint32_t bytes_per_line, uint32_t lines, bool grey) const {
  std::vector<uint8_t> bits(static_cast<size_t>(bytes_per_line) * lines, 0xFF);
  for (uint32_t y = 0; y < h && y < lines; ++y) {
    uint8_t* row = bits.data() + static_cast<size_t>(y) * bytes_per_line;
    for (uint32_t x = 0; x < w; ++x) {
      if (!At(x0 + x, y0 + y)) continue;
      if (grey) {
        row[x] = 0;
      } else {
        row[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      }
    }
  }
  return bits;
}

}  // namespace q7::testing
