// The page raster on a device block, for this build's model: every output
// mode x portrait and both landscape selectors x whole page and bands, on
// label-like and noise pages, decoded by the format decoders and compared
// with the page turned the way the printer must see it. Also the dispatch,
// the device's compressor state and pages too large for the work areas.
#include <gtest/gtest.h>

#include <string>

#include "graphics/core/user_device_hooks.h"
#include "graphics/device/page_raster.h"
#include "tests/support/expected_raster.h"
#include "graphics/device/testing/fake_core.h"
#include "tests/support/ink_page.h"
#include "tests/support/printer_stream_decoder.h"
#include "tests/support/viewer_stream_decoder.h"
#include "model/model_profile.h"
#include "model/model_tables.h"

namespace {

using q7::testing::DecodePrinterStream;
using q7::testing::DecodeViewerStreams;
using q7::testing::DotCanvas;
using q7::testing::FakeDevice;
using q7::testing::InkPage;
using q7::testing::Mode;
using q7::testing::Orient;
using q7::testing::ExpectedPrint;
using q7::testing::Name;

// Surface geometry and bands as the core lays them out: one whole-page
// bitmap (rows aligned to 4 bytes, height to 8 rows), or strips (height
// alignment 1): horizontal in portrait, vertical in landscape, the 90-degree
// selector numbering them from the right.
struct Layout {
  BandEntry page{};
  std::vector<BandEntry> bands;
  LONG bytes_per_line = 0, lines = 0;
};

LONG Align(LONG v, LONG a) { return (v + a - 1) / a * a; }

Layout WholePage(LONG w, LONG h, bool grey) {
  Layout l;
  l.bytes_per_line = grey ? Align(w, 4) : Align(w, 32) / 8;
  l.lines = Align(h, 8);
  l.page = {0, 0, grey ? l.bytes_per_line : 8 * l.bytes_per_line, l.lines, w, h, l.bytes_per_line, 0};
  BandEntry band = l.page;
  band.BandFlags = kBandRender;
  l.bands.push_back(band);
  return l;
}

Layout Strips(LONG w, LONG h, LONG n, Orient o, bool grey) {
  Layout l;
  const LONG pixel_align = grey ? 4 : 32;
  if (o == Orient::kPortrait) {
    const LONG step = (h + n - 1) / n;
    l.bytes_per_line = grey ? Align(w, 4) : Align(w, 32) / 8;
    l.lines = step;
    const LONG count = (h + step - 1) / step;
    for (LONG i = 0; i < count; ++i) {
      const LONG valid = i + 1 == count ? h - i * step : step;
      l.bands.push_back({0, i * step, Align(w, pixel_align), step, w, valid, l.bytes_per_line, kBandRender});
    }
  } else {
    const LONG step = Align((w + n - 1) / n, pixel_align);
    l.bytes_per_line = grey ? step : step / 8;
    l.lines = h;
    const LONG count = (w + step - 1) / step;
    for (LONG i = 0; i < count; ++i) {
      // 270: left to right, the last strip holds the remainder; 90: from the right.
      const LONG slot = o == Orient::kLandscape270 ? i : count - 1 - i;
      const LONG valid = slot + 1 == count ? w - slot * step : step;
      l.bands.push_back({slot * step, 0, step, h, valid, h, l.bytes_per_line, kBandRender});
    }
  }
  l.page = {0, 0, Align(w, pixel_align), h, w, h, l.bytes_per_line, 0};
  return l;
}

void Configure(FakeDevice& d, Orient o, Mode m) {
  d.dev().Orientation = o == Orient::kPortrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
  d.settings().LandscapeRotate = o == Orient::kLandscape270 ? 1 : 0;
  d.settings().SendForm = m == Mode::kNoComp || m == Mode::kNoCompRaw ? kSendNoComp
                          : m == Mode::kTiff                          ? kSendTiff
                          : m == Mode::kAdaptive                      ? kSendAdaptive
                                                                      : kSendViewer;
  d.settings().NoCompress = m == Mode::kNoCompRaw ? 1 : 0;
}

// Renders each band of the page the way the engine would and lets the device send it.
void SendPage(FakeDevice& d, const InkPage& page, const Layout& l) {
  const bool grey = d.block()->PublicDevice.PixelFormat == kPixel8Bit;
  d.dev().PageEntry = l.page;
  d.dev().BandCount = static_cast<LONG>(l.bands.size());
  for (size_t i = 0; i < l.bands.size(); ++i) d.dev().BandTable[i] = l.bands[i];
  for (size_t i = 0; i < l.bands.size(); ++i) {
    const BandEntry& b = l.bands[i];
    auto bits = page.RenderBand(b.X, b.Y, b.ValidWidth, b.ValidHeight, l.bytes_per_line, l.lines, grey);
    d.dev().CurrentBand = static_cast<LONG>(i);
    d.dev().BandOriginX = b.X;
    d.dev().BandOriginY = b.Y;
    d.dev().PageBitmapInfo = {grey ? kPixel8Bit : kPixel1Bit, bits.data(),
                              grey ? l.bytes_per_line : 8 * l.bytes_per_line, l.lines, l.bytes_per_line,
                              l.lines};
    UdgSendPageMemory(d.block());
    d.dev().PageBitmapInfo.Bits = nullptr;
  }
}

// What the stream prints: printer raster decoded, or the viewer streams
// placed where their bands lie on the turned page.
DotCanvas Printed(const std::vector<uint8_t>& bytes, Orient o, Mode m, const Layout& l, std::string& error) {
  if (m != Mode::kViewer) {
    const auto s = DecodePrinterStream(bytes);
    error = s.error;
    return s.Paint();
  }
  const auto v = DecodeViewerStreams(bytes);
  error = v.error;
  DotCanvas canvas;
  for (size_t i = 0; i < v.images.size() && i < l.bands.size(); ++i) {
    const BandEntry& b = l.bands[i];
    const long y0 = o == Orient::kPortrait ? b.Y : o == Orient::kLandscape270 ? b.X
                                                                               : l.page.ValidWidth - (b.X + b.ValidWidth);
    for (size_t r = 0; r < v.images[i].rows.size(); ++r) {
      canvas.PaintRow(0, y0 + static_cast<long>(r), v.images[i].rows[r]);
    }
    if (v.images[i].rows.size() != v.images[i].height) error = "viewer rows differ from its header";
  }
  if (v.images.size() != l.bands.size()) error = "one viewer stream per band expected";
  return canvas;
}

struct RoundTrip {
  Mode mode;
  Orient orient;
  bool banded;
  bool grey;
  bool noise;
};

std::string Describe(const RoundTrip& c) {
  return std::string(Name(c.mode)) + "_" + Name(c.orient) + (c.banded ? "_bands" : "_whole") +
         (c.grey ? "_grey" : "_1bit") + (c.noise ? "_noise" : "_label");
}

class PageRasterRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PageRasterRoundTrip, DecodesToThePageTurnedForThePrinter) {
  const RoundTrip c = GetParam();
  // A label 112 mm across (the widest the printers take) and 16 mm long at
  // this model's resolution; noise on a smaller page of odd size.
  const LONG dpi = g_ModelProfile.ResolutionHorz;
  const LONG across = 1120 * dpi / 254, along = 160 * dpi / 254;
  LONG w = c.orient == Orient::kPortrait ? across : along;
  LONG h = c.orient == Orient::kPortrait ? along : across;
  if (c.noise) {
    w = w / 3 + 5;
    h = h / 3 + 3;
  }
  const InkPage page = c.noise ? InkPage::Noise(w, h, 50, 17) : InkPage::Label(w, h, 5);
  const Layout layout = c.banded ? Strips(w, h, 3, c.orient, c.grey) : WholePage(w, h, c.grey);
  FakeDevice d(c.grey ? kPixel8Bit : kPixel1Bit);
  Configure(d, c.orient, c.mode);
  SendPage(d, page, layout);
  if (c.grey && (c.mode == Mode::kAdaptive || c.mode == Mode::kViewer)) {
    EXPECT_TRUE(d.written().empty()) << "grey devices get no raster in this mode";
    return;
  }
  std::string error;
  const DotCanvas printed = Printed(d.written(), c.orient, c.mode, layout, error);
  ASSERT_TRUE(error.empty()) << error;
  const DotCanvas expected = ExpectedPrint(page, c.orient, c.mode, c.grey);
  ASSERT_GT(expected.Count(), 0u);
  EXPECT_TRUE(printed == expected) << printed.Difference(expected);
}

