// Uncompressed graphics raster: the worked blocks byte for byte, block
// boundaries, the raw variant, the start offset, strips and the half turn.
#include "graphics/raster/raster_paths.h"
#include "graphics/raster/nocomp_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

#include "graphics/transforms/cpu_features.h"
#include "graphics/raster/nocomp_pairs.h"
#include "graphics/raster/testing/frame_fixture.h"
#include "tests/support/printer_stream_decoder.h"

namespace {

using q7::raster::CheckLineData;
using q7::raster::NoCompOptions;
using q7::raster::SendNoCompRaster;
using q7::raster::Turn;
using q7::testing::BandFixture;
using q7::testing::CollectingSink;
using q7::testing::DecodePrinterStream;
using q7::testing::Stream;
using q7::testing::Text;

std::vector<uint8_t> Send(BandFixture& band, NoCompOptions options = {}) {
  CollectingSink out;
  SendNoCompRaster(band.frame, options, out.sink());
  return out.bytes;
}

void FillRow(BandFixture& band, ULONG y, std::initializer_list<uint8_t> bytes) {
  ULONG i = 0;
  for (uint8_t b : bytes) band.Row(y)[i++] = b;
}

TEST(CheckLineData, FindsAnyInk) {
  const uint8_t ink[] = {0, 0, 1}, blank[] = {0, 0, 0};
  EXPECT_TRUE(CheckLineData(ink, 3));
  EXPECT_FALSE(CheckLineData(blank, 3));
  EXPECT_FALSE(CheckLineData(ink, 0));
  std::vector<uint8_t> wide(100, 0);
  EXPECT_FALSE(CheckLineData(wide.data(), 100));
  wide[99] = 4;
  EXPECT_TRUE(CheckLineData(wide.data(), 100));
}

TEST(NoCompRaster, PairsOfOneRow) {
  BandFixture band(32, 1);
  FillRow(band, 0, {0x00, 0x00, 0x00, 0xFF});
  EXPECT_EQ(Send(band), Stream({Text("\x1bH0\x1bV0\x1bGX4,1,1,"), {3, 0x00, 1, 0xFF, 0, 0}}));
  BandFixture wide(2400, 1);  // 300 equal bytes
  for (ULONG i = 0; i < 300; ++i) wide.Row(0)[i] = 0x5A;
  EXPECT_EQ(Send(wide), Stream({Text("\x1bH0\x1bV0\x1bGX300,1,1,"), {255, 0x5A, 45, 0x5A, 0, 0}}));
}

// The (count, byte) pairs of a row worked out byte by byte.
std::vector<uint8_t> ReferencePairs(const uint8_t* row, size_t n) {
  std::vector<uint8_t> pairs;
  for (size_t i = 0; i < n;) {
    size_t k = 1;
    while (k < 255 && i + k < n && row[i + k] == row[i]) ++k;
    pairs.push_back(static_cast<uint8_t>(k));
    pairs.push_back(row[i]);
    i += k;
  }
  return pairs;
}

TEST(NoCompRaster, PairsOfRowsOfEveryShape) {
  // Stretches of 1 to past 255 bytes and rows past the encoder's 2048-byte
  // mask windows, one row to a block, against pairs worked out byte by byte.
  std::mt19937 rng(29);
  static const ULONG kStretches[] = {1, 1, 2, 3, 63, 64, 65, 254, 255, 256, 511, 2049};
  for (int trial = 0; trial < 300; ++trial) {
    const ULONG bytes = 1 + rng() % (trial % 4 == 0 ? 6000 : 300);
    BandFixture band(8 * bytes, 1);
    uint8_t value = 1;
    for (ULONG i = 0; i < bytes;) {
      const ULONG len = kStretches[rng() % std::size(kStretches)];
      value = static_cast<uint8_t>(value + 1 + rng() % 200);
      for (ULONG k = 0; k < len && i < bytes; ++k, ++i) band.Row(0)[i] = value;
    }
    band.Row(0)[0] = 0x80;  // ink, so the row is sent
    auto pairs = ReferencePairs(band.Row(0), bytes);
    pairs.insert(pairs.end(), {0, 0});
    const std::string head = "\x1bH0\x1bV0\x1bGX" + std::to_string(bytes) + ",1,1,";
    ASSERT_EQ(Send(band), Stream({Text(head), pairs})) << trial;
  }
}

// Rows for the pair encoders: stretches that cross 64-byte blocks, that
// reach the 255 limit of a count (and multiples of it) from anywhere in a
// block, every byte new (64 pairs a block), blank and all-0xFF rows.
std::vector<std::vector<uint8_t>> PairRows() {
  std::mt19937 rng(61);
  std::vector<std::vector<uint8_t>> rows;
  for (ULONG n = 1; n <= 200; ++n) {
    std::vector<uint8_t> r(n);
    for (auto& b : r) b = static_cast<uint8_t>(rng() % 3);  // short stretches
    rows.push_back(r);
    for (ULONG i = 0; i < n; ++i) r[i] = static_cast<uint8_t>(i);  // no two alike
    rows.push_back(r);
    rows.push_back(std::vector<uint8_t>(n, 0x00));
    rows.push_back(std::vector<uint8_t>(n, 0xFF));
  }
  for (ULONG n : {255u, 256u, 509u, 510u, 511u, 766u, 1000u, 2047u, 2048u, 2049u, 5000u}) {
    rows.push_back(std::vector<uint8_t>(n, 0x00));
  }
  for (ULONG start = 0; start < 130; start += 1) {
    for (ULONG len : {63u, 64u, 65u, 254u, 255u, 256u, 300u, 510u, 511u}) {
      std::vector<uint8_t> r(start + len + 1 + rng() % 70);
      for (auto& b : r) b = static_cast<uint8_t>(rng());
      for (ULONG k = 0; k < len; ++k) r[start + k] = 0xA5;
      rows.push_back(r);
    }
  }
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<uint8_t> r(1 + rng() % 3000);
    for (size_t i = 0; i < r.size();) {
      const size_t len = 1 + (rng() % 4 == 0 ? rng() % 700 : rng() % 9);
      const auto value = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng());
      for (size_t k = 0; k < len && i < r.size(); ++k, ++i) r[i] = value;
    }
    rows.push_back(r);
  }
  return rows;
}

