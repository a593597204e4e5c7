// Adaptive PCL raster and the viewer stream: the worked pages byte for byte,
// block boundaries, turned pages and the header's row count.
#include "graphics/raster/adaptive_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "graphics/transforms/cpu_features.h"
#include "graphics/raster/adaptive_portrait.h"
#include "graphics/raster/testing/frame_fixture.h"
#include "tests/support/ink_page.h"
#include "tests/support/printer_stream_decoder.h"
#include "tests/support/viewer_stream_decoder.h"

namespace {

using namespace q7::raster;
using q7::testing::BandFixture;
using q7::testing::CollectingSink;
using q7::testing::DecodePrinterStream;
using q7::testing::DecodeViewerStreams;
using q7::testing::Stream;
using q7::testing::Text;
using q7::transforms::VectorLevel;

std::vector<uint8_t> SendAdaptive(BandFixture& band, AdaptiveState& state) {
  CollectingSink out;
  SendAdaptiveRaster(band.frame, state, out.sink());
  return out.bytes;
}

std::vector<uint8_t> SendViewer(BandFixture& band, AdaptiveState& state) {
  CollectingSink out;
  SendViewerStream(band.frame, state, 0x0328, out.sink());
  return out.bytes;
}

// The adaptive raster and the viewer stream of the band, each from a fresh
// device state, with the kernels of `level`.
struct BothStreams {
  std::vector<uint8_t> adaptive, viewer;
};
BothStreams SendBoth(BandFixture& band, VectorLevel level) {
  const VectorLevel was = q7::transforms::LimitVectors(level);
  AdaptiveState state{}, viewer_state{};
  BothStreams sent{SendAdaptive(band, state), SendViewer(band, viewer_state)};
  q7::transforms::LimitVectors(was);
  return sent;
}

TEST(AdaptiveRaster, ThreeHundredBlankRows) {
  BandFixture band(64, 300);
  AdaptiveState state{};
  EXPECT_EQ(SendAdaptive(band, state),
            Stream({Text("\x1b*b5M\x1b*p0X\x1b*p0Y\x1b*r1A\x1b*b3W12"), {0x04, 0x01, 0x2C},
                    Text("\x1b*r0B")}));
}

TEST(AdaptiveRaster, GreyFramesSendNothing) {
  BandFixture band(16, 4, 1);
  AdaptiveState state{};
  EXPECT_TRUE(SendAdaptive(band, state).empty());
  EXPECT_TRUE(SendViewer(band, state).empty());
}

TEST(AdaptiveRaster, FullBlocksGoOutAndTheNextRowStartsAFreshBlock) {
  // Rows of 1000 random bytes: the limit is 32768 - 5000, so each block
  // closes after a few dozen rows; the row after it repeats the one before
  // but must still start with a first-row record.
  const ULONG w = 8000;
  BandFixture band(w, 80);
  std::mt19937 rng(9);
  for (ULONG y = 0; y < 80; ++y) {
    for (ULONG i = 0; i < 1000; ++i) band.Row(y)[i] = static_cast<uint8_t>(rng() | 1);
  }
  AdaptiveState state{};
  const auto s = DecodePrinterStream(SendAdaptive(band, state));
  ASSERT_TRUE(s.ok()) << s.error;
  ASSERT_EQ(s.rasters.size(), 1u);
  const auto& r = s.rasters[0];
  ASSERT_GE(r.transfers.size(), 3u);
  for (size_t t = 0; t < r.transfers.size(); ++t) {
    EXPECT_EQ(r.transfers[t].suffix, t + 1 < r.transfers.size() ? "11" : "12");
    const int first = r.transfers[t].records.front().method;
    EXPECT_TRUE(first == 0 || first == 2 || first == 4) << "transfer " << t << " opens with " << first;
  }
  ASSERT_EQ(r.rows.size(), 80u);
  for (ULONG y = 0; y < 80; ++y) {
    std::vector<uint8_t> expect(band.Row(y), band.Row(y) + 1000);
    EXPECT_EQ(r.rows[y], expect) << y;
  }
}

TEST(AdaptiveRaster, TurnedBandCommandsAndStart) {
  struct Case {
    Turn turn;
    const char* last;
    LONG y;
  } cases[] = {{Turn::kPortrait, "12", 0}, {Turn::kLandscape90, "14", 0}, {Turn::kLandscape270, "16", 0}};
  for (const auto& c : cases) {
    BandFixture band(21, 10);
    band.Ink(3, 4);
    band.frame.turn = c.turn;
    AdaptiveState state{};
    const auto s = DecodePrinterStream(SendAdaptive(band, state));
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(s.rasters[0].transfers.back().suffix, c.last);
    EXPECT_EQ(s.rasters[0].y, c.y);
  }
}

TEST(AdaptiveRaster, WidePortraitRowsStayInsideTheWorkArea) {
  // 7000 bytes a row: the block limit 32768 - 35000 is negative, so every
  // row goes out as a block of its own; the areas are exactly 192 KB.
  BandFixture band(56000, 3);
  std::mt19937 rng(4);
  for (ULONG y = 0; y < 3; ++y) {
    for (ULONG i = 0; i < 7000; ++i) band.Row(y)[i] = static_cast<uint8_t>(rng());
  }
  AdaptiveState state{};
  const auto s = DecodePrinterStream(SendAdaptive(band, state));
  ASSERT_TRUE(s.ok()) << s.error;
  EXPECT_EQ(s.rasters[0].transfers.size(), 4u);  // three full blocks and an empty final one
  EXPECT_EQ(s.rasters[0].rows.size(), 3u);
}

TEST(ViewerStream, HeaderOfPortraitAndLandscapePages) {
  CollectingSink out;
  S_MakeViewerHeader(out.sink(), 0x0328, 800, 600, TRUE, 100);
  const auto v = DecodeViewerStreams(Stream({out.bytes, {0xFF, 0, 0}}));
  ASSERT_TRUE(v.ok()) << v.error;
  const auto& h = v.images[0];
  EXPECT_EQ(Stream({Text("RURA0.0103400102")}),
            std::vector<uint8_t>(out.bytes.begin(), out.bytes.begin() + 16));
  EXPECT_EQ(h.bits_flag, 1u);
  EXPECT_EQ(h.width, 800u);
  EXPECT_EQ(h.height, 600u);
  EXPECT_EQ(h.image_bytes, 60000u);
  EXPECT_EQ(h.one, 1u);

  BandFixture band(1000, 400);
  band.frame.turn = Turn::kLandscape90;
  AdaptiveState state{};
  const auto l = DecodeViewerStreams(SendViewer(band, state));
  ASSERT_TRUE(l.ok()) << l.error;
  EXPECT_EQ(l.images[0].width, 400u);
  EXPECT_EQ(l.images[0].height, 1000u);
  EXPECT_EQ(l.images[0].image_bytes, 1000u * 50);
}

TEST(ViewerStream, BlankPortraitPage) {
  BandFixture band(800, 600);
  AdaptiveState state{};
  const auto bytes = SendViewer(band, state);
  ASSERT_EQ(bytes.size(), 36u + 3 + 3);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 36, bytes.end()),
            (std::vector<uint8_t>{0x04, 0x58, 0x02, 0xFF, 0x00, 0x00}));
}