std::vector<RoundTrip> AllRoundTrips() {
  std::vector<RoundTrip> all;
  for (Mode m : {Mode::kNoComp, Mode::kNoCompRaw, Mode::kTiff, Mode::kAdaptive, Mode::kViewer}) {
    for (Orient o : {Orient::kPortrait, Orient::kLandscape90, Orient::kLandscape270}) {
      for (bool banded : {false, true}) {
        for (bool noise : {false, true}) all.push_back({m, o, banded, false, noise});
        all.push_back({m, o, banded, true, false});
      }
    }
  }
  return all;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, PageRasterRoundTrip, ::testing::ValuesIn(AllRoundTrips()),
                         [](const auto& info) { return Describe(info.param); });

TEST(PageRaster, UnknownOutputModesSendTiff) {
  for (LONG form : {1, 4, 5, -1}) {
    FakeDevice d;
    d.settings().SendForm = form;
    const InkPage page = InkPage::Noise(16, 2, 30, 1);
    SendPage(d, page, WholePage(16, 2, false));
    const auto s = DecodePrinterStream(d.written());
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.rasters.size(), 1u) << form;
    EXPECT_EQ(s.rasters[0].compression, 2);
  }
}

TEST(PageRaster, SixteenByTwoPageAsRendered) {
  // Row 0 inked over its first 8 pixels, row 1 blank: the engine's bitmap
  // has white as set bits, and the sender turns it to printer polarity.
  FakeDevice d;
  d.settings().SendForm = kSendTiff;
  InkPage page(16, 2);
  for (uint32_t x = 0; x < 8; ++x) page.Set(x, 0);
  SendPage(d, page, WholePage(16, 2, false));
  // The whole-page surface is 8 rows high; only the 2 valid rows are sent.
  const std::string two_rows = std::string("\x1b*b2M\x1b*p0X\x1b*p0Y\x1b*r1A\x1b*b2W1") + '\0' + "\xFF" +
                               "\x1b*b0W\x1b*r0B";
  EXPECT_EQ(std::string(d.written().begin(), d.written().end()), two_rows);
}