TEST(NoCompPairs, BothEncodersWriteThePairsWorkedOutByteByByte) {
  // Each row as it stands and flipped (read from the engine's polarity).
  const bool wide = q7::transforms::ProcessorVectors() == q7::transforms::VectorLevel::kAvx512;
  using q7::raster::RunPairs;
  for (const auto& row : PairRows()) {
    const auto n = static_cast<ULONG>(row.size());
    for (const BYTE flip : {BYTE{0x00}, BYTE{0xFF}}) {
      std::vector<uint8_t> flipped = row;
      for (auto& b : flipped) b = static_cast<uint8_t>(b ^ flip);
      const auto expect = ReferencePairs(flipped.data(), n);
      const bool ink = CheckLineData(flipped.data(), n) != FALSE;
      // Room for the most pairs a row can have and a guard past it.
      std::vector<uint8_t> out(2 * n + 64, 0xEE);
      const RunPairs plain = q7::raster::detail::EncodeRunPairsPortable(row.data(), n, flip, out.data());
      ASSERT_EQ(plain.bytes, expect.size());
      ASSERT_EQ(plain.ink, ink) << n;
      ASSERT_TRUE(std::equal(expect.begin(), expect.end(), out.begin())) << n;
#if Q7_AVX512
      if (!wide) continue;
      std::fill(out.begin(), out.end(), 0xEE);
      const RunPairs got = q7::raster::RasterPathsAt(q7::transforms::VectorLevel::kAvx512).encode_run_pairs(row.data(), n, flip, out.data());
      ASSERT_EQ(got.bytes, expect.size()) << n;
      ASSERT_EQ(got.ink, ink) << n;
      ASSERT_TRUE(std::equal(expect.begin(), expect.end(), out.begin())) << n;
      for (size_t i = expect.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << n;
#endif
    }
  }
  {
    const auto was = q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
    EXPECT_EQ(q7::raster::CurrentPairEncoder(), &q7::raster::detail::EncodeRunPairsPortable);
    q7::transforms::LimitVectors(was);
  }
  uint8_t none = 0xEE;
  const RunPairs empty = q7::raster::EncodeRunPairs(&none, 0, 0xFF, &none);
  EXPECT_EQ(empty.bytes, 0u);
  EXPECT_FALSE(empty.ink);
  EXPECT_EQ(none, 0xEE);
  if (!wide) GTEST_SKIP() << "no AVX-512 here: the plain encoder alone was checked";
}

TEST(NoCompRaster, PlainAndWideKernelsSendTheSameBlocks) {
  // Whole bands (blocks closing at 8000 bytes and at blank rows, repeated
  // rows copying their pairs, raw rows, the half turn), in printer polarity
  // and read inverted, through both levels.
  if (q7::transforms::ProcessorVectors() != q7::transforms::VectorLevel::kAvx512) {
    GTEST_SKIP() << "no AVX-512 here";
  }
  std::mt19937 rng(3);
  for (ULONG width : {8u, 77u, 512u, 1120u, 2403u}) {
    BandFixture band(width, 90);
    for (ULONG y = 0; y < 90; ++y) {
      if (y % 7 == 3) continue;  // blank rows close blocks
      if (y % 5 == 1 && y > 0) {  // repeats
        std::copy(band.Row(y - 1), band.Row(y - 1) + (width + 7) / 8, band.Row(y));
        continue;
      }
      for (ULONG k = 0; k < 4; ++k) {
        const ULONG x = rng() % width, len = 1 + rng() % 300;
        for (ULONG i = x; i < x + len && i < width; ++i) band.Ink(i, y);
      }
    }
    for (const bool raw : {false, true}) {
      for (const bool half : {false, true}) {
        NoCompOptions options;
        options.raw_rows = raw;
        options.half_turn = half;
        const auto was = q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
        const auto plain = Send(band, options);
        q7::transforms::LimitVectors(q7::transforms::VectorLevel::kAvx512);
        const auto wide = Send(band, options);
        // The same band in the engine's polarity, read inverted at either level.
        for (auto& b : band.Bits()) b = static_cast<uint8_t>(~b);
        band.frame.invert_bits = true;
        const auto wide_inverted = Send(band, options);
        q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
        const auto plain_inverted = Send(band, options);
        for (auto& b : band.Bits()) b = static_cast<uint8_t>(~b);
        band.frame.invert_bits = false;
        q7::transforms::LimitVectors(was);
        ASSERT_EQ(plain, wide) << width << " raw " << raw << " half " << half;
        ASSERT_EQ(plain_inverted, plain) << width << " raw " << raw << " half " << half;
        ASSERT_EQ(wide_inverted, plain) << width << " raw " << raw << " half " << half;
      }
    }
  }
}

TEST(NoCompRaster, BlockOfRowsTenAndEleven) {
  BandFixture band(32, 14);
  FillRow(band, 10, {0x00, 0x00, 0x00, 0xFF});
  FillRow(band, 11, {0x00, 0x00, 0x00, 0xFF});
  EXPECT_EQ(Send(band), Stream({Text("\x1bH0\x1bV10\x1bGX8,2,1,"),
                                {3, 0x00, 1, 0xFF, 3, 0x00, 1, 0xFF, 0, 0}}));
}

TEST(NoCompRaster, BlocksCloseAtBlankRowsAndAtTheEnd) {
  BandFixture six(8, 6);
  for (ULONG y = 3; y < 6; ++y) six.Row(y)[0] = 0x81;
  auto s = DecodePrinterStream(Send(six));
  ASSERT_EQ(s.graphics.size(), 1u);
  EXPECT_EQ(s.graphics[0].v, 3);
  EXPECT_EQ(s.graphics[0].rows, 3);

  BandFixture four(8, 4);
  four.Row(0)[0] = four.Row(1)[0] = four.Row(3)[0] = 0x10;
  s = DecodePrinterStream(Send(four));
  ASSERT_EQ(s.graphics.size(), 2u);
  EXPECT_EQ(s.graphics[0].v, 0);
  EXPECT_EQ(s.graphics[0].rows, 2);
  EXPECT_EQ(s.graphics[1].v, 3);
  EXPECT_EQ(s.graphics[1].rows, 1);
}

TEST(NoCompRaster, BlockClosesAtEightThousandBytes) {
  BandFixture band(800, 81);  // rows of 100 bytes
  for (ULONG y = 0; y < 81; ++y) band.Row(y)[y % 100] = 0x01;
  const auto s = DecodePrinterStream(Send(band));
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.graphics.size(), 2u);
  EXPECT_EQ(s.graphics[0].bytes, 8000);
  EXPECT_EQ(s.graphics[0].rows, 80);
  EXPECT_EQ(s.graphics[1].v, 80);
  EXPECT_EQ(s.graphics[1].rows, 1);
}

