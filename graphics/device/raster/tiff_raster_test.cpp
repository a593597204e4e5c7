// TIFF PCL raster: the worked pages byte for byte, positions of turned bands,
// and turned pages decoded and compared with the bitmap turned by hand.
#include "graphics/device/raster/tiff_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "graphics/core/transforms/cpu_features.h"
#include "graphics/core/transforms/packbits.h"

#include "graphics/device/raster/testing/frame_fixture.h"
#include "graphics/device/raster/testing/printer_stream_decoder.h"

namespace {

using q7::raster::SendTiffRaster;
using q7::raster::Turn;
using q7::testing::BandFixture;
using q7::testing::CollectingSink;
using q7::testing::DecodePrinterStream;
using q7::testing::Stream;
using q7::testing::Text;

std::vector<uint8_t> Send(BandFixture& band) {
  CollectingSink out;
  SendTiffRaster(band.frame, out.sink());
  return out.bytes;
}

TEST(TiffRaster, SixteenByTwoPage) {
  BandFixture band(16, 2);
  band.Row(0)[0] = 0xFF;
  EXPECT_EQ(Send(band), Stream({Text("\x1b*b2M\x1b*p0X\x1b*p0Y\x1b*r1A\x1b*b2W1"), {0x00, 0xFF},
                                Text("\x1b*b0W\x1b*r0B")}));
}

TEST(TiffRaster, BlankRowsAndEmptyBand) {
  BandFixture blank(40, 3);
  EXPECT_EQ(Send(blank), Text("\x1b*b2M\x1b*p0X\x1b*p0Y\x1b*r1A\x1b*b0W\x1b*b0W\x1b*b0W\x1b*r0B"));
  BandFixture empty(40, 0);
  empty.frame.band_y = 96;
  EXPECT_EQ(Send(empty), Text("\x1b*b2M\x1b*p0X\x1b*p96Y\x1b*r1A\x1b*r0B"));
}

TEST(TiffRaster, RowsRepeatsAndBlankRunsByteForByte) {
  // Rows of a width the work area packs with room to spare, and rows so wide
  // that their packing fills area 1 (the command is then written on its
  // own): each row, a repeat of it, and runs of blank rows (more than one
  // batch of them), against commands built by hand around RtgTiffComp.
  std::mt19937 rng(17);
  for (ULONG bytes : {37u, 5000u, 43685u, 43800u}) {
    const ULONG rows = 2 + 3 + 70 + 1;
    BandFixture band(8 * bytes, rows);
    for (ULONG i = 0; i < bytes; ++i) band.Row(0)[i] = static_cast<uint8_t>(rng() % 3 ? rng() : 0x81);
    std::memcpy(band.Row(1), band.Row(0), bytes);
    std::memcpy(band.Row(rows - 1), band.Row(0), bytes);
    band.Row(rows - 1)[0] ^= 0x10;
    const auto packed = [&](ULONG y) {
      const ULONG n = RtgStripTrail(band.Row(y), std::min(bytes, q7::raster::kMaxTiffRowBytes));
      std::vector<uint8_t> out(PackBitsBound(n));
      out.resize(RtgTiffComp(out.data(), band.Row(y), n));
      auto command = Text("\x1b*b" + std::to_string(out.size()) + "W1");
      command.insert(command.end(), out.begin(), out.end());
      return command;
    };
    std::vector<uint8_t> expect = Text("\x1b*b2M\x1b*p0X\x1b*p0Y\x1b*r1A");
    const auto first = packed(0), last = packed(rows - 1);
    expect.insert(expect.end(), first.begin(), first.end());
    expect.insert(expect.end(), first.begin(), first.end());
    for (ULONG y = 2; y + 1 < rows; ++y) {
      const auto b = Text("\x1b*b0W");
      expect.insert(expect.end(), b.begin(), b.end());
    }
    expect.insert(expect.end(), last.begin(), last.end());
    const auto end = Text("\x1b*r0B");
    expect.insert(expect.end(), end.begin(), end.end());
    ASSERT_EQ(Send(band), expect) << bytes;
  }
}

TEST(TiffRaster, RowDigitNamesTheTurn) {
  struct Case {
    Turn turn;
    ULONG format;
    const char* digit;
  } cases[] = {{Turn::kPortrait, 0, "1"},     {Turn::kPortrait, 1, "1"},
               {Turn::kLandscape90, 0, "2"},  {Turn::kLandscape90, 1, "3"},
               {Turn::kLandscape270, 0, "4"}, {Turn::kLandscape270, 1, "5"}};
  for (const auto& c : cases) {
    BandFixture band(16, 16, c.format);
    for (ULONG i = 0; i < 16; ++i) band.Ink(i, i);
    band.frame.turn = c.turn;
    const auto s = DecodePrinterStream(Send(band));
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.rasters.size(), 1u);
    for (const auto& suffix : s.rasters[0].row_suffixes) EXPECT_EQ(suffix, c.digit);
  }
}