TEST(PageRaster, ViewerWritesOnlyTheFirstPage) {
  FakeDevice d;
  d.settings().SendForm = kSendViewer;
  const InkPage page = InkPage::Noise(40, 10, 20, 3);
  d.dev().PageCount = 2;
  SendPage(d, page, WholePage(40, 10, false));
  EXPECT_TRUE(d.written().empty());
  d.dev().PageCount = 1;
  SendPage(d, page, WholePage(40, 10, false));
  const auto v = DecodeViewerStreams(d.written());
  ASSERT_TRUE(v.ok()) << v.error;
  ASSERT_EQ(v.images.size(), 1u);
  EXPECT_EQ(v.images[0].major, "03");
  EXPECT_EQ(v.images[0].minor, "40");
  EXPECT_EQ(v.images[0].width, 40u);
  EXPECT_EQ(v.images[0].height, 10u);
}

TEST(PageRaster, CompressorStateStaysWithTheDevice) {
  FakeDevice a, b;
  a.settings().SendForm = kSendAdaptive;
  b.settings().SendForm = kSendAdaptive;
  SendPage(a, InkPage::Noise(64, 4, 40, 8), WholePage(64, 4, false));
  EXPECT_NE(a.block()->UserDeviceState.PrevValidData, 0u);
  EXPECT_EQ(b.block()->UserDeviceState.PrevValidData, 0u);
  EXPECT_EQ(b.block()->UserDeviceState.PrevCompMethod, 0);
}

TEST(PageRaster, NothingWithoutBitmapOrWorkAreas) {
  FakeDevice d;
  d.settings().SendForm = kSendTiff;
  d.dev().PageEntry = WholePage(16, 8, false).page;
  d.dev().BandTable[0] = WholePage(16, 8, false).bands[0];
  UdgSendPageMemory(d.block());  // Bits not set
  EXPECT_TRUE(d.written().empty());
  d.dev().UserBuffers[UserBufferRaster] = nullptr;
  SendPage(d, InkPage::Noise(16, 8, 50, 1), WholePage(16, 8, false));
  EXPECT_TRUE(d.written().empty());
  UdgSendPageMemory(nullptr);
}

TEST(PageRaster, PagesBeyondTheWorkAreasStayInsideThem) {
  // A custom page far wider than any paper (20000 bytes a row) in every mode,
  // and a landscape page taller than a turned row can hold: the work areas
  // are exactly user buffer 0, so a write past them is caught.
  for (Mode m : {Mode::kNoComp, Mode::kTiff, Mode::kAdaptive, Mode::kViewer}) {
    FakeDevice d;
    Configure(d, Orient::kPortrait, m);
    SendPage(d, InkPage::Noise(160000, 2, 50, 2), WholePage(160000, 2, false));
    std::string error;
    Printed(d.written(), Orient::kPortrait, m, WholePage(160000, 2, false), error);
    EXPECT_TRUE(error.empty()) << Name(m) << ": " << error;
  }
  for (Mode m : {Mode::kTiff, Mode::kAdaptive}) {
    FakeDevice d;
    Configure(d, Orient::kLandscape90, m);
    SendPage(d, InkPage::Noise(8, 70000, 50, 2), WholePage(8, 70000, false));
    const auto s = DecodePrinterStream(d.written());
    ASSERT_TRUE(s.ok()) << s.error;
    for (const auto& row : s.rasters[0].rows) EXPECT_LE(row.size(), 8192u);
  }
}

}  // namespace