TEST(NoCompRaster, BlankPageSendsNothing) {
  BandFixture band(64, 50);
  EXPECT_TRUE(Send(band).empty());
  EXPECT_TRUE(Send(band, {.raw_rows = true}).empty());
}

TEST(NoCompRaster, RawRowsCarryTheNextPosition) {
  BandFixture band(24, 3);
  FillRow(band, 0, {0x00, 0x00, 0x07});
  FillRow(band, 2, {0x01, 0x00, 0x00});
  EXPECT_EQ(Send(band, {.raw_rows = true}),
            Stream({Text("\x1bH0\x1bV1\x1bGX3,1,0,"), {0x00, 0x00, 0x07},
                    Text("\x1bH0\x1bV3\x1bGX3,1,0,"), {0x01, 0x00, 0x00}}));
}

TEST(NoCompRaster, StartOffsetBeyondTheBandHeight) {
  struct Case {
    LONG offset;
    LONG expect_v;
  } cases[] = {{0, 40}, {400, 40}, {500, 140}};
  for (const auto& c : cases) {
    BandFixture band(8, 400);
    band.frame.band_y = 40;
    band.Row(0)[0] = 0xF0;
    const auto s = DecodePrinterStream(Send(band, {.y_start_offset = c.offset}));
    ASSERT_EQ(s.graphics.size(), 1u);
    EXPECT_EQ(s.graphics[0].v, c.expect_v) << c.offset;
  }
}

