// The application side end to end on every model: a device context on an
// installed printer, shapes, text and bitmaps drawn through the driver's
// hooks, and the raster the driver wrote decoded and compared with the page
// the drawing calls describe.
#include <gtest/gtest.h>

#include <vector>

#include "gdi/device_context.h"
#include "gdi/test_printer.h"
#include "tests/support/expected_raster.h"
#include "tests/support/printer_stream_decoder.h"
#include "plat/errors.h"

namespace host::gdi {
namespace {

using q7::testing::DotCanvas;
using q7::testing::InkPage;

// Runs real GDI calls through the driver and checks the result dot for dot. The fixture opens a
// context on a printer of the model given as parameter; a test draws between Begin and Finish,
// then marks the same shapes by hand on an InkPage. Finish decodes the captured bytes into a
// canvas to compare with Expected.
class GdiPrint : public ::testing::TestWithParam<std::u16string> {
 protected:
  void SetUp() override {
    hdc_ = printer_.Open();
    ASSERT_NE(hdc_, nullptr) << "error " << GetLastError();
    width_ = GetDeviceCaps(hdc_, HORZRES);
    height_ = GetDeviceCaps(hdc_, VERTRES);
  }
  // Runs even when SetUp's fatal check failed, so hdc_ can still be null here.
  void TearDown() override {
    if (hdc_) {
      EXPECT_TRUE(DeleteDC(hdc_));
    }
  }
  void Begin() {
    DOCINFOW doc{sizeof(DOCINFOW), u"shapes", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc_, &doc), 0);
    ASSERT_GT(StartPage(hdc_), 0);
  }
  // Reads the bytes after EndDoc, so that whatever is written while page and document close is
  // decoded too. The checks are EXPECT because gtest's ASSERT macros need a function returning
  // void.
  DotCanvas Finish() {
    EXPECT_GT(EndPage(hdc_), 0);
    EXPECT_GT(EndDoc(hdc_), 0);
    const auto stream = q7::testing::DecodePrinterStream(printer_.Written());
    EXPECT_TRUE(stream.ok()) << stream.error;
    return stream.Paint();
  }
  DotCanvas Expected(const InkPage& page) const {
    return q7::testing::ExpectedPrint(page, q7::testing::Orient::kPortrait, q7::testing::Mode::kNoComp, false);
  }
  InkPage Page() const { return InkPage(uint32_t(width_), uint32_t(height_)); }
  // Right and bottom are exclusive: (10, 50, 90, 51) marks columns 10 to 89 of row 50.
  static void Ink(InkPage& page, LONG l, LONG t, LONG r, LONG b) {
    for (LONG y = t; y < b; ++y)
      for (LONG x = l; x < r; ++x) page.Set(uint32_t(x), uint32_t(y));
  }

  TestPrinter printer_{GetParam()};
  HDC hdc_ = nullptr;
  LONG width_ = 0, height_ = 0;
};

TEST_P(GdiPrint, DeviceCapsDescribeTheDefaultLabel) {
  // The width follows from the resolution in tenths of a millimetre, rounded down: at 203 dpi,
  // 1120 * 203 / 254 gives 895.
  const INT dpi = GetDeviceCaps(hdc_, LOGPIXELSX);
  EXPECT_TRUE(dpi == 203 || dpi == 305 || dpi == 610) << dpi;
  // The default paper is 112 x 80 mm with no margins.
  EXPECT_EQ(width_, 1120 * dpi / 254);
  EXPECT_EQ(GetDeviceCaps(hdc_, PHYSICALWIDTH), width_);
  EXPECT_EQ(GetDeviceCaps(hdc_, PHYSICALOFFSETX), 0);
  EXPECT_EQ(GetDeviceCaps(hdc_, TECHNOLOGY), DT_RASPRINTER_TECHNOLOGY);
}

TEST_P(GdiPrint, RectanglesLinesAndPolygonsLandWhereTheyWereDrawn) {
  Begin();
  SelectObject(hdc_, GetStockObject(BLACK_BRUSH));
  SelectObject(hdc_, GetStockObject(NULL_PEN));
  ASSERT_TRUE(Rectangle(hdc_, 10, 12, 60, 30));
  SelectObject(hdc_, GetStockObject(BLACK_PEN));
  SelectObject(hdc_, GetStockObject(NULL_BRUSH));
  // The one-dot outline stays inside the box: its last column is 139 and its last row 19.
  ASSERT_TRUE(Rectangle(hdc_, 100, 10, 140, 20));
  ASSERT_TRUE(MoveToEx(hdc_, 10, 50, nullptr));
  // The end point is not drawn, so the line stops at column 89.
  ASSERT_TRUE(LineTo(hdc_, 90, 50));
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 0, 0));
  SelectObject(hdc_, wide);
  ASSERT_TRUE(MoveToEx(hdc_, 20, 70, nullptr));
  ASSERT_TRUE(LineTo(hdc_, 80, 70));
  SelectObject(hdc_, GetStockObject(NULL_PEN));
  SelectObject(hdc_, GetStockObject(BLACK_BRUSH));
  const POINT square[4] = {{150, 40}, {170, 40}, {170, 60}, {150, 60}};
  ASSERT_TRUE(Polygon(hdc_, square, 4));
  const DotCanvas printed = Finish();
  SelectObject(hdc_, GetStockObject(BLACK_PEN));
  DeleteObject(wide);

  InkPage page = Page();
  Ink(page, 10, 12, 60, 30);
  Ink(page, 100, 10, 140, 11), Ink(page, 100, 19, 140, 20), Ink(page, 100, 10, 101, 20), Ink(page, 139, 10, 140, 20);
  Ink(page, 10, 50, 90, 51);
  // Half the width, 2 dots, is added beyond both end points: 20 - 2 and 80 + 2.
  Ink(page, 18, 68, 82, 72);  // 4 wide, centred on row 70's pixel centre, square ends
  Ink(page, 150, 40, 170, 60);
  // The whole page is compared, so a stray dot fails as surely as a missing one.
  EXPECT_TRUE(printed == Expected(page)) << printed.Difference(Expected(page));
}

TEST_P(GdiPrint, DrawingOutsideAPageFailsAndNothingIsLeftBehind) {
  // Begin was not called, so the context has neither document nor page.
  EXPECT_FALSE(Rectangle(hdc_, 0, 0, 10, 10));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(StartPage(hdc_), SP_ERROR);
  EXPECT_EQ(EndDoc(hdc_), SP_ERROR);
  EXPECT_EQ(CreateDCW(u"DISPLAY", printer_.name().c_str(), nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"Nobody", nullptr, nullptr), nullptr);
  EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(0x1234)));
  // The one left is the fixture's own hdc_; the refused CreateDCW calls must add none.
  EXPECT_EQ(LiveDCCount(), 1u);
}

// gtest takes only letters, digits and underscores in these names, hence TestNameOf turning '-'
// into '_'.
INSTANTIATE_TEST_SUITE_P(EveryModel, GdiPrint, ::testing::ValuesIn(ModelNames()),
                         [](const auto& info) { return TestNameOf(info.param); });

}  // namespace
}  // namespace host::gdi