TEST(ViewerStream, TurnedPagesHoldExactlyTheHeadersRows) {
  for (Turn turn : {Turn::kLandscape90, Turn::kLandscape270}) {
    const ULONG w = 29, h = 12;  // 29 is not a multiple of 8
    BandFixture band(w, h);
    q7::testing::DotCanvas expect;
    const ULONG pad = (h + 7) / 8 * 8 - h;
    for (ULONG y = 0; y < h; ++y) {
      for (ULONG x = 0; x < w; ++x) {
        if ((x + 2 * y) % 3 == 0) {
          band.Ink(x, y);
          expect.Set(turn == Turn::kLandscape90 ? y : pad + h - 1 - y,
                     turn == Turn::kLandscape90 ? w - 1 - x : x);
        }
      }
    }
    band.frame.turn = turn;
    AdaptiveState state{};
    const auto v = DecodeViewerStreams(SendViewer(band, state));
    ASSERT_TRUE(v.ok()) << v.error;
    ASSERT_EQ(v.images.size(), 1u);
    EXPECT_EQ(v.images[0].rows.size(), v.images[0].height);
    q7::testing::DotCanvas printed;
    for (size_t i = 0; i < v.images[0].rows.size(); ++i) {
      printed.PaintRow(0, static_cast<long>(i), v.images[0].rows[i]);
    }
    EXPECT_TRUE(printed == expect) << printed.Difference(expect);
  }
}

// A page turned by 270 degrees whose height is not a multiple of 8 starts
// each row with the padding dots of its last group: the header's width is then
// the rows' whole width, so the viewer cuts off none of the label's columns.
// Other turned pages keep the page's height as the width.
TEST(ViewerStream, TurnedHeaderWidthCoversEveryInkedColumn) {
  struct Case {
    Turn turn;
    ULONG height, width;
  };
  const Case cases[] = {{Turn::kLandscape270, 12, 16}, {Turn::kLandscape270, 13, 16},
                        {Turn::kLandscape270, 23, 24}, {Turn::kLandscape270, 16, 16},
                        {Turn::kLandscape90, 12, 12},  {Turn::kLandscape90, 16, 16}};
  for (const Case& c : cases) {
    BandFixture band(29, c.height);
    // Ink in the page's first and last rows: the turned rows' two ends.
    for (ULONG x = 0; x < 29; ++x) {
      band.Ink(x, 0);
      band.Ink(x, c.height - 1);
    }
    band.frame.turn = c.turn;
    AdaptiveState state{};
    const auto v = DecodeViewerStreams(SendViewer(band, state));
    ASSERT_TRUE(v.ok()) << v.error;
    const auto& image = v.images[0];
    EXPECT_EQ(image.width, c.width) << "height " << c.height;
    EXPECT_EQ(image.height, 29u);
    ULONG widest = 0;  // one past the last inked dot of any row
    for (const auto& row : image.rows) {
      for (size_t i = 0; i < row.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
          if (row[i] & (0x80 >> bit)) widest = std::max<ULONG>(widest, static_cast<ULONG>(8 * i + bit + 1));
        }
      }
    }
    EXPECT_LE(widest, image.width) << "height " << c.height;
  }
}

TEST(ViewerStream, RecordsAfterAPieceNeverExtendIt) {
  // Wide random rows fill a piece quickly; a run of blank rows follows.
  BandFixture band(8000, 60);
  std::mt19937 rng(2);
  for (ULONG y = 0; y < 40; ++y) {
    for (ULONG i = 0; i < 1000; ++i) band.Row(y)[i] = static_cast<uint8_t>(rng() | 1);
  }
  AdaptiveState state{};
  const auto v = DecodeViewerStreams(SendViewer(band, state));
  ASSERT_TRUE(v.ok()) << v.error;
  ASSERT_EQ(v.images[0].rows.size(), 60u);
  for (ULONG y = 40; y < 60; ++y) EXPECT_TRUE(v.images[0].rows[y].empty()) << y;
}

