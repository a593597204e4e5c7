// The page raster through the real graphics driver of this build's model,
// loaded and driven by the engine: a label page drawn by the engine is sent
// in every output mode, portrait and both landscape selectors, on a whole
// page and on bands (the "Gray -> Mono" surface under a bitmap budget that
// holds a third of the page); the bytes the driver writes are decoded and
// compared with the page turned the way the printer must see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/surface_control.h"
#include "engine/write_control.h"
#include "graphics/core/testing/driver_test_support.h"
#include "tests/support/expected_raster.h"
#include "tests/support/printer_stream_decoder.h"
#include "tests/support/viewer_stream_decoder.h"

namespace {

using host::engine::GraphicsDevice;
using q7::testing::DotCanvas;
using q7::testing::InkPage;
using q7::testing::Mode;
using q7::testing::Name;
using q7::testing::Orient;

struct Case {
  Mode mode;
  Orient orient;
  bool banded;
};

class DriverRaster : public gfxtest::LoadedDriverTest<::testing::TestWithParam<Case>> {
 protected:
  host::engine::WriteRecorder recorder_;
};

// The engine's picture of the page: 1-bit rows, a set bit white.
std::vector<BYTE> EngineImage(const InkPage& page, LONG* stride) {
  *stride = LONG((page.width() + 31) / 32 * 4);
  return page.RenderBand(0, 0, page.width(), page.height(), uint32_t(*stride), page.height(), false);
}

TEST_P(DriverRaster, PageDecodesToThePageTurnedForThePrinter) {
  const Case c = GetParam();
  const bool landscape = c.orient != Orient::kPortrait;
  std::vector<BYTE> devmode = gfxtest::DriverDevmode(printer_.handle(), printer_.name(), [&](SelfDMode& m) {
    m.PrivDModeArea.SendForm = c.mode == Mode::kTiff ? 1 : c.mode == Mode::kAdaptive ? 2 : c.mode == Mode::kViewer ? 3 : 0;
    m.PrivDModeArea.NoCompress = c.mode == Mode::kNoCompRaw ? 1 : 0;
    m.PrivDModeArea.Orientation = landscape ? 2 : 1;
    m.CmnDModeArea.dmOrientation = SHORT(landscape ? 2 : 1);
    m.PrivDModeArea.LandscapeRotate = c.orient == Orient::kLandscape270 ? 1 : 0;
    m.PrivDModeArea.SurfaceToPrint = c.banded ? 1 : 0;
  });
  auto device = GraphicsDevice::Enable(*driver_, printer_.DirectSetup(devmode, 3));
  ASSERT_NE(device, nullptr);
  // The default paper, 112 x 80 mm, at this model's resolution.
  const uint32_t across = uint32_t(1120 * g_ModelProfile.ResolutionHorz / 254);
  const uint32_t along = uint32_t(800 * g_ModelProfile.ResolutionVert / 254);
  const uint32_t w = landscape ? along : across, h = landscape ? across : along;
  if (c.banded) host::engine::SetBitmapByteBudget(uint64_t((std::max(w, h) + 31) / 32 * 4) * std::min(w, h) / 3 + 4096);
  const bool surface = device->EnableSurface();
  host::engine::SetBitmapByteBudget(0);
  ASSERT_TRUE(surface);
  ASSERT_EQ(device->Banding(), c.banded);
  const GraphicsPdev* block = gfxtest::BlockOf(*device);
  ASSERT_EQ(block->PrivateDevice.PageEntry.ValidWidth, LONG(w));
  ASSERT_EQ(block->PrivateDevice.PageEntry.ValidHeight, LONG(h));

  const InkPage page = InkPage::Label(w, h, 11);
  LONG stride = 0;
  std::vector<BYTE> bits = EngineImage(page, &stride);
  ASSERT_TRUE(device->StartDoc(u"raster"));
  ASSERT_TRUE(device->StartPage());
  device->Draw(host::engine::Image(0, 0, LONG(w), LONG(h), BMF_1BPP, stride, std::move(bits)));
  ASSERT_TRUE(device->EndPage());
  ASSERT_TRUE(device->EndDoc());
  const std::vector<BYTE> written = host::engine::WrittenBytes();

  DotCanvas printed;
  if (c.mode == Mode::kViewer) {
    const auto v = q7::testing::DecodeViewerStreams(written);
    ASSERT_TRUE(v.ok()) << v.error;
    // One stream per band, each from its band's corner of the turned page.
    const LONG bands = block->PrivateDevice.BandCount;
    ASSERT_EQ(LONG(v.images.size()), bands);
    for (LONG i = 0; i < bands; ++i) {
      const BandEntry& b = block->PrivateDevice.BandTable[i];
      const long y0 = c.orient == Orient::kPortrait       ? b.Y
                      : c.orient == Orient::kLandscape270 ? b.X
                                                          : long(w) - (b.X + b.ValidWidth);
      EXPECT_EQ(v.images[i].rows.size(), v.images[i].height);
      for (size_t r = 0; r < v.images[i].rows.size(); ++r) printed.PaintRow(0, y0 + long(r), v.images[i].rows[r]);
    }
  } else {
    const auto s = q7::testing::DecodePrinterStream(written);
    ASSERT_TRUE(s.ok()) << s.error;
    printed = s.Paint();
  }
  const DotCanvas expected = q7::testing::ExpectedPrint(page, c.orient, c.mode, false);
  ASSERT_GT(expected.Count(), 0u);
  EXPECT_TRUE(printed == expected) << printed.Difference(expected);
}

std::vector<Case> AllCases() {
  std::vector<Case> all;
  for (Mode m : {Mode::kNoComp, Mode::kNoCompRaw, Mode::kTiff, Mode::kAdaptive, Mode::kViewer})
    for (Orient o : {Orient::kPortrait, Orient::kLandscape90, Orient::kLandscape270})
      for (bool banded : {false, true}) all.push_back({m, o, banded});
  return all;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, DriverRaster, ::testing::ValuesIn(AllCases()), [](const auto& info) {
  return std::string(Name(info.param.mode)) + "_" + Name(info.param.orient) +
         (info.param.banded ? "_bands" : "_whole");
});

}  // namespace
