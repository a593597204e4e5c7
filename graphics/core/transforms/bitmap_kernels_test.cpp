// Page inversion and the halftone conversion of grey pixels: polarity,
// padding bits, and the tile phase of rows and of columns read either way.
#include "graphics/core/transforms/bitmap_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace q7::transforms;

TEST(InvertBitmap, OneBitWordsAndGreyBytes) {
  std::vector<uint8_t> bits = {0x00, 0xFF, 0x0F, 0x81, 0x12, 0x34, 0x56, 0x78};
  const auto original = bits;
  InvertBitmap(0, bits.data(), 2, 4);
  EXPECT_EQ(bits, (std::vector<uint8_t>{0xFF, 0x00, 0xF0, 0x7E, 0xED, 0xCB, 0xA9, 0x87}));
  InvertBitmap(0, bits.data(), 2, 4);
  EXPECT_EQ(bits, original);
  for (LONG format : {1, 2, 3}) {
    std::vector<uint8_t> grey = {0, 1, 128, 255, 7, 9};
    InvertBitmap(format, grey.data(), 2, 3);
    EXPECT_EQ(grey, (std::vector<uint8_t>{255, 254, 127, 0, 248, 246}));
  }
  std::vector<uint8_t> other = {1, 2, 3, 4};
  InvertBitmap(4, other.data(), 1, 4);
  EXPECT_EQ(other, (std::vector<uint8_t>{1, 2, 3, 4}));
}

using InvertRowFn = ULONG (*)(PBYTE, const BYTE*, ULONG);

class InvertRowPaths : public ::testing::TestWithParam<InvertRowFn> {};

TEST_P(InvertRowPaths, InvertsAndFindsTheLastInk) {
  // Rows of every length up to past four vector groups, their last ink byte
  // (after inversion) at every place or nowhere, in buffers of their size.
  std::mt19937 rng(9);
  for (ULONG n = 0; n <= 70; ++n) {
    for (ULONG ink = 0; ink <= n; ++ink) {
      std::vector<uint8_t> row(n, 0xFF);  // white: blank once inverted
      for (ULONG i = 0; i + 1 < ink; ++i) row[i] = static_cast<uint8_t>(rng());
      if (ink > 0) row[ink - 1] = static_cast<uint8_t>(0xFF ^ (1u << (rng() % 8)));
      std::vector<uint8_t> out(n, 0x5A);
      EXPECT_EQ(GetParam()(out.data(), row.data(), n), ink) << n;
      for (ULONG i = 0; i < n; ++i) ASSERT_EQ(out[i], static_cast<uint8_t>(~row[i])) << n << " " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, InvertRowPaths,
                         ::testing::Values(&InvertRow, &detail::InvertRowPortable));

// A table whose tile of level g is white exactly where the cell (row r,
// column c) numbers r * 16 + c below g, so any pixel's tile bit is known.
std::vector<uint8_t> NumberedTable() {
  std::vector<uint8_t> table(256 * 32, 0);
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 16; ++c) {
        if (r * 16 + c < g) table[g * 32 + r * 2 + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
      }
    }
  }
  return table;
}

bool White(int gray, long x, long y) { return ((y & 15) * 16 + (x & 15)) < gray; }

TEST(ConvertGreyToMono, RowsTakeTheTilePhaseOfTheirPagePosition) {
  const auto table = NumberedTable();
  std::mt19937 rng(1);
  std::vector<uint8_t> grey(37);
  for (auto& g : grey) g = static_cast<uint8_t>(rng());
  for (long x0 : {0L, 5L, 21L}) {
    for (long y0 : {0L, 3L, 30L}) {
      std::vector<uint8_t> out(5, 0xEE);
      ASSERT_EQ(ConvertGreyToMono(table.data(), out.data(), grey.data(), 37, x0, y0, kGreyRow), 5u);
      for (int k = 0; k < 37; ++k) {
        const bool set = out[k / 8] & (0x80 >> (k % 8));
        ASSERT_EQ(set, White(grey[k], x0 + k, y0)) << x0 << "," << y0 << " pixel " << k;
      }
    }
  }
}

TEST(ConvertGreyToMono, ColumnsKeepTheirRowsPhaseEitherWay) {
  const auto table = NumberedTable();
  std::vector<uint8_t> grey(20);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 13);
  std::vector<uint8_t> down(3), up(3);
  ConvertGreyToMono(table.data(), down.data(), grey.data(), 20, 9, 4, kGreyTopDown);
  ConvertGreyToMono(table.data(), up.data(), grey.data(), 20, 9, 4, 0);
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(static_cast<bool>(down[k / 8] & (0x80 >> (k % 8))), White(grey[k], 9, 4 + k)) << k;
    EXPECT_EQ(static_cast<bool>(up[k / 8] & (0x80 >> (k % 8))), White(grey[k], 9, 4 + 19 - k)) << k;
  }
}

TEST(ConvertGreyToMono, TenPixelsPadWhiteThenBlankWhenInverted) {
  const auto table = NumberedTable();
  std::vector<uint8_t> black(10, 0);  // level 0: every tile bit black
  std::vector<uint8_t> out(2);
  EXPECT_EQ(ConvertGreyToMono(table.data(), out.data(), black.data(), 10, 0, 0, kGreyRow), 2u);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x00, 0x3F}));
  EXPECT_EQ(ConvertGreyToMono(table.data(), out.data(), black.data(), 10, 0, 0, kGreyRow | kGreyInvert), 2u);
  EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0xC0}));
}

}  // namespace