// The wide paths (masks, delta rows, repeat counts) send the bytes of the
// plain ones: a label page with blank and repeated rows, a row that differs
// from the one before in every byte, and rows of noise, upright and turned,
// in both modes.
TEST(AdaptiveRaster, WideAndPlainPathsSendTheSameBytes) {
  if (q7::transforms::ProcessorVectors() != VectorLevel::kAvx512) GTEST_SKIP() << "no AVX-512";
  const ULONG w = 1120, h = 420;
  const auto label = q7::testing::InkPage::Label(w, h, 3);
  std::mt19937 rng(17);
  for (Turn turn : {Turn::kPortrait, Turn::kLandscape90, Turn::kLandscape270}) {
    BandFixture band(w, h);
    for (ULONG y = 0; y < h; ++y) {
      if (y >= 40 && y < 60) continue;  // blank rows
      if (y >= 100 && y < 130) {
        std::copy(band.Row(99), band.Row(99) + band.frame.bitmap_stride, band.Row(y));
        continue;
      }
      if (y == 200) {
        for (ULONG i = 0; i < w / 8; ++i) band.Row(y)[i] = static_cast<uint8_t>(~band.Row(y - 1)[i]);
        continue;
      }
      if (y >= 300 && y < 320) {
        for (ULONG i = 0; i < w / 8; ++i) band.Row(y)[i] = static_cast<uint8_t>(rng());
        continue;
      }
      for (ULONG x = 0; x < w; ++x) {
        if (label.At(x, y)) band.Ink(x, y);
      }
    }
    band.frame.turn = turn;
    const BothStreams sent[2] = {SendBoth(band, VectorLevel::kAvx512),
                                   SendBoth(band, VectorLevel::kPlain)};
    EXPECT_EQ(sent[0].adaptive, sent[1].adaptive) << "adaptive, turn " << static_cast<int>(turn);
    EXPECT_EQ(sent[0].viewer, sent[1].viewer) << "viewer, turn " << static_cast<int>(turn);
    const auto decoded = DecodePrinterStream(sent[0].adaptive);
    EXPECT_TRUE(decoded.ok()) << decoded.error;
  }
}

}  // namespace