TEST(TiffRaster, Landscape90SkipsColumnsPastThePageEdge) {
  // 13 pixels wide: two byte columns give 16 turned rows, the first 3 of
  // which lie past the right edge and are not sent.
  BandFixture band(13, 8);
  band.Ink(12, 0);
  band.frame.turn = Turn::kLandscape90;
  const auto s = DecodePrinterStream(Send(band));
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.rasters[0].rows.size(), 13u);
  EXPECT_EQ(s.rasters[0].y, 0);
  EXPECT_EQ(s.rasters[0].rows[0], (std::vector<uint8_t>{0x80}));
}

TEST(TiffRaster, TurnedStripsStartAtTheirPagePosition) {
  // A strip of 32 columns at X 64 of a 200-pixel page.
  BandFixture band(32, 8);
  band.frame.band_x = 64;
  band.frame.page_width = 200;
  band.frame.turn = Turn::kLandscape270;
  auto s = DecodePrinterStream(Send(band));
  EXPECT_EQ(s.rasters[0].y, 64);
  EXPECT_EQ(s.rasters[0].rows.size(), 32u);
  band.frame.turn = Turn::kLandscape90;
  s = DecodePrinterStream(Send(band));
  EXPECT_EQ(s.rasters[0].y, 200 - (64 + 32));
}

TEST(TiffRaster, TurnedPagesDecodeToTheTurnedBitmap) {
  for (ULONG format : {0u, 1u}) {
    for (Turn turn : {Turn::kPortrait, Turn::kLandscape90, Turn::kLandscape270}) {
      const ULONG w = 45, h = 21;
      BandFixture band(w, h, format);
      q7::testing::DotCanvas expect;
      const ULONG pad = format == 0 ? (h + 7) / 8 * 8 - h : 0;
      for (ULONG y = 0; y < h; ++y) {
        for (ULONG x = 0; x < w; ++x) {
          if ((x * 7 + y * 3) % 5 != 0 && (x + y) % 4 != 1) continue;
          band.Ink(x, y);
          if (turn == Turn::kPortrait) expect.Set(x, y);
          if (turn == Turn::kLandscape90) expect.Set(y, w - 1 - x);
          if (turn == Turn::kLandscape270) expect.Set(pad + h - 1 - y, x);
        }
      }
      band.frame.turn = turn;
      const auto s = DecodePrinterStream(Send(band));
      ASSERT_TRUE(s.ok()) << s.error;
      const auto printed = s.Paint();
      EXPECT_TRUE(printed == expect) << "format " << format << " turn " << static_cast<int>(turn)
                                     << ": " << printed.Difference(expect);
    }
  }
}

// The wide PackBits path and the plain one give the same stream for label
// bands: bars and strokes, wide blank margins (runs past 128 bytes), rows
// repeated and rows of noise, in every turn.
TEST(TiffRaster, SameStreamOnEveryVectorLevel) {
  if (q7::transforms::ProcessorVectors() == q7::transforms::VectorLevel::kPlain) {
    GTEST_SKIP() << "no AVX-512 on this processor";
  }
  std::mt19937 rng(41);
  for (Turn turn : {Turn::kPortrait, Turn::kLandscape90, Turn::kLandscape270}) {
    const ULONG w = 1345, h = 120;
    BandFixture band(w, h);
    for (ULONG y = 0; y < h; ++y) {
      if (y > 0 && rng() % 3 == 0) {
        std::memcpy(band.Row(y), band.Row(y - 1), (w + 7) / 8);
        continue;
      }
      const bool noise = rng() % 10 == 0;
      for (ULONG x = 0; x < w; ++x) {
        const bool bar = (x / 24) % 5 == 1 && x > 1000;
        const bool stroke = x > 200 && x < 700 && (x * 13 + y * 7) % 11 < 3;
        if (bar || stroke || (noise && rng() % 2 == 0)) band.Ink(x, y);
      }
    }
    band.frame.turn = turn;
    const auto wide = Send(band);
    const auto old = q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
    const auto plain = Send(band);
    q7::transforms::LimitVectors(old);
    EXPECT_EQ(wide, plain) << "turn " << static_cast<int>(turn);
    const auto s = DecodePrinterStream(wide);
    ASSERT_TRUE(s.ok()) << s.error;
  }
}

}  // namespace
