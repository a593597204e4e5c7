// The viewer stream through the real graphics driver of this build's model:
// a document of three different pages writes the first page only, and the
// next document on the same device writes its own first page again. The
// compressor state stays with the device from page to page, yet every page of
// an adaptive job opens with a first-row record.
#include <gtest/gtest.h>

#include <string>

#include "engine/write_control.h"
#include "graphics/core/testing/driver_test_support.h"
#include "tests/support/expected_raster.h"
#include "tests/support/printer_stream_decoder.h"
#include "tests/support/viewer_stream_decoder.h"

namespace {

using host::engine::GraphicsDevice;
using q7::testing::DotCanvas;
using q7::testing::InkPage;

class ViewerPages : public gfxtest::LoadedDriverTest<> {
 protected:
  std::unique_ptr<GraphicsDevice> Enable(LONG sendForm) {
    std::vector<BYTE> devmode = gfxtest::DriverDevmode(printer_.handle(), printer_.name(), [&](SelfDMode& m) {
      m.PrivDModeArea.SendForm = sendForm;
    });
    auto device = GraphicsDevice::Enable(*driver_, printer_.DirectSetup(devmode, 5));
    if (device && !device->EnableSurface()) device.reset();
    return device;
  }

  // One document of the given pages, each drawn whole as an image.
  std::vector<BYTE> Document(GraphicsDevice& device, const std::vector<InkPage>& pages) {
    host::engine::ClearWriteLog();
    EXPECT_TRUE(device.StartDoc(u"viewer"));
    for (const InkPage& page : pages) {
      EXPECT_TRUE(device.StartPage());
      const LONG stride = LONG((page.width() + 31) / 32 * 4);
      device.Draw(host::engine::Image(0, 0, LONG(page.width()), LONG(page.height()), BMF_1BPP, stride,
                                      page.RenderBand(0, 0, page.width(), page.height(), uint32_t(stride),
                                                      page.height(), false)));
      EXPECT_TRUE(device.EndPage());
    }
    EXPECT_TRUE(device.EndDoc());
    return host::engine::WrittenBytes();
  }

  // The page size the driver made, and label pages of that size.
  std::vector<InkPage> Pages(const GraphicsDevice& device, unsigned count, unsigned seed) {
    const GraphicsPdev* block = gfxtest::BlockOf(device);
    const auto w = uint32_t(block->PrivateDevice.PageEntry.ValidWidth);
    const auto h = uint32_t(block->PrivateDevice.PageEntry.ValidHeight);
    std::vector<InkPage> pages;
    for (unsigned i = 0; i < count; ++i) pages.push_back(InkPage::Label(w, h, seed + i));
    return pages;
  }

  static DotCanvas Shown(const q7::testing::ViewerImage& image) {
    DotCanvas canvas;
    for (size_t r = 0; r < image.rows.size(); ++r) canvas.PaintRow(0, long(r), image.rows[r]);
    return canvas;
  }

  host::engine::WriteRecorder recorder_;
};

DotCanvas Painted(const InkPage& page) {
  DotCanvas canvas;
  page.PaintInto(canvas, 0, 0);
  return canvas;
}

TEST_F(ViewerPages, OnlyTheFirstPageOfEachDocument) {
  auto device = Enable(3);
  ASSERT_NE(device, nullptr);
  const std::vector<InkPage> first = Pages(*device, 3, 21);
  auto v = q7::testing::DecodeViewerStreams(Document(*device, first));
  ASSERT_TRUE(v.ok()) << v.error;
  ASSERT_EQ(v.images.size(), 1u);
  EXPECT_EQ(v.images[0].rows.size(), v.images[0].height);
  DotCanvas shown = Shown(v.images[0]);
  EXPECT_TRUE(shown == Painted(first[0])) << shown.Difference(Painted(first[0]));

  const std::vector<InkPage> second = Pages(*device, 2, 40);
  v = q7::testing::DecodeViewerStreams(Document(*device, second));
  ASSERT_TRUE(v.ok()) << v.error;
  ASSERT_EQ(v.images.size(), 1u) << "the next document shows its own first page";
  shown = Shown(v.images[0]);
  EXPECT_TRUE(shown == Painted(second[0])) << shown.Difference(Painted(second[0]));
}

TEST_F(ViewerPages, EveryAdaptivePageOpensWithAFirstRowRecord) {
  auto device = Enable(2);
  ASSERT_NE(device, nullptr);
  // The same page twice: the second would repeat the first page's last row.
  std::vector<InkPage> pages = Pages(*device, 1, 7);
  pages.push_back(pages[0]);
  const auto a = q7::testing::DecodePrinterStream(Document(*device, pages));
  ASSERT_TRUE(a.ok()) << a.error;
  ASSERT_EQ(a.rasters.size(), 2u);
  for (const auto& raster : a.rasters) {
    ASSERT_FALSE(raster.transfers.empty());
    const int method = raster.transfers.front().records.front().method;
    EXPECT_TRUE(method == 0 || method == 2 || method == 4) << "a page opens with record method " << method;
  }
  DotCanvas second;
  for (size_t r = 0; r < a.rasters[1].rows.size(); ++r) second.PaintRow(0, long(r), a.rasters[1].rows[r]);
  EXPECT_TRUE(second == Painted(pages[1])) << second.Difference(Painted(pages[1]));
}

}  // namespace