TEST(NoCompRaster, StripsSitAtTheirOwnX) {
  BandFixture band(32, 4);
  band.frame.band_x = 96;
  band.frame.page_width = 200;
  band.Row(1)[0] = 0x80;
  const auto s = DecodePrinterStream(Send(band));
  ASSERT_EQ(s.graphics.size(), 1u);
  EXPECT_EQ(s.graphics[0].h, 96);
}

TEST(NoCompRaster, HalfTurnPrintsThePageUpsideDown) {
  // Strips of a 61 x 9 page, the last one 13 pixels wide.
  const ULONG page_w = 61, page_h = 9;
  for (bool raw : {false, true}) {
    q7::testing::DotCanvas printed, expect;
    for (ULONG x0 = 0; x0 < page_w; x0 += 16) {
      const ULONG w = page_w - x0 < 16 ? page_w - x0 : 16;
      BandFixture band(w, page_h);
      band.frame.band_x = static_cast<LONG>(x0);
      band.frame.page_width = page_w;
      band.frame.page_height = page_h;
      for (ULONG y = 0; y < page_h; ++y) {
        for (ULONG x = 0; x < w; ++x) {
          if ((x0 + x) * 5 % 7 == y % 3) {
            band.Ink(x, y);
            expect.Set(page_w - 1 - (x0 + x), page_h - 1 - y + (raw ? 1 : 0));
          }
        }
      }
      const auto s = DecodePrinterStream(Send(band, {.raw_rows = raw, .half_turn = true}));
      ASSERT_TRUE(s.ok()) << s.error;
      for (const auto& g : s.graphics) {
        for (size_t i = 0; i < g.data.size(); ++i) printed.PaintRow(g.h, g.v + static_cast<long>(i), g.data[i]);
      }
    }
    EXPECT_TRUE(printed == expect) << printed.Difference(expect);
  }
}

TEST(NoCompRaster, LandscapeBandTallerThanItsBitmapReadsNoRowPastIt) {
  // A turned band whose height reaches past its bitmap (the bitmap is
  // allocated to exactly its rows): the rows past it print nothing, in
  // every variant, and the rows inside print as they stand.
  const ULONG width = 24, height = 12, lines = 7;
  for (bool raw : {false, true}) {
    for (bool half : {false, true}) {
      BandFixture band(width, height, 0, 0, lines);
      band.frame.turn = half ? Turn::kLandscape270 : Turn::kLandscape90;
      for (ULONG y = 0; y < lines; ++y) band.Row(y)[y % 3] = static_cast<uint8_t>(0x81 + y);
      const auto s = DecodePrinterStream(Send(band, {.raw_rows = raw, .half_turn = half}));
      ASSERT_TRUE(s.ok()) << s.error;
      ULONG rows = 0;
      for (const auto& g : s.graphics) {
        for (size_t i = 0; i < g.data.size(); ++i) {
          const long v = g.v + static_cast<long>(i) - (raw ? 1 : 0);
          const long y = half ? static_cast<long>(height) - 1 - v : v;
          ASSERT_GE(y, 0);
          ASSERT_LT(y, static_cast<long>(lines)) << "a row past the bitmap was sent";
          // The half turn mirrors the row too: byte 2 - k, its bits reversed.
          uint8_t ink = static_cast<uint8_t>(0x81 + y), mirrored = 0;
          for (int b = 0; b < 8; ++b) mirrored |= static_cast<uint8_t>(((ink >> b) & 1) << (7 - b));
          const size_t at = static_cast<size_t>(y % 3);
          EXPECT_EQ(g.data[i][half ? 2 - at : at], half ? mirrored : ink);
          ++rows;
        }
      }
      EXPECT_EQ(rows, lines) << raw << half;
    }
  }
}

