// Reading the engine's bitmap with inversion on the way: every mode and turn
// must send the very bytes it sends for the bitmap inverted beforehand, on
// bitmaps of odd widths and strides, with rows and columns that end inside a
// vector group, landscape bands taller than their bitmap and blank rows; and
// the same bytes whether the row reads run on plain words or wide vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphics/transforms/cpu_features.h"
#include "graphics/raster/adaptive_raster.h"
#include "graphics/raster/nocomp_raster.h"
#include "graphics/raster/testing/frame_fixture.h"
#include "tests/support/ink_page.h"
#include "graphics/raster/tiff_raster.h"

namespace {

using namespace q7::raster;
using q7::testing::CollectingSink;
using q7::testing::InkPage;

enum class Sender { kPairs, kRawRows, kHalfTurnPairs, kTiff, kAdaptive, kViewer };

struct Case {
  Sender sender;
  Turn turn;
};

std::string Describe(const Case& c) {
  static const char* kSenders[] = {"Pairs", "RawRows", "HalfTurnPairs", "Tiff", "Adaptive", "Viewer"};
  static const char* kTurns[] = {"Portrait", "Landscape90", "Landscape270"};
  return std::string(kSenders[static_cast<int>(c.sender)]) + "_" + kTurns[static_cast<int>(c.turn)];
}

std::vector<uint8_t> Send(const RasterFrame& f, Sender s) {
  CollectingSink out;
  AdaptiveState state{};
  NoCompOptions options;
  switch (s) {
    case Sender::kPairs:
    case Sender::kRawRows:
    case Sender::kHalfTurnPairs:
      options.raw_rows = s == Sender::kRawRows;
      options.half_turn = s == Sender::kHalfTurnPairs;
      SendNoCompRaster(f, options, out.sink());
      break;
    case Sender::kTiff:
      SendTiffRaster(f, out.sink());
      break;
    case Sender::kAdaptive:
      SendAdaptiveRaster(f, state, out.sink());
      break;
    case Sender::kViewer:
      SendViewerStream(f, state, 0x0328, out.sink());
      break;
  }
  return out.bytes;
}

class InvertedRead : public ::testing::TestWithParam<Case> {};

TEST_P(InvertedRead, SendsWhatThePreInvertedBitmapSends) {
  const Case c = GetParam();
  std::mt19937 rng(41);
  struct Size {
    ULONG width, height, extra_stride, lines;
  };
  // Lines 0: as many as the band has; fewer only where a turn reads columns.
  const Size sizes[] = {{1, 1, 0, 0},   {13, 9, 0, 0},  {64, 40, 4, 0},  {129, 17, 0, 0},
                        {200, 33, 8, 0}, {1001, 12, 0, 0}, {75, 30, 0, 23}};
  for (const Size& s : sizes) {
    if (s.lines != 0 && c.turn == Turn::kPortrait) continue;
    for (int content = 0; content < 3; ++content) {
      const InkPage page = content == 0   ? InkPage::Noise(s.width, s.height, 40, rng())
                           : content == 1 ? InkPage::Noise(s.width, s.height, 3, rng())
                                          : InkPage::Label(s.width + 64, s.height + 16, rng());
      const ULONG stride = (s.width + 31) / 32 * 4 + s.extra_stride;
      const ULONG lines = s.lines != 0 ? s.lines : s.height;
      // The engine's bitmap (white set); rows past `lines` exist in memory
      // only for the uncompressed modes, which read the band's rows as they stand.
      std::vector<uint8_t> engine = page.RenderBand(0, 0, s.width, s.height, stride, s.height, false);
      std::vector<uint8_t> printer = engine;
      for (auto& b : printer) b = static_cast<uint8_t>(~b);
      std::vector<uint8_t> areas(kUserBuffer0Bytes, 0xA5);
      RasterFrame f;
      f.bitmap_stride = stride;
      f.bitmap_lines = lines;
      f.width = s.width;
      f.height = s.height;
      f.column_stride = stride;
      f.page_width = static_cast<LONG>(s.width);
      f.page_height = static_cast<LONG>(s.height);
      f.turn = c.turn;
      f.areas = {areas.data(), areas.data() + kWorkAreaBytes, areas.data() + 2 * kWorkAreaBytes};
      f.bits = printer.data();
      const auto expect = Send(f, c.sender);
      f.bits = engine.data();
      f.invert_bits = true;
      const auto got = Send(f, c.sender);
      ASSERT_EQ(got, expect) << s.width << " x " << s.height << " content " << content;
    }
  }
}

// A band of the engine's bitmap (white set), read inverted as the device reads it.
struct EngineBand : q7::testing::BandFixture {
  EngineBand(const InkPage& page, ULONG width, ULONG height, ULONG stride, Turn turn)
      : BandFixture(width, height, 0, stride) {
    const auto engine = page.RenderBand(0, 0, width, height, stride, height, false);
    std::copy(engine.begin(), engine.end(), Bits().begin());
    frame.turn = turn;
    frame.invert_bits = true;
  }
};

TEST_P(InvertedRead, PlainAndWideRowReadsSendTheSameBytes) {
  const Case c = GetParam();
  if (q7::transforms::ProcessorVectors() != q7::transforms::VectorLevel::kAvx512) {
    GTEST_SKIP() << "no AVX-512 here";
  }
  std::mt19937 rng(8);
  const ULONG sizes[][2] = {{1, 3}, {70, 20}, {513, 41}, {1120, 64}, {1601, 30}};
  for (const auto& s : sizes) {
    for (int content = 0; content < 2; ++content) {
      const InkPage page = content == 0 ? InkPage::Label(s[0], s[1], rng())
                                        : InkPage::Noise(s[0], s[1], 2, rng());
      EngineBand band(page, s[0], s[1], (s[0] + 31) / 32 * 4, c.turn);
      const auto was = q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
      const auto plain = Send(band.frame, c.sender);
      q7::transforms::LimitVectors(q7::transforms::VectorLevel::kAvx512);
      const auto wide = Send(band.frame, c.sender);
      q7::transforms::LimitVectors(was);
      ASSERT_EQ(plain, wide) << s[0] << " x " << s[1] << " content " << content;
    }
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> all;
  for (Sender s : {Sender::kPairs, Sender::kRawRows, Sender::kHalfTurnPairs, Sender::kTiff,
                   Sender::kAdaptive, Sender::kViewer}) {
    for (Turn t : {Turn::kPortrait, Turn::kLandscape90, Turn::kLandscape270}) all.push_back({s, t});
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(EverySender, InvertedRead, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return Describe(info.param); });

// The printer rows as the senders see them, at either level: each row's
// bytes, its ink end, whether it repeats the row before and the bytes
// `previous` points at, held to the page turned as the printer sees it.
TEST(PrinterRows, KeepTheirMeaningAtEveryLevel) {
  std::mt19937 rng(19);
  const q7::transforms::VectorLevel levels[] = {q7::transforms::VectorLevel::kPlain,
                                                 q7::transforms::VectorLevel::kAvx512};
  for (const Turn turn : {Turn::kPortrait, Turn::kLandscape90, Turn::kLandscape270}) {
    // Short bands turn in one pass; the tall ones in several, of whole
    // 64-column chunks (900 rows), narrower than a chunk (1400 rows) or of
    // at most 32 columns (2700 rows). Passes of up to 64 columns have their
    // repeats and blank rows told by the wide turn: widths off multiples of
    // 8 and 64 (90's first pass then takes the odd columns), heights whose
    // last group reaches past the bitmap.
    const std::pair<ULONG, ULONG> sizes[] = {{5, 0},      {64, 0},      {130, 0},    {1120, 0},
                                             {1120, 900}, {1000, 1400}, {200, 2700}, {1003, 897},
                                             {517, 1100}, {261, 2100},  {77, 2049}};
    for (const auto& [width, tall] : sizes) {
      if (turn == Turn::kPortrait && tall != 0) continue;  // no turn, no passes
      const ULONG height = tall != 0 ? tall : 8 + rng() % 60;
      for (const bool stripes : {false, true}) {
        // Stripes across the page: every turned row the same, so each repeats
        // the one before across byte columns and passes but a pass's first.
        InkPage page = stripes ? InkPage(width, height) : InkPage::Label(width, height, rng());
        if (stripes) {
          for (ULONG y = 0; y < height; ++y) {
            for (ULONG x = 0; y % 5 < 2 && x < width; ++x) page.Set(x, y);
          }
        }
        // The rows the printer gets: portrait as they stand, turned otherwise.
        const InkPage seen = turn == Turn::kPortrait      ? page
                             : turn == Turn::kLandscape90 ? page.TurnedCounterClockwise()
                                                          : page.TurnedClockwise((height + 7) / 8 * 8 - height);
        const ULONG row_bytes = (seen.width() + 7) / 8;
        for (const auto level : levels) {
          if (level == q7::transforms::VectorLevel::kAvx512 &&
              q7::transforms::ProcessorVectors() != level) {
            continue;
          }
          EngineBand band(page, width, height, (width + 31) / 32 * 4, turn);
          const auto was = q7::transforms::LimitVectors(level);
          std::vector<uint8_t> before;  // the row before, as it was handed on
          bool overwritten = false;     // the row before said the next one replaces it
          ULONG index = 0;
          ForEachPrinterRow(band.frame, [&](const PrinterRow& row) {
            // Landscape 90 starts with padding columns of a whole byte column.
            const LONG y = turn == Turn::kLandscape90
                               ? static_cast<LONG>(index) - static_cast<LONG>(8 * ((width + 7) / 8) - width)
                               : static_cast<LONG>(index);
            ++index;
            std::vector<uint8_t> expect(row.length, 0);
            if (y >= 0 && static_cast<ULONG>(y) < seen.height()) {
              std::copy(seen.Row(static_cast<ULONG>(y)), seen.Row(static_cast<ULONG>(y)) + row_bytes,
                        expect.begin());
            }
            const std::vector<uint8_t> got(row.bytes, row.bytes + row.length);
            ASSERT_EQ(got, expect) << "row " << index - 1;
            ULONG end = row.length;
            while (end > 0 && expect[end - 1] == 0) --end;
            ASSERT_EQ(row.ink_end, end) << "row " << index - 1;
            if (row.previous != nullptr) {
              ASSERT_EQ(std::vector<uint8_t>(row.previous, row.previous + row.length), before);
            }
            ASSERT_TRUE(!row.repeat || row.previous != nullptr);
            // Every row but the first of a turn pass knows the one before.
            ASSERT_EQ(row.repeat, row.previous != nullptr && got == before) << "row " << index - 1;
            if (turn == Turn::kPortrait) {
              ASSERT_EQ(row.previous != nullptr, index > 1);
            } else if (index > 1) {
              // A reader copies a row it keeps exactly when the next one cannot see it.
              ASSERT_EQ(overwritten, row.previous == nullptr) << "row " << index - 1;
            }
            overwritten = row.overwritten_next;
            before = got;
          });
          q7::transforms::LimitVectors(was);
          EXPECT_EQ(index, turn == Turn::kPortrait ? height : 8 * ((width + 7) / 8));
          EXPECT_TRUE(turn == Turn::kPortrait || overwritten) << "a pass's last row";
        }
      }
    }
  }
}

// A printer row as a reader sees it when it is handed on.
struct SeenRow {
  std::vector<uint8_t> bytes;
  const BYTE* at;
  ULONG length, ink_end;
  LONG number;
  bool beyond_width;
  const BYTE* previous;
  bool repeat, overwritten_next;
  bool operator==(const SeenRow&) const = default;
};

SeenRow See(const PrinterRow& row, const BYTE* at, LONG number, const BYTE* previous, bool repeat,
            bool overwritten) {
  return {std::vector<uint8_t>(at, at + row.length), at, row.length, row.ink_end, number,
          row.beyond_width, previous, repeat, overwritten};
}

// Runs of repeated rows, expanded, are the very rows ForEachPrinterRow hands
// on, field by field and pointer by pointer: for both turns and portrait,
// inverted as read or not, 1-bit and grey, bands of one pass and of many
// (whole 64-column chunks, narrower passes, passes of at most 32 columns),
// padding columns past the band's width and heights whose last group reaches
// past the bitmap, at either level; and only turned 1-bit rows come in runs.
TEST(PrinterRuns, ExpandToThePrinterRows) {
  std::mt19937 rng(23);
  const q7::transforms::VectorLevel levels[] = {q7::transforms::VectorLevel::kPlain,
                                                 q7::transforms::VectorLevel::kAvx512};
  const std::pair<ULONG, ULONG> sizes[] = {{5, 9},      {64, 40},    {130, 77},  {1120, 900},
                                           {1000, 1400}, {200, 2700}, {1003, 897}, {77, 2049},
                                           {3996, 895}};
  for (const Turn turn : {Turn::kPortrait, Turn::kLandscape90, Turn::kLandscape270}) {
    for (const auto& [width, height] : sizes) {
      for (const ULONG format : {0u, 1u}) {
        if (format == 1 && width * height > 400000) continue;  // one grey page of each kind will do
        for (int content = 0; content < 3; ++content) {
          // Stripes across the page turn into rows that all repeat: runs
          // that meet every batch and pass edge. A blank page: one long run a pass.
          InkPage page = content == 0 ? InkPage::Label(width, height, rng()) : InkPage(width, height);
          for (ULONG y = 0; content == 1 && y < height; ++y) {
            for (ULONG x = 0; y % 5 < 2 && x < width; ++x) page.Set(x, y);
          }
          for (const bool invert : {false, true}) {
            if (format == 1 && invert) continue;  // grey is never inverted as read
            const ULONG rb = format == 0 ? (width + 7) / 8 : width;
            q7::testing::BandFixture band(width, height, format, (rb + 3) / 4 * 4);
            const auto engine = page.RenderBand(0, 0, width, height, (rb + 3) / 4 * 4, height, format == 1);
            std::copy(engine.begin(), engine.end(), band.Bits().begin());
            if (format == 0 && !invert) {
              for (auto& b : band.Bits()) b = static_cast<uint8_t>(~b);
            }
            band.frame.turn = turn;
            band.frame.invert_bits = invert;
            for (const auto level : levels) {
              if (level == q7::transforms::VectorLevel::kAvx512 &&
                  q7::transforms::ProcessorVectors() != level) {
                continue;
              }
              const auto was = q7::transforms::LimitVectors(level);
              std::vector<SeenRow> rows, runs;
              ForEachPrinterRow(band.frame, [&](const PrinterRow& row) {
                rows.push_back(See(row, row.bytes, row.number, row.previous, row.repeat,
                                   row.overwritten_next));
              });
              ULONG longest = 0;
              bool in_order = true;
              ForEachPrinterRun(band.frame, [&](const PrinterRow& row, ULONG again) {
                in_order = in_order && (runs.empty() || runs.back().number + 1 == row.number);
                longest = std::max(longest, again);
                runs.push_back(See(row, row.bytes, row.number, row.previous, row.repeat,
                                   again == 0 && row.overwritten_next));
                for (ULONG k = 1; k <= again; ++k) {
                  const BYTE* at = row.bytes + static_cast<size_t>(k) * row.length;
                  runs.push_back(See(row, at, row.number + static_cast<LONG>(k), at - row.length,
                                     true, k == again && row.overwritten_next));
                }
              });
              q7::transforms::LimitVectors(was);
              const std::string where = std::to_string(width) + " x " + std::to_string(height) +
                                        " turn " + std::to_string(static_cast<int>(turn)) +
                                        " format " + std::to_string(format) + " content " +
                                        std::to_string(content) + " invert " + std::to_string(invert);
              ASSERT_TRUE(in_order) << where;
              ASSERT_EQ(runs.size(), rows.size()) << where;
              for (size_t i = 0; i < rows.size(); ++i) ASSERT_EQ(runs[i], rows[i]) << where << " row " << i;
              // Repeats come in runs only where rows are turned 1-bit rows.
              const bool turned = turn != Turn::kPortrait && format == 0;
              EXPECT_TRUE(turned || longest == 0) << where;
              EXPECT_TRUE(!turned || content == 0 || longest > 0) << where;
            }
          }
        }
      }
    }
  }
}

}  // namespace
