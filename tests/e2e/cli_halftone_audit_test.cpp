// Grey images printed from the command line on each model: every grey level
// shows as the printer's ordered dither (the default graphics dither, its
// 8 x 8 matrix written out here), anchored at the page's top-left corner;
// black prints solid and white not at all. Binary and ASCII grey maps, in
// portrait and turned, are decoded from the port file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/cli_printer_fixture.h"
#include "tests/support/expected_raster.h"
#include "tests/support/printer_stream_decoder.h"

namespace {

using q7::testing::CliModel;
using q7::testing::DotCanvas;
using q7::testing::InkPage;
using q7::testing::Mode;
using q7::testing::Orient;

// The coarse ordered dither every model starts with: a pixel of grey g is a
// dot when g is below its threshold.
constexpr unsigned char kCoarse[8][8] = {
    {255, 179, 113, 47, 4, 9, 27, 165},   {221, 197, 122, 45, 1, 14, 32, 153},
    {143, 133, 79, 59, 41, 36, 54, 87},   {17, 21, 50, 70, 100, 108, 76, 62},
    {4, 7, 25, 171, 255, 187, 117, 47},   {1, 12, 30, 158, 237, 207, 127, 43},
    {39, 34, 54, 91, 147, 137, 83, 57},   {96, 104, 73, 64, 19, 23, 52, 67}};

// A grey image: vertical stripes of these levels, 24 pixels each, with the
// grey growing downwards inside the middle stripes.
const unsigned kLevels[] = {0, 1, 47, 100, 128, 180, 230, 254, 255};
constexpr uint32_t kStripe = 24;

unsigned GreyAt(uint32_t x, uint32_t y) {
  const unsigned g = kLevels[(x / kStripe) % std::size(kLevels)];
  return g == 0 || g == 255 ? g : (g + 3 * (y / 16)) % 255;
}

class CliHalftone : public q7::testing::CliPrinterTest {
 protected:
  // The image as a grey map: binary (P5) or ASCII (P2, maximum 255).
  std::string WriteGreyMap(uint32_t w, uint32_t h, bool ascii) {
    const std::string path = root_ + (ascii ? "/label-ascii.pgm" : "/label.pgm");
    std::ofstream out(path, std::ios::binary);
    out << (ascii ? "P2" : "P5") << "\n# grey stripes\n" << w << " " << h << "\n255\n";
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        if (ascii) {
          out << GreyAt(x, y) << (x + 1 < w ? ' ' : '\n');
        } else {
          out.put(static_cast<char>(GreyAt(x, y)));
        }
      }
    }
    return path;
  }
};

TEST_P(CliHalftone, GreyLevelsPrintAsTheOrderedDither) {
  const CliModel m = GetParam();
  const uint32_t across = q7::testing::PaperAcross(m), along = q7::testing::PaperAlong(m);
  const uint32_t w = kStripe * std::size(kLevels) + 5, h = 70;
  struct Job {
    Mode mode;
    Orient orient;
    bool ascii;
  };
  const Job jobs[] = {{Mode::kTiff, Orient::kPortrait, false},
                      {Mode::kNoComp, Orient::kPortrait, true},
                      {Mode::kAdaptive, Orient::kLandscape90, false},
                      {Mode::kTiff, Orient::kLandscape270, false}};
  for (const Job& job : jobs) {
    SCOPED_TRACE(std::string(Name(job.mode)) + " " + Name(job.orient) + (job.ascii ? " P2" : " P5"));
    std::vector<std::string> args = {"print", "Label", "--image", WriteGreyMap(w, h, job.ascii)};
    q7::testing::AddFormSetting(job.mode, args);
    q7::testing::AddOrientSettings(job.orient, args);
    ASSERT_EQ(Run(args), 0) << Stderr();
    const bool landscape = job.orient != Orient::kPortrait;
    InkPage page(landscape ? along : across, landscape ? across : along);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
        if (GreyAt(x, y) < kCoarse[y % 8][x % 8]) page.Set(x, y);
    const auto s = q7::testing::DecodePrinterStream(PortBytes());
    ASSERT_TRUE(s.ok()) << s.error;
    const DotCanvas printed = s.Paint();
    const DotCanvas expected = q7::testing::ExpectedPrint(page, job.orient, job.mode, false);
    EXPECT_TRUE(printed == expected) << printed.Difference(expected);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, CliHalftone, ::testing::ValuesIn(q7::testing::kCliModels),
                         q7::testing::CliModelTestName);

}  // namespace