namespace {

// Rows of a page as the engine leaves them (a set bit white), made to cross
// what the upright wide loop must get right: blank rows, repeats, rows that
// differ in a few bytes far apart (gaps past 31 and 286 bytes), in runs
// crossing 64-byte blocks, in the first or last byte only, everywhere, and
// noise that fills blocks, on widths around the block size and past the
// widest row the loop takes.
void FillEngineRows(BandFixture& band, ULONG width, ULONG height, std::mt19937& rng) {
  const ULONG rb = (width + 7) / 8;
  std::fill(band.Bits().begin(), band.Bits().end(), uint8_t{0xFF});
  for (ULONG y = 0; y < height; ++y) {
    uint8_t* row = band.Row(y);
    const uint8_t* above = y > 0 ? band.Row(y - 1) : nullptr;
    const unsigned kind = rng() % 10;
    if (above != nullptr && kind >= 2) std::copy(above, above + rb, row);
    switch (kind) {
      case 0:  // blank
        break;
      case 1:  // noise
        for (ULONG i = 0; i < rb; ++i) row[i] = static_cast<uint8_t>(rng());
        break;
      case 2:  // a repeat
      case 3:
        break;
      case 4:  // a few bytes far apart
        for (int n = 0; n < 3; ++n) row[rng() % rb] ^= static_cast<uint8_t>(1 + rng() % 255);
        break;
      case 5: {  // a run of differing bytes, often across a block edge
        const ULONG at = rng() % rb, n = 1 + rng() % 140;
        for (ULONG i = at; i < rb && i < at + n; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        break;
      }
      case 6:  // the first and the last byte
        row[0] ^= 0x81;
        row[rb - 1] ^= 0x18;
        break;
      case 7:  // every byte
        for (ULONG i = 0; i < rb; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        break;
      case 8:  // ink only near the end, or the end turned blank
        if (rng() % 2 != 0) {
          row[rb - 1 - rng() % (rb < 4 ? rb : 4)] = static_cast<uint8_t>(rng());
        } else {
          std::fill(row + rb / 2, row + rb, uint8_t{0xFF});
        }
        break;
      default:  // label-like: a stroke edge moves by a byte
        if (rb > 2) {
          const ULONG at = 1 + rng() % (rb - 2);
          row[at] = 0x00;
          row[at - 1] = 0xFF;
        }
        break;
    }
  }
}

// The upright loop for engine pages (read inverted, wide kernels on) sends
// the bytes of the general reader on the plain kernels, for both modes, for
// a device state left by the page before, and across full blocks.
TEST(AdaptiveRaster, UprightWideLoopSendsTheBytesOfThePlainPath) {
  if (q7::transforms::ProcessorVectors() != VectorLevel::kAvx512) GTEST_SKIP() << "no AVX-512";
  std::mt19937 rng(29);
  const ULONG widths[] = {1, 7, 8, 9, 100, 504, 511, 512, 513, 895, 1020, 1024, 1030, 1120,
                          1600, 2047, 4096, 8 * detail::kPortraitLoopRowBytes,
                          8 * detail::kPortraitLoopRowBytes + 8};
  for (ULONG width : widths) {
    const ULONG height = width > 4096 ? 60 : 500;
    BandFixture band(width, height);
    FillEngineRows(band, width, height, rng);
    band.frame.invert_bits = true;
    std::vector<uint8_t> sent[2][2];
    for (int plain = 0; plain < 2; ++plain) {
      const VectorLevel was =
          q7::transforms::LimitVectors(plain ? VectorLevel::kPlain : VectorLevel::kAvx512);
      EXPECT_EQ(detail::TakesPortraitLoop(band.frame),
                plain == 0 && width <= 8 * detail::kPortraitLoopRowBytes)
          << width;
      AdaptiveState state{};
      SendAdaptive(band, state);
      sent[plain][0] = SendAdaptive(band, state);  // a second page after the first
      AdaptiveState viewer_state{};
      sent[plain][1] = SendViewer(band, viewer_state);
      q7::transforms::LimitVectors(was);
    }
    EXPECT_EQ(sent[0][0], sent[1][0]) << "adaptive, width " << width;
    EXPECT_EQ(sent[0][1], sent[1][1]) << "viewer, width " << width;
    const auto decoded = DecodePrinterStream(sent[0][0]);
    EXPECT_TRUE(decoded.ok()) << decoded.error;
  }
}

}  // namespace

namespace {

// How a turned page's next column (a dot a byte, `base` the page's first
// column) differs from the one before.
enum class ColumnChange { kBlank, kNoise, kBase, kEdges, kHalfBlank, kFewDots, kStretch, kSame };

void ChangeColumn(ColumnChange change, std::vector<uint8_t>& column, const std::vector<uint8_t>& base,
                  std::mt19937& rng) {
  const ULONG height = static_cast<ULONG>(column.size());
  switch (change) {
    case ColumnChange::kBlank:
      std::fill(column.begin(), column.end(), uint8_t{0});
      break;
    case ColumnChange::kNoise:
      for (auto& d : column) d = static_cast<uint8_t>(rng() % 2);
      break;
    case ColumnChange::kBase:
      column = base;
      break;
    case ColumnChange::kEdges:  // the first and last 9 dots flipped
      for (ULONG y = 0; y < height; ++y) {
        if (y < 9 || y + 9 >= height) column[y] ^= 1;
      }
      break;
    case ColumnChange::kHalfBlank:
      std::fill(column.begin() + height / 2, column.end(), uint8_t{0});
      break;
    case ColumnChange::kFewDots:
      for (int n = 0; n < 3; ++n) column[rng() % height] ^= 1;
      break;
    case ColumnChange::kStretch: {
      const ULONG at = rng() % height, n = 1 + rng() % 100;
      for (ULONG y = at; y < height && y < at + n; ++y) column[y] ^= 1;
      break;
    }
    case ColumnChange::kSame:
      break;
  }
}

// Dots of a landscape page whose turned rows (the page's columns) mostly
// repeat the one before, as a label's do, or change in a few dots (near the
// ends too) or a stroke, over a column of noise that keeps coming back: a
// delta row against the right seed is short, PackBits of the row is not.
// Some columns go blank, blank from the middle on, or to other noise.
// Where a turn pass ends, its last row (kept as the next row's seed) is the
// noise column, or alternately the noise blank from the middle on, and the
// next pass's first row is the noise column again: a seed kept beyond a pass
// must be the row before, blank past that row's data.
std::vector<uint8_t> TurnedLabelDots(ULONG width, ULONG height, ULONG per_pass, bool ccw,
                                     std::mt19937& rng) {
  std::vector<uint8_t> dots(static_cast<size_t>(width) * height, 0);
  std::vector<uint8_t> base(height);
  for (auto& d : base) d = static_cast<uint8_t>(rng() % 2);
  std::vector<uint8_t> column = base;
  for (ULONG x = 0; x < width; ++x) {
    // Half the columns repeat the one before.
    static constexpr ColumnChange kChanges[16] = {
        ColumnChange::kBlank,   ColumnChange::kNoise,     ColumnChange::kBase,    ColumnChange::kEdges,
        ColumnChange::kHalfBlank, ColumnChange::kFewDots, ColumnChange::kFewDots, ColumnChange::kStretch,
        ColumnChange::kSame,    ColumnChange::kSame,      ColumnChange::kSame,    ColumnChange::kSame,
        ColumnChange::kSame,    ColumnChange::kSame,      ColumnChange::kSame,    ColumnChange::kSame};
    ChangeColumn(kChanges[x == 0 ? 2 : rng() % 16], column, base, rng);
    for (ULONG y = 0; y < height; ++y) dots[static_cast<size_t>(y) * width + x] = column[y];
  }
  auto put = [&](ULONG x, bool half) {
    if (x >= width) return;
    for (ULONG y = 0; y < height; ++y) {
      dots[static_cast<size_t>(y) * width + x] = half && 2 * y >= height ? 0 : base[y];
    }
  };
  // Byte columns where one pass ends and the next starts: a 90 degree turn
  // walks from the right, its first pass taking the odd columns.
  const ULONG rb = (width + 7) / 8;
  std::vector<ULONG> cuts;
  if (ccw) {
    for (ULONG f = rb - (rb % per_pass != 0 ? rb % per_pass : per_pass); f > 0; f -= per_pass) {
      cuts.push_back(f);
    }
  } else {
    for (ULONG e = per_pass; e < rb; e += per_pass) cuts.push_back(e);
  }
  for (size_t i = 0; i < cuts.size(); ++i) {
    const ULONG last = ccw ? 8 * cuts[i] : 8 * cuts[i] - 1;
    const ULONG next = ccw ? 8 * cuts[i] - 1 : 8 * cuts[i];
    put(last, i % 2 != 0);
    put(next, false);
  }
  return dots;
}

// The turned row of page column x (blank past the page): bit y of a 90
// degree turn, bit 8 * groups - 1 - y of a 270 degree one.
std::vector<uint8_t> TurnedRow(const std::vector<uint8_t>& dots, ULONG width, ULONG height,
                               ULONG x, bool ccw) {
  const ULONG groups = (height + 7) / 8;
  std::vector<uint8_t> row(groups, 0);
  if (x < width) {
    for (ULONG y = 0; y < height; ++y) {
      if (dots[static_cast<size_t>(y) * width + x] == 0) continue;
      const ULONG bit = ccw ? y : 8 * groups - 1 - y;
      row[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
    }
  }
  while (!row.empty() && row.back() == 0) row.pop_back();
  return row;
}

// Turned pages whose turn passes hold 64 columns down to 1 (the taller the
// page, the fewer columns a pass takes), wider than two passes and not a
// multiple of 8: every row, a pass's first and last included, rebuilds from
// the records, in the raster (with the padding columns past the band's width
// when the band is not at the page's edge) and in the viewer (without them),
// for both turns, engine and printer polarity, plain and wide kernels, and
// the wide path sends the plain path's bytes. The tallest pages have rows
// too long for a block of records, so every row is a block of its own.
TEST(AdaptiveRaster, TurnedPassesOfAnyWidthRebuildEveryColumn) {
  const bool wide = q7::transforms::ProcessorVectors() == VectorLevel::kAvx512;
  struct Case {
    ULONG groups;
    ULONG per_pass;  // columns a pass turns
  } cases[] = {{112, 64}, {128, 64}, {129, 63}, {200, 40}, {273, 30}, {500, 16}, {1000, 8},
               {2048, 4}, {4096, 2}, {8192, 1}};
  std::mt19937 rng(41);
  for (const Case& c : cases) {
    ASSERT_EQ(kMaxTurnedRowBytes / c.groups >= 64 ? kMaxTurnedRowBytes / c.groups / 64 * 64
                                                   : kMaxTurnedRowBytes / c.groups,
              c.per_pass);
    const ULONG height = 8 * c.groups - 3;
    for (ULONG columns_wide : {2 * c.per_pass + 1, 2 * c.per_pass + 2}) {
      for (Turn turn : {Turn::kLandscape90, Turn::kLandscape270}) {
        // 5 dots of the last byte column in the page, 3 padding dots past it.
        const ULONG width = 8 * (columns_wide - 1) + 5;
        const bool ccw = turn == Turn::kLandscape90;
        const auto dots = TurnedLabelDots(width, height, c.per_pass, ccw, rng);
        const ULONG columns = 8 * ((width + 7) / 8);
        std::vector<std::vector<uint8_t>> expect(columns);  // by page column
        for (ULONG x = 0; x < columns; ++x) expect[x] = TurnedRow(dots, width, height, x, ccw);
        BandFixture printer_bits(width, height);
        for (ULONG y = 0; y < height; ++y) {
          for (ULONG x = 0; x < width; ++x) {
            if (dots[static_cast<size_t>(y) * width + x] != 0) printer_bits.Ink(x, y);
          }
        }
        for (bool engine : {false, true}) {
          BandFixture band(width, height);
          for (size_t i = 0; i < band.Bits().size(); ++i) {
            band.Bits()[i] = engine ? static_cast<uint8_t>(~printer_bits.Bits()[i])
                                    : printer_bits.Bits()[i];
          }
          band.frame.turn = turn;
          band.frame.invert_bits = engine;
          // With printer bits the band ends short of the page's right edge,
          // so a 90 degree turn's padding columns are printer rows of the
          // raster; with engine bits it ends at the edge, and they are left
          // out of the raster too (their row numbers are negative).
          band.frame.page_width = static_cast<LONG>(engine ? width : width + 16);
          const ULONG dropped = engine && ccw ? columns - width : 0;
          const BothStreams plain = SendBoth(band, VectorLevel::kPlain);
          const std::string what = "groups " + std::to_string(c.groups) + ", width " +
                                   std::to_string(width) + ", turn " +
                                   std::to_string(static_cast<int>(turn)) +
                                   (engine ? ", engine bits" : ", printer bits");
          if (wide) {
            const BothStreams sent = SendBoth(band, VectorLevel::kAvx512);
            EXPECT_EQ(sent.adaptive, plain.adaptive) << "adaptive, " << what;
            EXPECT_EQ(sent.viewer, plain.viewer) << "viewer, " << what;
          }
          const auto s = DecodePrinterStream(plain.adaptive);
          ASSERT_TRUE(s.ok()) << s.error << ", " << what;
          ASSERT_EQ(s.rasters.size(), 1u) << what;
          const auto v = DecodeViewerStreams(plain.viewer);
          ASSERT_TRUE(v.ok()) << v.error << ", " << what;
          ASSERT_EQ(v.images.size(), 1u) << what;
          const auto& printed = s.rasters[0].rows;
          const auto& viewed = v.images[0].rows;
          ASSERT_EQ(printed.size(), columns - dropped) << what;
          ASSERT_EQ(viewed.size(), width) << what;
          for (ULONG k = 0; k < columns - dropped; ++k) {
            const ULONG x = ccw ? columns - 1 - dropped - k : k;
            auto got = printed[k];
            while (!got.empty() && got.back() == 0) got.pop_back();
            ASSERT_EQ(got, expect[x]) << "raster row " << k << ", " << what;
          }
          for (ULONG k = 0; k < width; ++k) {
            const ULONG x = ccw ? width - 1 - k : k;
            auto got = viewed[k];
            while (!got.empty() && got.back() == 0) got.pop_back();
            ASSERT_EQ(got, expect[x]) << "viewer row " << k << ", " << what;
          }
        }
      }
    }
  }
}

}  // namespace


namespace {

// Engine pages of rows of up to two blocks, which the upright wide loop
// takes with the row above held in registers and runs of repeated or blank
// rows counted in a register: the same bytes as the plain path in both
// count orders, for the first rows of a page and of each block (blocks
// filled to the limit), runs that fill a record's count and go on in the
// next record, and a second page after the first.
struct NarrowPage {
  const char* name;
  ULONG width, height;
  void (*fill)(BandFixture& band, ULONG width, ULONG height, std::mt19937& rng);
};

void LabelRows(BandFixture& band, ULONG width, ULONG height, std::mt19937&) {
  const auto label = q7::testing::InkPage::Label(width, height, 11);
  std::fill(band.Bits().begin(), band.Bits().end(), uint8_t{0xFF});
  for (ULONG y = 0; y < height; ++y) {
    for (ULONG x = 0; x < width; ++x) {
      if (label.At(x, y)) band.Row(y)[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
  }
}

void MixedRows(BandFixture& band, ULONG width, ULONG height, std::mt19937& rng) {
  FillEngineRows(band, width, height, rng);
}

// Long runs, of repeated inked rows and of blank ones, each past a record's
// count, starting the page or after a row of ink.
void LongRuns(BandFixture& band, ULONG width, ULONG height, std::mt19937& rng) {
  const ULONG rb = (width + 7) / 8;
  std::fill(band.Bits().begin(), band.Bits().end(), uint8_t{0xFF});
  const ULONG runs[] = {0, 66000, 132000, 132003, 132010, height};
  for (ULONG i = 0; i + 1 < std::size(runs); ++i) {
    const bool blank = i % 2 == 0;
    for (ULONG y = runs[i]; y < runs[i + 1] && y < height; ++y) {
      if (blank) continue;
      for (ULONG b = 0; b < rb; ++b) band.Row(y)[b] = static_cast<uint8_t>(y == runs[i] ? rng() : band.Row(y - 1)[b]);
    }
  }
}

// Rows of noise that fill blocks, a blank or repeated row opening the next.
void FullBlocks(BandFixture& band, ULONG width, ULONG height, std::mt19937& rng) {
  const ULONG rb = (width + 7) / 8;
  std::fill(band.Bits().begin(), band.Bits().end(), uint8_t{0xFF});
  for (ULONG y = 0; y < height; ++y) {
    const unsigned kind = rng() % 8;
    for (ULONG b = 0; b < rb; ++b) {
      band.Row(y)[b] = kind == 0 ? 0xFF : kind == 1 && y > 0 ? band.Row(y - 1)[b] : static_cast<uint8_t>(rng());
    }
  }
}

void PrintTo(const NarrowPage& page, std::ostream* os) { *os << page.name; }

class NarrowUprightPages : public ::testing::TestWithParam<NarrowPage> {};

TEST_P(NarrowUprightPages, SendTheBytesOfThePlainPath) {
  if (q7::transforms::ProcessorVectors() != VectorLevel::kAvx512) GTEST_SKIP() << "no AVX-512";
  const NarrowPage& page = GetParam();
  std::mt19937 rng(71);
  BandFixture band(page.width, page.height);
  page.fill(band, page.width, page.height, rng);
  band.frame.invert_bits = true;
  std::vector<uint8_t> sent[2][3];
  for (int plain = 0; plain < 2; ++plain) {
    const VectorLevel was = q7::transforms::LimitVectors(plain ? VectorLevel::kPlain : VectorLevel::kAvx512);
    ASSERT_EQ(detail::TakesPortraitLoop(band.frame), plain == 0);
    AdaptiveState state{};
    sent[plain][0] = SendAdaptive(band, state);
    sent[plain][1] = SendAdaptive(band, state);  // the state the first page left
    AdaptiveState viewer_state{};
    sent[plain][2] = SendViewer(band, viewer_state);
    q7::transforms::LimitVectors(was);
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sent[0][i], sent[1][i]) << "stream " << i;
  const auto decoded = DecodePrinterStream(sent[0][0]);
  ASSERT_TRUE(decoded.ok()) << decoded.error;
  ASSERT_EQ(decoded.rasters.size(), 1u);
  EXPECT_EQ(decoded.rasters[0].rows.size(), page.height);
}

INSTANTIATE_TEST_SUITE_P(
    RowsOfUpToTwoBlocks, NarrowUprightPages,
    ::testing::Values(NarrowPage{"Label895", 895, 1500, &LabelRows},
                      NarrowPage{"Label1024", 1024, 700, &LabelRows},
                      NarrowPage{"Label200", 200, 400, &LabelRows},
                      NarrowPage{"Mixed1", 1, 300, &MixedRows},
                      NarrowPage{"Mixed9", 9, 300, &MixedRows},
                      NarrowPage{"Mixed504", 504, 600, &MixedRows},
                      NarrowPage{"Mixed512", 512, 600, &MixedRows},
                      NarrowPage{"Mixed520", 520, 600, &MixedRows},
                      NarrowPage{"Mixed895", 895, 1200, &MixedRows},
                      NarrowPage{"Mixed1017", 1017, 600, &MixedRows},
                      NarrowPage{"LongRuns8", 8, 132100, &LongRuns},
                      NarrowPage{"LongRuns600", 600, 132100, &LongRuns},
                      NarrowPage{"FullBlocks1024", 1024, 1500, &FullBlocks},
                      NarrowPage{"FullBlocks968", 968, 1500, &FullBlocks}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of three and more blocks take the general upright loop, which counts
// runs of repeated rows into the last record in a loop of its own.
INSTANTIATE_TEST_SUITE_P(
    WiderRows, NarrowUprightPages,
    ::testing::Values(NarrowPage{"LongRuns1120", 1120, 132100, &LongRuns},
                      NarrowPage{"Label1120", 1120, 1500, &LabelRows},
                      NarrowPage{"FullBlocks1600", 1600, 900, &FullBlocks}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Turned rows made of runs of equal bytes, each row changed from the one
// before in a few bytes, a run, its tail or wholly, so that a delta row and
// PackBits are close and either wins; the wide loop (which skips PackBits
// where it cannot win) sends the plain path's bytes, and both methods occur.
TEST(AdaptiveRaster, TurnedRowsOfRunsChooseAsThePlainPath) {
  if (q7::transforms::ProcessorVectors() != VectorLevel::kAvx512) GTEST_SKIP() << "no AVX-512";
  std::mt19937 rng(73);
  for (ULONG groups : {1u, 2u, 63u, 64u, 65u, 112u, 168u, 337u}) {
    const ULONG height = 8 * groups, width = 600;
    auto runs = [&](std::vector<uint8_t>& row, ULONG from) {
      for (ULONG i = from; i < groups;) {
        const ULONG n = 1 + rng() % (rng() % 2 ? 3 : 40);
        const uint8_t v = static_cast<uint8_t>(rng() % 3 ? rng() % 4 * 0x55 : rng());
        for (ULONG j = i; j < groups && j < i + n; ++j) row[j] = v;
        i += n;
      }
    };
    std::vector<std::vector<uint8_t>> rows(width, std::vector<uint8_t>(groups, 0));
    runs(rows[0], 0);
    for (ULONG x = 1; x < width; ++x) {
      auto& row = rows[x];
      row = rows[x - 1];
      switch (rng() % 7) {
        case 0:  // a repeat
          break;
        case 1:  // a few bytes
          for (int n = 1 + rng() % 4; n > 0; --n) row[rng() % groups] = static_cast<uint8_t>(rng());
          break;
        case 2: {  // one run replaced
          const ULONG at = rng() % groups, n = 1 + rng() % 30;
          const uint8_t v = static_cast<uint8_t>(rng());
          for (ULONG j = at; j < groups && j < at + n; ++j) row[j] = v;
          break;
        }
        case 3:  // new runs from somewhere on
          runs(row, rng() % groups);
          break;
        case 4:  // blank from somewhere on
          std::fill(row.begin() + rng() % groups, row.end(), uint8_t{0});
          break;
        case 5:  // new runs everywhere
          runs(row, 0);
          break;
        default:  // bytes here and there
          for (ULONG j = 0; j < groups; ++j) {
            if (rng() % 8 == 0) row[j] = static_cast<uint8_t>(rng());
          }
          break;
      }
    }
    // Row x of a 90 degree turn is page column width - 1 - x, its bit y the
    // dot of page row y.
    BandFixture band(width, height);
    for (ULONG x = 0; x < width; ++x) {
      for (ULONG y = 0; y < height; ++y) {
        if (rows[x][y / 8] & (0x80 >> (y % 8))) band.Ink(width - 1 - x, y);
      }
    }
    band.frame.turn = Turn::kLandscape90;
    const BothStreams sent[2] = {SendBoth(band, VectorLevel::kAvx512),
                                   SendBoth(band, VectorLevel::kPlain)};
    EXPECT_EQ(sent[0].adaptive, sent[1].adaptive) << "adaptive, groups " << groups;
    EXPECT_EQ(sent[0].viewer, sent[1].viewer) << "viewer, groups " << groups;
    const auto s = DecodePrinterStream(sent[0].adaptive);
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.rasters[0].rows.size(), width);
    bool packed = false, delta = false;
    for (const auto& t : s.rasters[0].transfers) {
      for (size_t i = 1; i < t.records.size(); ++i) {
        packed |= t.records[i].method == 2;
        delta |= t.records[i].method == 3;
      }
    }
    for (ULONG x = 0; x < width; ++x) {
      auto got = s.rasters[0].rows[x], expect = rows[x];
      while (!got.empty() && got.back() == 0) got.pop_back();
      while (!expect.empty() && expect.back() == 0) expect.pop_back();
      ASSERT_EQ(got, expect) << "row " << x << ", groups " << groups;
    }
    if (groups > 2) {
      EXPECT_TRUE(packed && delta) << "groups " << groups;
    }
  }
}

}  // namespace

namespace {

// A band so wide that a block of records closes after a few dozen short
// turned rows (the limit is 32768 less five times the band's row bytes), so
// that blocks close after records of every kind, a repeat's among them, and
// the next row starts a block whatever it is: the wide loop sends the plain
// path's bytes, and every row rebuilds.
TEST(AdaptiveRaster, TurnedBlocksCloseAfterAnyRecord) {
  if (q7::transforms::ProcessorVectors() != VectorLevel::kAvx512) GTEST_SKIP() << "no AVX-512";
  const ULONG width = 52000, height = 13;
  ASSERT_LT(AdaptiveBlockLimit((width + 7) / 8), 300);
  std::mt19937 rng(83);
  BandFixture band(width, height);
  std::vector<uint16_t> column(width);  // the dots of each page column, bit y for row y
  uint16_t dots = 0;
  for (ULONG x = 0; x < width; ++x) {
    switch (rng() % 8) {
      case 0:
        dots = 0;
        break;
      case 1:
        dots = static_cast<uint16_t>(rng());
        break;
      case 2:
        dots ^= static_cast<uint16_t>(1u << (rng() % height));
        break;
      default:  // a repeat
        break;
    }
    dots &= static_cast<uint16_t>((1u << height) - 1);
    column[x] = dots;
    for (ULONG y = 0; y < height; ++y) {
      if (dots & (1u << y)) band.Ink(x, y);
    }
  }
  for (Turn turn : {Turn::kLandscape90, Turn::kLandscape270}) {
    band.frame.turn = turn;
    const BothStreams sent[2] = {SendBoth(band, VectorLevel::kAvx512),
                                   SendBoth(band, VectorLevel::kPlain)};
    EXPECT_EQ(sent[0].adaptive, sent[1].adaptive) << "adaptive, turn " << static_cast<int>(turn);
    EXPECT_EQ(sent[0].viewer, sent[1].viewer) << "viewer, turn " << static_cast<int>(turn);
    const auto v = DecodeViewerStreams(sent[0].viewer);
    ASSERT_TRUE(v.ok()) << v.error;
    ASSERT_EQ(v.images.size(), 1u);
    ASSERT_EQ(v.images[0].rows.size(), width);
    const bool ccw = turn == Turn::kLandscape90;
    for (ULONG k = 0; k < width; ++k) {
      const ULONG x = ccw ? width - 1 - k : k;
      std::vector<uint8_t> expect(2, 0);
      for (ULONG y = 0; y < height; ++y) {
        if ((column[x] & (1u << y)) == 0) continue;
        const ULONG bit = ccw ? y : 16 - 1 - y;
        expect[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
      }
      while (!expect.empty() && expect.back() == 0) expect.pop_back();
      auto got = v.images[0].rows[k];
      while (!got.empty() && got.back() == 0) got.pop_back();
      ASSERT_EQ(got, expect) << "row " << k << ", turn " << static_cast<int>(turn);
    }
  }
}

}  // namespace

namespace {

// Turned pages of long runs of equal columns (a few rows to hundreds, across
// batches of 64 turned rows, turn passes and full blocks), blank runs among
// them, with the band reaching past the page's right edge or short of it,
// so that runs start among the padding columns the raster leaves out and go
// on into the page: the wide loop, which counts a run at once, sends the
// plain path's bytes, and every row rebuilds.
TEST(AdaptiveRaster, TurnedRunsCountAsThePlainPathRowByRow) {
  if (q7::transforms::ProcessorVectors() != VectorLevel::kAvx512) GTEST_SKIP() << "no AVX-512";
  struct Case {
    ULONG width, height;
  } cases[] = {{3000, 8}, {2501, 13}, {4099, 895}, {2000, 1597}, {30000, 16}, {52000, 11}};
  std::mt19937 rng(97);
  for (const Case& c : cases) {
    const ULONG groups = (c.height + 7) / 8;
    std::vector<uint8_t> base(c.height), column(c.height, 0);
    for (auto& d : base) d = static_cast<uint8_t>(rng() % 2);
    BandFixture printer_bits(c.width, c.height);
    for (ULONG x = 0; x < c.width;) {
      static constexpr ColumnChange kChanges[] = {ColumnChange::kBlank, ColumnChange::kNoise,
                                                  ColumnChange::kBase, ColumnChange::kFewDots,
                                                  ColumnChange::kFewDots};
      ChangeColumn(kChanges[rng() % std::size(kChanges)], column, base, rng);
      static constexpr ULONG kRuns[] = {1, 2, 3, 63, 64, 65, 127, 130, 511, 513, 700};
      const ULONG n = kRuns[rng() % std::size(kRuns)] + rng() % 3;
      for (ULONG k = 0; k < n && x < c.width; ++k, ++x) {
        for (ULONG y = 0; y < c.height; ++y) {
          if (column[y] != 0) printer_bits.Ink(x, y);
        }
      }
    }
    for (Turn turn : {Turn::kLandscape90, Turn::kLandscape270}) {
      for (LONG past : {16, 0, -5, -13}) {
        BandFixture band(c.width, c.height);
        band.Bits() = printer_bits.Bits();
        band.frame.bits = band.Bits().data();
        band.frame.turn = turn;
        band.frame.page_width = static_cast<LONG>(c.width) + past;
        const std::string what = "width " + std::to_string(c.width) + ", groups " +
                                 std::to_string(groups) + ", turn " +
                                 std::to_string(static_cast<int>(turn)) + ", page past band " +
                                 std::to_string(past);
        const BothStreams sent[2] = {SendBoth(band, VectorLevel::kAvx512),
                                     SendBoth(band, VectorLevel::kPlain)};
        EXPECT_EQ(sent[0].adaptive, sent[1].adaptive) << "adaptive, " << what;
        EXPECT_EQ(sent[0].viewer, sent[1].viewer) << "viewer, " << what;
        const auto s = DecodePrinterStream(sent[0].adaptive);
        ASSERT_TRUE(s.ok()) << s.error << ", " << what;
        const auto v = DecodeViewerStreams(sent[0].viewer);
        ASSERT_TRUE(v.ok()) << v.error << ", " << what;
        ASSERT_EQ(v.images.size(), 1u) << what;
        // A 90 degree turn leaves out the columns past the page's edge.
        const ULONG columns = 8 * ((c.width + 7) / 8);
        const ULONG page = static_cast<ULONG>(band.frame.page_width);
        const bool ccw = turn == Turn::kLandscape90;
        ASSERT_EQ(s.rasters.size(), 1u) << what;
        EXPECT_EQ(s.rasters[0].rows.size(), ccw ? std::min(columns, page) : columns) << what;
        EXPECT_EQ(v.images[0].rows.size(), ccw ? std::min(c.width, page) : c.width) << what;
      }
    }
  }
}

}  // namespace
