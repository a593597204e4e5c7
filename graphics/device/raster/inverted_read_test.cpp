// Reading the engine's bitmap with inversion on the way: every mode and turn
// must send the very bytes it sends for the bitmap inverted beforehand, on
// bitmaps of odd widths and strides, with rows and columns that end inside a
// vector group, landscape bands taller than their bitmap and blank rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/device/raster/adaptive_raster.h"
#include "graphics/device/raster/nocomp_raster.h"
#include "graphics/device/raster/testing/frame_fixture.h"
#include "graphics/device/raster/testing/ink_page.h"
#include "graphics/device/raster/tiff_raster.h"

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

}  // namespace
