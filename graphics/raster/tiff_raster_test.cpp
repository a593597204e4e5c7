// TIFF PCL raster: the worked pages byte for byte, positions of turned bands,
// and turned pages decoded and compared with the bitmap turned by hand.
#include "graphics/raster/raster_paths.h"
#include "graphics/raster/tiff_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "graphics/transforms/cpu_features.h"
#include "graphics/transforms/packbits.h"
#include "graphics/raster/tiff_commands.h"
#include "graphics/raster/tiff_portrait.h"
#include "graphics/raster/tiff_rows.h"

#include "graphics/raster/testing/frame_fixture.h"
#include "tests/support/ink_page.h"
#include "tests/support/printer_stream_decoder.h"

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

// The same with the kernels of `level`.
std::vector<uint8_t> SendAt(BandFixture& band, q7::transforms::VectorLevel level) {
  const auto old = q7::transforms::LimitVectors(level);
  auto sent = Send(band);
  q7::transforms::LimitVectors(old);
  return sent;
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

// The stream of a portrait band built by hand around RtgTiffComp, row by
// row, with no regard to repeats (a repeated row is sent as it packs).
std::vector<uint8_t> ExpectedPortraitStream(BandFixture& band, ULONG bytes, ULONG rows) {
  std::vector<uint8_t> expect = Text("\x1b*b2M\x1b*p0X\x1b*p0Y\x1b*r1A");
  for (ULONG y = 0; y < rows; ++y) {
    const ULONG n = RtgStripTrail(band.Row(y), std::min(bytes, q7::raster::kMaxTiffRowBytes));
    if (n == 0) {
      const auto b = Text("\x1b*b0W");
      expect.insert(expect.end(), b.begin(), b.end());
      continue;
    }
    std::vector<uint8_t> out(PackBitsBound(n));
    out.resize(RtgTiffComp(out.data(), band.Row(y), n));
    const auto command = Text("\x1b*b" + std::to_string(out.size()) + "W1");
    expect.insert(expect.end(), command.begin(), command.end());
    expect.insert(expect.end(), out.begin(), out.end());
  }
  const auto end = Text("\x1b*r0B");
  expect.insert(expect.end(), end.begin(), end.end());
  return expect;
}

// Pages of many short rows, whose commands are gathered in area 1 and written
// out each time it fills: rows of every kind (blank, repeated, noise that
// packs to four-digit counts, label strokes) in random order, so repeats and
// rows of every size meet the point where the area is written out, and rows
// around the longest one gathered, next to longer ones sent on their own.
TEST(TiffRaster, GatheredRowsAcrossManyWrites) {
  std::mt19937 rng(53);
  for (ULONG bytes : {1u, 2u, 63u, 64u, 65u, 112u, 128u, 129u, 511u, 512u, 513u, 2047u, 2048u,
                      2049u, 2100u}) {
    const ULONG rows = bytes < 200 ? 1500 : 300;
    BandFixture band(8 * bytes, rows);
    for (ULONG y = 0; y < rows; ++y) {
      uint8_t* row = band.Row(y);
      switch (rng() % 6) {
        case 0:
          break;  // blank
        case 1:
        case 2:
          if (y > 0) std::memcpy(row, band.Row(y - 1), bytes);
          break;
        case 3:
          for (ULONG i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(rng());
          break;
        case 4: {
          // Ink ending anywhere, the longest gathered row's end among them.
          const ULONG ink = bytes > 2048 && rng() % 2 ? 2047 + rng() % 3 : 1 + rng() % bytes;
          for (ULONG i = 0; i < ink; ++i) row[i] = static_cast<uint8_t>(rng() % 3 ? 0xFF * (i % 7 < 3) : rng());
          row[ink - 1] = 0x81;
          break;
        }
        default:
          for (ULONG i = rng() % 9; i < bytes; i += 1 + rng() % 40) row[i] = static_cast<uint8_t>(1 + rng() % 255);
      }
    }
    const auto expect = ExpectedPortraitStream(band, bytes, rows);
    for (auto level : {q7::transforms::VectorLevel::kAvx512, q7::transforms::VectorLevel::kPlain}) {
      ASSERT_EQ(SendAt(band, level), expect) << bytes << " level " << static_cast<int>(level);
    }
  }
}

// Rows that begin as the row before and differ from a point on (a turned
// label's strokes), with their ink ending anywhere, on rows of every length
// around one and two blocks, and across many writes of area 1 for the
// longest.
TEST(TiffRaster, RowsBeginningAsTheRowBefore) {
  std::mt19937 rng(61);
  std::vector<ULONG> widths = {1, 2, 3, 63, 64, 129, 130, 140, 200};
  for (ULONG bytes = 65; bytes <= 128; ++bytes) widths.push_back(bytes);
  for (ULONG bytes : widths) {
    const ULONG rows = bytes == 128 ? 4000 : 160;
    BandFixture band(8 * bytes, rows);
    const auto label = [&](uint8_t* row, ULONG from, ULONG to) {
      for (ULONG i = from; i < to;) {
        const ULONG len = 1 + rng() % (rng() % 3 == 0 ? 40 : 5);
        const uint8_t v = rng() % 3 == 0 ? 0x00 : rng() % 2 ? 0xFF : static_cast<uint8_t>(rng());
        for (ULONG k = 0; k < len && i < to; ++k, ++i) row[i] = rng() % 5 == 0 ? static_cast<uint8_t>(rng()) : v;
      }
    };
    label(band.Row(0), 0, bytes);
    for (ULONG y = 1; y < rows; ++y) {
      uint8_t* row = band.Row(y);
      std::memcpy(row, band.Row(y - 1), bytes);
      if (rng() % 8 == 0) continue;  // a repeat
      const ULONG from = std::min<ULONG>(bytes - 1, rng() % 4 == 0 ? rng() % 8 : rng() % bytes);
      label(row, from, bytes);
      if (rng() % 4 == 0) {
        const ULONG ink = from + rng() % (bytes - from + 1);
        std::memset(row + ink, 0, bytes - ink);
      }
    }
    const auto expect = ExpectedPortraitStream(band, bytes, rows);
    for (auto level : {q7::transforms::VectorLevel::kAvx512, q7::transforms::VectorLevel::kPlain}) {
      ASSERT_EQ(SendAt(band, level), expect) << bytes << " level " << static_cast<int>(level);
    }
  }
}

// Pairs of rows alike up to one byte, which turns what ends there into a
// pair or a run (or breaks one) right after a packet start of the first.
TEST(TiffRaster, RowsChangedJustAfterAPacketStart) {
  std::mt19937 rng(67);
  const uint8_t shapes[][3] = {{1, 2, 3}, {1, 2, 2}, {2, 2, 2}, {1, 1, 2}, {0, 0, 0}};
  for (ULONG bytes : {65u, 66u, 100u, 127u, 128u}) {
    std::vector<std::vector<uint8_t>> rows;
    for (ULONG d = 3; d < bytes; ++d) {
      for (const auto& shape : shapes) {
        for (int change = 0; change < 3; ++change) {
          std::vector<uint8_t> first(bytes);
          for (auto& b : first) b = rng() % 3 == 0 ? static_cast<uint8_t>(rng()) : 0;
          for (int k = 0; k < 3; ++k) first[d - 3 + k] = static_cast<uint8_t>(0x40 + shape[k]);
          first[d] = 0x77;
          std::vector<uint8_t> second = first;
          second[d] = change == 0 ? first[d - 1] : static_cast<uint8_t>(first[d - 1] + 1);
          if (change == 2 && d + 1 < bytes) second[d + 1] = second[d];
          rows.push_back(first);
          rows.push_back(second);
        }
      }
    }
    BandFixture band(8 * bytes, static_cast<ULONG>(rows.size()));
    for (ULONG y = 0; y < rows.size(); ++y) std::memcpy(band.Row(y), rows[y].data(), bytes);
    const auto expect = ExpectedPortraitStream(band, bytes, static_cast<ULONG>(rows.size()));
    CollectingSink out;
    SendTiffRaster(band.frame, out.sink());
    ASSERT_EQ(out.bytes, expect) << bytes;
  }
}

// One staged row put by each kernel at an offset of a buffer of just the
// room it may use: the wide kernel and the plain one give the same command
// and packed bytes for rows of every length they take (all digit counts).
TEST(TiffRaster, StagedRowKernelsAgree) {
  if (q7::transforms::ProcessorVectors() == q7::transforms::VectorLevel::kPlain) {
    GTEST_SKIP() << "no AVX-512 on this processor";
  }
  namespace tiff = q7::raster::tiff;
  std::mt19937 rng(59);
  std::vector<ULONG> lengths;
  for (ULONG n = 1; n <= 600; ++n) lengths.push_back(n);
  for (ULONG n : {666u, 667u, 700u, 1023u, 1024u, 1025u, 1500u, 2047u, 2048u}) lengths.push_back(n);
  for (ULONG n : lengths) {
    for (int trial = 0; trial < 7; ++trial) {
      std::vector<uint8_t> row(n);
      for (ULONG i = 0; i < n; ++i) {
        switch (trial) {
          case 0: row[i] = static_cast<uint8_t>(rng()); break;                     // noise
          case 1: row[i] = static_cast<uint8_t>((i + 1) / 2); break;               // pairs
          case 2: row[i] = 0; break;                                               // blank
          case 3: row[i] = (i / 130) % 2 ? 0xFF : 0x00; break;                     // long runs
          case 4: row[i] = i > 0 && rng() % 4 ? row[i - 1] : static_cast<uint8_t>(rng() % 3); break;
          case 5: row[i] = (i * 5) % 11 < 3 ? 0x3C : (i % 9 == 0 ? 0xFF : 0); break;
          default:  // sparse strokes: short literals and runs of every length mixed
            row[i] = rng() % 4 == 0 ? static_cast<uint8_t>(rng())
                                    : (i > 0 && rng() % 2 ? row[i - 1] : 0);
            break;
        }
      }
      std::vector<uint8_t> wide(tiff::kStagedRowRoom), plain(tiff::kStagedRowRoom);
      const size_t w = q7::raster::RasterPathsAt(q7::transforms::VectorLevel::kAvx512).put_row(wide.data(), row.data(), n, "W4") - wide.data();
      const size_t p = tiff::detail::PutRowPlain(plain.data(), row.data(), n, "W4") - plain.data();
      wide.resize(w);
      plain.resize(p);
      ASSERT_EQ(wide, plain) << n << " " << trial;
      std::vector<uint8_t> packed(PackBitsBound(n));
      packed.resize(RtgTiffComp(packed.data(), row.data(), n));
      auto expect = Text("\x1b*b" + std::to_string(packed.size()) + "W4");
      expect.insert(expect.end(), packed.begin(), packed.end());
      ASSERT_EQ(plain, expect) << n << " " << trial;
    }
  }
}

// Puts a row of random bytes (one of `lengths` long, or 1..200) into the
// stage as the row repeats copy, and adds it to what the stage must write.
template <size_t N>
void PutKeptRow(q7::raster::tiff::Stage& stage, std::mt19937& rng, const ULONG (&lengths)[N],
                std::vector<uint8_t>& kept, std::vector<uint8_t>& expect) {
  const ULONG n = rng() % 2 ? lengths[rng() % N] : 1 + rng() % 200;
  kept.resize(n);
  for (auto& b : kept) b = static_cast<uint8_t>(rng());
  const PBYTE at = stage.At(n + 64);
  std::memcpy(at, kept.data(), n);
  stage.Put(at + n);
  expect.insert(expect.end(), kept.begin(), kept.end());
}

// The command stage on its own, in an area small enough to be written out
// many times: kept rows of lengths either side of the 64-byte copy, repeated
// and mixed with blank rows in random order, come out as the bytes put.
TEST(TiffRaster, StageRepeatsAndBlanksAcrossWrites) {
  namespace tiff = q7::raster::tiff;
  CollectingSink out;
  const q7::raster::RasterSink sink = out.sink();
  std::mt19937 rng(83);
  for (ULONG area_size : {600u, 1000u, 4096u}) {
    out.bytes.clear();
    std::vector<uint8_t> area(area_size), expect, kept;
    tiff::Stage stage(area.data(), area_size, sink);
    for (int step = 0; step < 3000; ++step) {
      const unsigned kind = rng() % 4;
      if (kind == 0 || kept.empty()) {  // a new row of 1..200 bytes
        static constexpr ULONG kLengths[] = {1, 5, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200};
        PutKeptRow(stage, rng, kLengths, kept, expect);
      } else if (kind == 1) {
        stage.Again(true);
        for (char c : std::string("\x1b*b0W")) expect.push_back(static_cast<uint8_t>(c));
      } else if (kind == 2) {
        stage.Blank();
        for (char c : std::string("\x1b*b0W")) expect.push_back(static_cast<uint8_t>(c));
      } else {
        stage.Again(false);
        expect.insert(expect.end(), kept.begin(), kept.end());
      }
    }
    stage.Send();
    ASSERT_EQ(out.bytes, expect) << area_size;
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
    const auto plain = SendAt(band, q7::transforms::VectorLevel::kPlain);
    EXPECT_EQ(wide, plain) << "turn " << static_cast<int>(turn);
    const auto s = DecodePrinterStream(wide);
    ASSERT_TRUE(s.ok()) << s.error;
  }
}

}  // namespace

// The one-pass loop for inverted portrait pages against the general row loop
// on the plain level: the same stream for every row width it takes (and a
// few past them), at every block edge of the rows.
class OnePassPortrait : public ::testing::Test {
 protected:
  void SetUp() override {
    if (q7::transforms::ProcessorVectors() == q7::transforms::VectorLevel::kPlain) {
      GTEST_SKIP() << "no AVX-512 on this processor";
    }
  }

  // Sends the band (rows in printer polarity) from the engine's bitmap, on
  // both levels, and checks that the wide one took the one-pass loop where
  // it should and that both streams are the same and decode.
  static void Check(BandFixture& band, const std::string& what) {
    for (auto& b : band.Bits()) b = static_cast<uint8_t>(~b);
    band.frame.invert_bits = true;
    const ULONG rb = band.frame.RowBytes();
    EXPECT_EQ(q7::raster::tiff::OnePassPortrait(band.frame), rb <= q7::raster::tiff::kOnePassRowBytes)
        << what;
    const auto wide = Send(band);
    const auto old = q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
    EXPECT_FALSE(q7::raster::tiff::OnePassPortrait(band.frame));
    const auto plain = Send(band);
    q7::transforms::LimitVectors(old);
    ASSERT_EQ(wide, plain) << what;
    const auto s = DecodePrinterStream(wide);
    ASSERT_TRUE(s.ok()) << what << ": " << s.error;
  }
};

TEST_F(OnePassPortrait, EveryRowWidthAndKindOfRow) {
  std::mt19937 rng(73);
  // Rows of every kind a label has, in random order: blank, repeated, solid,
  // noise, strokes, and runs and literals of about one packet's limit
  // placed across the 64-byte blocks.
  const auto fill = [&](uint8_t* row, ULONG y, ULONG rb, const uint8_t* before) {
    switch (rng() % 8) {
      case 0:
        break;  // blank
      case 1:
        if (before != nullptr) std::memcpy(row, before, rb);
        break;
      case 2:
        std::memset(row, 0xFF, rb);
        break;
      case 3:
        for (ULONG i = 0; i < rb; ++i) row[i] = static_cast<uint8_t>(rng());
        break;
      case 4:
        for (ULONG i = 0; i < rb; ++i) row[i] = (i * 5 + y) % 7 < 2 ? 0x3C : (i % 9 == 0 ? 0xFF : 0);
        break;
      case 5:
      case 6: {
        const ULONG at = std::min<ULONG>(rb - 1, rng() % 3 == 0 ? rng() % rb : 64 * (rng() % 6) + rng() % 5 - 2);
        const ULONG n = std::min<ULONG>(rb - at, 126 + rng() % 6);
        for (ULONG i = 0; i < n; ++i) row[at + i] = rng() % 2 ? 0xA5 : static_cast<uint8_t>(rng());
        if (rng() % 2) std::memset(row + at, 0xFF, n);
        break;
      }
      default:
        row[rng() % rb] = static_cast<uint8_t>(1 + rng() % 255);
        row[rb - 1] = static_cast<uint8_t>(rng());
    }
  };
  std::vector<ULONG> widths;
  for (ULONG rb = 1; rb <= 200; ++rb) widths.push_back(rb);
  for (ULONG rb : {250u, 255u, 256u, 257u, 300u, 319u, 320u, 321u, 383u, 384u, 385u, 400u}) {
    widths.push_back(rb);
  }
  for (ULONG rb : widths) {
    const ULONG pixels = 8 * rb - (rb % 3 == 0 ? 3 : 0);
    const ULONG rows = 24;
    BandFixture band(pixels, rows, 0, (rb + 3) / 4 * 4 + 4 * (rb % 2));
    for (ULONG y = 0; y < rows; ++y) fill(band.Row(y), y, rb, y > 0 ? band.Row(y - 1) : nullptr);
    Check(band, "row bytes " + std::to_string(rb));
  }
}

TEST_F(OnePassPortrait, FirstRowAndBandsAboveThePage) {
  // The first row blank, inked, or the same as rows above the page (which
  // are not sent: a band reaching above the page's top).
  for (LONG band_y : {0, -3, 5}) {
    for (int first : {0, 1}) {
      BandFixture band(300, 9);
      for (ULONG y = 0; y < 9; ++y) {
        if (y == 0 && first == 0) continue;
        for (ULONG x = 40; x < 200; x += 3) band.Ink(x, y);
      }
      band.Row(6)[0] = 0x81;
      band.frame.band_y = band_y;
      band.frame.page_height = 100;
      Check(band, "band y " + std::to_string(band_y) + " first " + std::to_string(first));
    }
  }
}

TEST_F(OnePassPortrait, EveryModelsLabelPage) {
  // The widest label of each model (1120 in 0.1 mm at 12, 8, 12, 24 and 8
  // dots/mm), as the engine renders a whole page and bands of it.
  std::mt19937 rng(5);
  for (ULONG dpi : {305u, 203u, 305u, 610u, 203u}) {
    const ULONG width = 1120 * dpi / 254, height = 600;
    const auto page = q7::testing::InkPage::Label(width, height, rng());
    for (ULONG band_rows : {height, 97u}) {
      for (ULONG top = 0; top < height; top += band_rows) {
        const ULONG h = std::min(band_rows, height - top);
        BandFixture band(width, h);
        for (ULONG y = 0; y < h; ++y) {
          std::memcpy(band.Row(y), page.Row(top + y), (width + 7) / 8);
        }
        band.frame.band_y = static_cast<LONG>(top);
        Check(band, "dpi " + std::to_string(dpi) + " band at " + std::to_string(top));
      }
    }
  }
}

TEST_F(OnePassPortrait, PagesThatFillAreaOneManyTimes) {
  // Noise rows pack to more than they hold: a few hundred of them fill the
  // work area that gathers the commands, between blank rows and repeats.
  std::mt19937 rng(71);
  for (ULONG rb : {1u, 64u, 112u, 128u, 129u, 336u, 384u}) {
    const ULONG rows = 1200;
    BandFixture band(8 * rb, rows);
    for (ULONG y = 0; y < rows; ++y) {
      uint8_t* row = band.Row(y);
      switch (rng() % 5) {
        case 0:
          break;
        case 1:
          if (y > 0) std::memcpy(row, band.Row(y - 1), rb);
          break;
        case 2:
          for (ULONG i = 0; i < rb; ++i) row[i] = static_cast<uint8_t>(rng() % 4 ? rng() : 0);
          break;
        default:
          for (ULONG i = rng() % 5; i < rb; i += 1 + rng() % 9) row[i] = 0xFF;
      }
    }
    Check(band, "row bytes " + std::to_string(rb));
  }
}

namespace {

namespace tiff = q7::raster::tiff;

// Runs of repeats of the kept row and of blank rows, put at once, give what
// as many single puts give: runs of every length around the twelve blank
// commands one store puts and the 64 rows of a batch, and of thousands,
// after kept rows of every size the copies take in one, two or four
// registers or more, in stages so small that a run meets many writes; and
// repeats of a row just put copied only when the stage is next used (by a
// row put after them, a run, a write of the stage or the end).
TEST(TiffRuns, StageRunsAcrossWrites) {
  CollectingSink out;
  const q7::raster::RasterSink sink = out.sink();
  std::mt19937 rng(89);
  static constexpr ULONG kTimes[] = {1, 2, 11, 12, 13, 24, 25, 63, 64, 65, 200, 3000};
  static constexpr ULONG kLengths[] = {1, 7, 15, 16, 17, 31, 32, 33, 48, 63, 64, 65, 127, 128, 200};
  for (ULONG area_size : {600u, 1000u, 4096u, 65536u}) {
    out.bytes.clear();
    std::vector<uint8_t> area(area_size), expect, kept;
    tiff::Stage stage(area.data(), area_size, sink);
    for (int step = 0; step < 1500; ++step) {
      const unsigned kind = rng() % 4;
      const ULONG times = rng() % 2 ? kTimes[rng() % std::size(kTimes)] : 1 + rng() % 100;
      if (kind == 0 || kept.empty()) {
        PutKeptRow(stage, rng, kLengths, kept, expect);
        if (rng() % 2 == 0) {
          // As the sender does after a row with repeats: their room taken
          // now, the copies made when the stage is next used.
          stage.RepeatsLater(times);
          for (ULONG k = 0; k < times; ++k) expect.insert(expect.end(), kept.begin(), kept.end());
        }
      } else if (kind == 1) {
        stage.Again(true, times);
        for (ULONG k = 0; k < times; ++k) {
          for (char c : std::string("\x1b*b0W")) expect.push_back(static_cast<uint8_t>(c));
        }
      } else {
        if (kind == 2) {
          stage.Repeats(times);
        } else {
          stage.Again(false, times);
        }
        for (ULONG k = 0; k < times; ++k) expect.insert(expect.end(), kept.begin(), kept.end());
      }
    }
    stage.Send();
    ASSERT_EQ(out.bytes, expect) << area_size;
  }
}

// The stream of a turned 1-bit page built by hand from the page turned as
// the printer sees it, row by row around RtgTiffComp with no regard to
// repeats; rows before the page's right edge (90) left out.
std::vector<uint8_t> ExpectedTurnedStream(const q7::testing::InkPage& page, Turn turn,
                                          LONG page_width) {
  const ULONG w = page.width(), h = page.height(), rb = (w + 7) / 8, groups = (h + 7) / 8;
  const bool ccw = turn == Turn::kLandscape90;
  const auto seen = ccw ? page.TurnedCounterClockwise() : page.TurnedClockwise(groups * 8 - h);
  std::vector<uint8_t> expect = Text("\x1b*b2M\x1b*p0X\x1b*p0Y\x1b*r1A");
  const LONG start = ccw ? page_width - static_cast<LONG>(8 * rb) : 0;
  std::vector<uint8_t> row(groups);
  for (ULONG i = 0; i < 8 * rb; ++i) {
    if (start + static_cast<LONG>(i) < 0) continue;
    // 90 starts with the padding columns of a whole byte column.
    const LONG y = ccw ? static_cast<LONG>(i) - static_cast<LONG>(8 * rb - w) : static_cast<LONG>(i);
    std::fill(row.begin(), row.end(), 0);
    if (y >= 0 && static_cast<ULONG>(y) < seen.height()) {
      std::copy(seen.Row(static_cast<ULONG>(y)), seen.Row(static_cast<ULONG>(y)) + groups, row.begin());
    }
    const ULONG n = RtgStripTrail(row.data(), std::min(groups, q7::raster::kMaxTiffRowBytes));
    if (n == 0) {
      const auto b = Text("\x1b*b0W");
      expect.insert(expect.end(), b.begin(), b.end());
      continue;
    }
    std::vector<uint8_t> packed(PackBitsBound(n));
    packed.resize(RtgTiffComp(packed.data(), row.data(), n));
    const auto command = Text("\x1b*b" + std::to_string(packed.size()) + (ccw ? "W2" : "W4"));
    expect.insert(expect.end(), command.begin(), command.end());
    expect.insert(expect.end(), packed.begin(), packed.end());
  }
  const auto end = Text("\x1b*r0B");
  expect.insert(expect.end(), end.begin(), end.end());
  return expect;
}

// A page whose columns (the turned rows) come in stretches of one kind:
// blank, one column of noise or strokes repeated, or a new column each, so
// that the turned rows hold runs of repeats and of blank rows of every
// length, across batches, turn passes and writes of the stage.
q7::testing::InkPage ColumnStretches(ULONG width, ULONG height, ULONG longest, std::mt19937& rng) {
  q7::testing::InkPage page(width, height);
  std::vector<bool> column(height);
  for (ULONG x = 0; x < width;) {
    const ULONG stretch = 1 + rng() % longest;
    const unsigned kind = rng() % 4;
    const unsigned percent = rng() % 3 == 0 ? 50 : 5;
    for (ULONG k = 0; k < stretch && x < width; ++k, ++x) {
      if (k == 0 || kind == 3) {
        for (ULONG y = 0; y < height; ++y) column[y] = kind != 0 && rng() % 100 < percent;
      }
      for (ULONG y = 0; y < height; ++y) {
        if (column[y]) page.Set(x, y);
      }
    }
  }
  return page;
}

// Turned pages sent a run at a time against the stream built row by row:
// every turned row the same (stripes of noise across the page, kept rows
// that copy in one, two, four registers or more) and stretches of columns;
// runs crossing writes of the stage, batch and pass edges, blank runs, rows
// longer than the stage takes (turned rows of over 2048 bytes, a few
// columns a pass), and a band reaching past the page's right edge, so that
// a run starts before the edge and goes on past it; at either level.
TEST(TiffRuns, TurnedPagesSentARunAtATime) {
  std::mt19937 rng(97);
  struct Size {
    ULONG width, height;
    bool stripes;
    LONG past_edge;  // pixels of the band past the page's right edge
  };
  const Size sizes[] = {{3000, 64, true, 0},   {3000, 120, true, 0},  {2000, 400, true, 0},
                        {1500, 2000, true, 0}, {3996, 895, false, 0}, {1003, 897, false, 0},
                        {77, 2049, false, 0},  {45, 100, false, 5},  {300, 40, true, 13},
                        {40, 16500, false, 0}, {24, 17000, true, 0}};
  for (const Size& s : sizes) {
    q7::testing::InkPage page = s.stripes ? q7::testing::InkPage(s.width, s.height)
                                          : ColumnStretches(s.width, s.height, 300, rng);
    if (s.stripes) {
      std::vector<bool> column(s.height);
      for (ULONG y = 0; y < s.height; ++y) column[y] = y % 11 < 2 || rng() % 3 == 0;
      for (ULONG y = 0; y < s.height; ++y) {
        for (ULONG x = 0; column[y] && x < s.width; ++x) page.Set(x, y);
      }
    }
    // The last stretch blank, so that a blank run reaches a band edge.
    BandFixture band(s.width, s.height);
    for (ULONG y = 0; y < s.height; ++y) {
      for (ULONG x = 0; x < s.width; ++x) {
        if (page.At(x, y)) band.Ink(x, y);
      }
    }
    band.frame.page_width = static_cast<LONG>(s.width) - s.past_edge;
    for (Turn turn : {Turn::kLandscape90, Turn::kLandscape270}) {
      band.frame.turn = turn;
      const auto expect = ExpectedTurnedStream(page, turn, band.frame.page_width);
      for (auto level : {q7::transforms::VectorLevel::kAvx512, q7::transforms::VectorLevel::kPlain}) {
        ASSERT_EQ(SendAt(band, level), expect)
            << s.width << " x " << s.height << " turn " << static_cast<int>(turn) << " level "
            << static_cast<int>(level);
      }
    }
  }
}

}  // namespace