// Fills band rows (in the engine's polarity: 0xFF is paper) with rows of
// every kind a label has, each row's kind drawn at random.
void FillLabelRows(BandFixture& band, ULONG lines, std::mt19937& rng) {
  const ULONG rb = (band.frame.width + 7) / 8;
  for (ULONG y = 0; y < lines; ++y) {
    uint8_t* row = band.Row(y);
    const unsigned kind = rng() % 9;
    if ((kind == 0 || kind == 1) && y > 0) {  // repeats, the most common row
      std::copy(band.Row(y - 1), band.Row(y - 1) + rb, row);
      continue;
    }
    std::fill(row, row + rb, uint8_t{0xFF});
    switch (kind) {
      case 2:  // blank
        break;
      case 3:  // solid ink
        std::fill(row, row + rb, uint8_t{0x00});
        break;
      case 4:  // noise
        for (ULONG i = 0; i < rb; ++i) row[i] = static_cast<uint8_t>(rng());
        break;
      case 5: {  // a long run across the 64-byte edge, past the row's end
        const ULONG from = rb > 70 ? 40 + rng() % 30 : rng() % rb;
        std::fill(row + from, row + rb, static_cast<uint8_t>(rng()));
        break;
      }
      case 6:  // ink in the last byte only (its padding bits too)
        row[rb - 1] = static_cast<uint8_t>(rng());
        break;
      default:  // strokes: short runs of ink and bytes of edges
        for (ULONG k = 0; k < 1 + rng() % 6; ++k) {
          const ULONG x = rng() % rb, len = 1 + rng() % 40;
          for (ULONG i = x; i < x + len && i < rb; ++i) row[i] = (i == x) ? static_cast<uint8_t>(rng()) : 0x00;
        }
    }
  }
}

TEST(NoCompRaster, OnePassRowsSendWhatThePlainLoopSends) {
  // The inverted upright read of rows of up to three blocks goes through a
  // one-pass loop at the AVX-512 level; wider rows take the general loop.
  // Both are held to the plain level on every width, bands above and past
  // the page, bands reaching past their bitmap and blocks filling up.
  if (q7::transforms::ProcessorVectors() != q7::transforms::VectorLevel::kAvx512) {
    GTEST_SKIP() << "no AVX-512 here";
  }
  std::mt19937 rng(11);
  struct Shape {
    ULONG height, lines;
    LONG band_y, start_offset;
  };
  const Shape shapes[] = {{70, 70, 0, 0}, {70, 45, 0, 0}, {40, 40, -30, 0},
                          {40, 40, 100, 60}, {1, 1, 0, 0}};
  auto check = [&](ULONG width, const Shape& shape) {
    BandFixture band(width, shape.height, 0, 0, shape.lines);
    band.frame.invert_bits = true;
    band.frame.band_y = shape.band_y;
    FillLabelRows(band, shape.lines, rng);
    const NoCompOptions options{.y_start_offset = shape.start_offset};
    const auto was = q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
    const auto plain = Send(band, options);
    q7::transforms::LimitVectors(q7::transforms::VectorLevel::kAvx512);
    const auto wide = Send(band, options);
    q7::transforms::LimitVectors(was);
    ASSERT_EQ(plain, wide) << "width " << width << " height " << shape.height << " lines "
                           << shape.lines;
  };
  for (ULONG bytes = 1; bytes <= 200; ++bytes) {
    for (const Shape& shape : shapes) check(8 * bytes - rng() % 8, shape);
  }
  for (ULONG width : {2048u, 2400u, 8960u}) {
    for (const Shape& shape : shapes) check(width, shape);
  }
  // Blocks closing at the size limit, the first row of the next block a
  // repeat of the last row of the one before.
  for (ULONG width : {8u, 24u, 512u, 520u, 1024u}) check(width, {8200 / ((width + 7) / 8) + 40, 8200 / ((width + 7) / 8) + 40, 0, 0});
  // Rows of a pair a byte, the widest pairs a repeat copies.
  for (ULONG bytes : {64u, 128u, 192u}) {
    BandFixture full(8 * bytes, 200);
    full.frame.invert_bits = true;
    for (ULONG y = 0; y < 200; ++y) {
      for (ULONG i = 0; i < bytes; ++i) full.Row(y)[i] = static_cast<uint8_t>((y / 3) * 7 + i);
    }
    const auto was = q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
    const auto plain = Send(full);
    q7::transforms::LimitVectors(q7::transforms::VectorLevel::kAvx512);
    const auto wide = Send(full);
    q7::transforms::LimitVectors(was);
    EXPECT_EQ(plain, wide) << bytes << " bytes a row";
    const auto s = DecodePrinterStream(wide);
    ASSERT_TRUE(s.ok()) << s.error;
  }
}

}  // namespace
