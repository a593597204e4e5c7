// Bitmaps, regions and brushes from the application side on every model:
// device-independent bitmaps 1:1 and scaled (mirrored, bottom-up, with
// colour tables, greys halftoned), clip regions with holes, region fills
// and hatched brushes, decoded from what the driver wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi/test_printer.h"
#include "tests/support/expected_raster.h"
#include "tests/support/printer_stream_decoder.h"

namespace host::gdi {
namespace {

using q7::testing::DotCanvas;
using q7::testing::InkPage;

// A 1-bit bitmap with its two-colour table.
struct MonoDib {
  BITMAPINFOHEADER header{};
  RGBQUAD colors[2]{};
  std::vector<BYTE> bits;
  // Pass h as a positive row count: the sign in biHeight is set here from bottomUp. Rows are
  // padded to 32 bits, so a 16 x 8 bitmap takes 4 bytes a row and 32 in all. Bits start at 0,
  // which makes the whole picture colour zero until Set is called.
  MonoDib(LONG w, LONG h, bool bottomUp, RGBQUAD zero, RGBQUAD one) {
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = bottomUp ? h : -h;
    header.biPlanes = 1;
    header.biBitCount = 1;
    colors[0] = zero;
    colors[1] = one;
    bits.assign(size_t((w + 31) / 32 * 4 * h), 0);
  }
  LONG Stride() const { return (header.biWidth + 31) / 32 * 4; }
  LONG Height() const { return header.biHeight < 0 ? -header.biHeight : header.biHeight; }
  // Sets pixel (x, y) counted from the top row to colour index 1.
  void Set(LONG x, LONG y) {
    // A bottom-up bitmap stores its last row first: with 8 rows, y = 0 goes to stored row 7.
    const LONG row = header.biHeight > 0 ? Height() - 1 - y : y;
    // The leftmost pixel is the highest bit of its byte, so x = 10 sets 0x20 in byte 1 of the row.
    bits[size_t(row * Stride() + x / 8)] |= BYTE(0x80 >> (x % 8));
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&header); }
};
// Info() casts the header to a BITMAPINFO, whose colour table follows the header directly, so
// padding or a new field between the two would break the cast.
static_assert(offsetof(MonoDib, colors) == sizeof(BITMAPINFOHEADER));

constexpr RGBQUAD kBlack{0, 0, 0, 0};
constexpr RGBQUAD kWhite{255, 255, 255, 0};

// SetUp leaves a document and a page open, so a test draws at once, calls Finish one time and
// compares the result with an InkPage run through Expected. The device context outlives Finish,
// which lets Page() still read its size afterwards.
class GdiBitmaps : public ::testing::TestWithParam<std::u16string> {
 protected:
  void SetUp() override {
    hdc_ = printer_.Open();
    ASSERT_NE(hdc_, nullptr);
    DOCINFOW doc{sizeof(DOCINFOW), u"bitmaps", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(hdc_, &doc), 0);
    ASSERT_GT(StartPage(hdc_), 0);
  }
  void TearDown() override { DeleteDC(hdc_); }
  // Closes the page before the document, then decodes the written bytes back into dots. The checks
  // are EXPECT because ASSERT cannot be used in a function that returns a value.
  DotCanvas Finish() {
    EXPECT_GT(EndPage(hdc_), 0);
    EXPECT_GT(EndDoc(hdc_), 0);
    const auto s = q7::testing::DecodePrinterStream(printer_.Written());
    EXPECT_TRUE(s.ok()) << s.error;
    return s.Paint();
  }
  InkPage Page() const {
    return InkPage(uint32_t(GetDeviceCaps(hdc_, HORZRES)), uint32_t(GetDeviceCaps(hdc_, VERTRES)));
  }
  // The ideal page takes the same route to a canvas as the print, so the two can be compared dot
  // by dot.
  static DotCanvas Expected(const InkPage& page) {
    return q7::testing::ExpectedPrint(page, q7::testing::Orient::kPortrait, q7::testing::Mode::kNoComp, false);
  }
  // Right and bottom are excluded: (20, 10, 23, 18) inks 3 x 8 = 24 dots.
  static void Ink(InkPage& page, LONG l, LONG t, LONG r, LONG b) {
    for (LONG y = t; y < b; ++y)
      for (LONG x = l; x < r; ++x) page.Set(uint32_t(x), uint32_t(y));
  }

  TestPrinter printer_{GetParam()};
  HDC hdc_ = nullptr;
};

TEST_P(GdiBitmaps, OneToOneAndScaledBitmapsLandAsDrawn) {
  // An L of ink (index 0 black) on white, bottom-up, 16 x 8.
  MonoDib dib(16, 8, true, kBlack, kWhite);
  // Set chooses index 1, white here, so the ink is what stays unset: columns 0 to 2 and the rows 6
  // and 7 from the top.
  for (LONG y = 0; y < 8; ++y)
    for (LONG x = 0; x < 16; ++x)
      if (!(x < 3 || y >= 6)) dib.Set(x, y);
  ASSERT_EQ(SetDIBitsToDevice(hdc_, 20, 10, 16, 8, 0, 0, 0, 8, dib.bits.data(), dib.Info(), DIB_RGB_COLORS), 8);
  // Doubling turns the 3-column stem into 6 columns and the 2-row foot into 4 rows. The result
  // counts source scan lines, so it is 8 and not 16.
  ASSERT_EQ(StretchDIBits(hdc_, 60, 10, 32, 16, 0, 0, 16, 8, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 8);
  // Mirrored left to right by a negative width.
  ASSERT_EQ(StretchDIBits(hdc_, 131, 40, -16, 8, 0, 0, 16, 8, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY),
            8);
  const DotCanvas printed = Finish();
  InkPage page = Page();
  Ink(page, 20, 10, 23, 18), Ink(page, 20, 16, 36, 18);
  Ink(page, 60, 10, 66, 26), Ink(page, 60, 22, 92, 26);
  // The mirrored copy ends before column 131 and covers 115 to 130, with the stem now at its right
  // edge.
  Ink(page, 128, 40, 131, 48), Ink(page, 115, 46, 131, 48);
  EXPECT_TRUE(printed == Expected(page)) << printed.Difference(Expected(page));
}

TEST_P(GdiBitmaps, AGreyBitmapIsHalftonedAndBlackAndWhiteStayExact) {
  struct {
    BITMAPINFOHEADER h{};
    RGBQUAD table[256];
  } info;
  info.h.biSize = sizeof info.h;
  info.h.biWidth = 48;
  // The negative height makes row 0 the top one. A width of 48 bytes is already a multiple of 4,
  // so y * 48 + x needs no padding.
  info.h.biHeight = -16;
  info.h.biPlanes = 1;
  info.h.biBitCount = 8;
  // Index i is grey level i, so the pixel bytes below can be read as brightness.
  for (int i = 0; i < 256; ++i) info.table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
  std::vector<BYTE> bits(48 * 16);
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 48; ++x) bits[size_t(y * 48 + x)] = x < 16 ? 0 : x < 32 ? 128 : 255;
  ASSERT_EQ(SetDIBitsToDevice(hdc_, 0, 0, 48, 16, 0, 0, 0, 16, bits.data(),
                              reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS),
            16);
  const DotCanvas printed = Finish();
  size_t black = 0, grey = 0, white = 0;
  // The conditional picks which counter grows. Each band is 16 x 16, so a solid one counts 256.
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 48; ++x) (x < 16 ? black : x < 32 ? grey : white) += printed.Has(x, y);
  EXPECT_EQ(black, 256u);
  EXPECT_EQ(white, 0u);
  // Mid grey prints through the device's dither: some ink, not a solid fill.
  EXPECT_GT(grey, 16u);
  EXPECT_LT(grey, 240u);
}

TEST_P(GdiBitmaps, ClipRegionsWithAHoleAndRegionFills) {
  HRGN outer = CreateRectRgn(10, 10, 50, 40);
  HRGN hole = CreateRectRgn(20, 20, 30, 30);
  // The result replaces outer, which is also the first source. Taking the hole out leaves a ring
  // that no single rectangle can describe, hence COMPLEXREGION.
  ASSERT_EQ(CombineRgn(outer, outer, hole, RGN_DIFF), COMPLEXREGION);
  ASSERT_EQ(SelectClipRgn(hdc_, outer), COMPLEXREGION);
  SelectObject(hdc_, GetStockObject(BLACK_BRUSH));
  SelectObject(hdc_, GetStockObject(NULL_PEN));
  // Larger than the clip region on every side, so the edges and the hole of the ink come from the
  // clip alone.
  ASSERT_TRUE(Rectangle(hdc_, 0, 0, 100, 100));
  // A null region lifts the clip. Without this the fills below, which start at x = 60, would be
  // cut away by a region that ends at 50.
  ASSERT_EQ(SelectClipRgn(hdc_, nullptr), SIMPLEREGION);
  HRGN pair = CreateRectRgn(60, 10, 70, 20);
  HRGN second = CreateRectRgn(80, 10, 90, 20);
  ASSERT_EQ(CombineRgn(pair, pair, second, RGN_OR), COMPLEXREGION);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  ASSERT_TRUE(FillRgn(hdc_, pair, black));
  RECT bar{100, 10, 120, 12};
  ASSERT_EQ(FillRect(hdc_, &bar, black), 1);
  const DotCanvas printed = Finish();
  // DeleteObject fails for a handle that is no longer in the table, so this also shows that
  // clipping and filling did not use the objects up.
  for (HGDIOBJ o : {outer, hole, pair, second, black}) EXPECT_TRUE(DeleteObject(o));
  InkPage expected = Page();
  // The ring is 40 x 30 less the 10 x 10 hole, 1100 dots.
  for (LONG y = 10; y < 40; ++y)
    for (LONG x = 10; x < 50; ++x)
      if (!(x >= 20 && x < 30 && y >= 20 && y < 30)) expected.Set(uint32_t(x), uint32_t(y));
  Ink(expected, 60, 10, 70, 20), Ink(expected, 80, 10, 90, 20), Ink(expected, 100, 10, 120, 12);
  EXPECT_TRUE(printed == Expected(expected)) << printed.Difference(Expected(expected));
}

// A region from many rectangles at once, and the bound on a region's size
// that a caller meets as a failed call rather than a process that grows.
TEST(GdiRegions, ManyRectanglesMakeOneRegionAndTooManyFailCleanly) {
  auto make = [](const std::vector<RECT>& rects, DWORD count = 0) {
    std::vector<char> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
    const RGNDATAHEADER h{sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(rects.size()), 0, RECT{}};
    std::memcpy(data.data(), &h, sizeof h);
    if (!rects.empty()) std::memcpy(data.data() + sizeof h, rects.data(), rects.size() * sizeof(RECT));
    return ExtCreateRegion(nullptr, count ? count : DWORD(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
  };
  HRGN overlapping = make({{0, 0, 10, 10}, {5, 5, 20, 20}, {20, 20, 10, 10}});
  ASSERT_NE(overlapping, nullptr);
  HRGN square = CreateRectRgn(0, 0, 20, 20);
  // The three cover the square but for two corners of 10 x 10 less their 5 x 5 overlap.
  EXPECT_EQ(CombineRgn(square, square, overlapping, RGN_DIFF), COMPLEXREGION);
  HRGN copy = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(CombineRgn(copy, square, nullptr, RGN_COPY), COMPLEXREGION);
  // Rectangles beyond the bytes given are not read.
  EXPECT_EQ(make({{0, 0, 1, 1}, {2, 2, 3, 3}}, sizeof(RGNDATAHEADER) + sizeof(RECT) + 8), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

  // Crossing 600 teeth with 600 bars is 360 000 rectangles, more than a region holds.
  std::vector<RECT> teeth, bars;
  for (LONG i = 0; i < 600; ++i) {
    teeth.push_back(RECT{2 * i, 0, 2 * i + 1, 1200});
    bars.push_back(RECT{0, 2 * i, 1200, 2 * i + 1});
  }
  HRGN comb = make(teeth), grid = make(bars);
  ASSERT_NE(comb, nullptr);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(CombineRgn(comb, comb, grid, RGN_AND), ERROR_REGION);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
  // The failed call left its destination as it was: the 600 teeth.
  HRGN again = make(teeth);
  EXPECT_EQ(CombineRgn(again, again, comb, RGN_XOR), NULLREGION);
  for (HGDIOBJ o : {overlapping, square, copy, comb, grid, again}) EXPECT_TRUE(DeleteObject(o));
}

TEST_P(GdiBitmaps, HatchedBrushesAndPatternOperations) {
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
  SelectObject(hdc_, hatch);
  ASSERT_TRUE(PatBlt(hdc_, 0, 0, 16, 16, PATCOPY));
  SelectObject(hdc_, GetStockObject(BLACK_BRUSH));
  ASSERT_TRUE(PatBlt(hdc_, 40, 0, 8, 8, PATCOPY));
  // Inverting takes the white brush: its index bits are set.
  SelectObject(hdc_, GetStockObject(WHITE_BRUSH));
  ASSERT_TRUE(PatBlt(hdc_, 44, 4, 8, 8, PATINVERT));
  // The white brush is still selected, yet this square must come out black: BLACKNESS takes no
  // brush.
  ASSERT_TRUE(PatBlt(hdc_, 60, 0, 4, 4, BLACKNESS));
  const DotCanvas printed = Finish();
  SelectObject(hdc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(hatch);
  InkPage page = Page();
  // The cross inks column 4 and row 4 of each 8 x 8 tile, counted from the page origin, so here x
  // and y of 4 and 12.
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 16; ++x)
      if (x % 8 == 4 || y % 8 == 4) page.Set(uint32_t(x), uint32_t(y));
  for (LONG y = 0; y < 12; ++y)
    for (LONG x = 40; x < 52; ++x) {
      // The inversion acts as an exclusive or: the 4 x 4 overlap of the two squares turns white
      // again and 48 dots of each remain.
      const bool first = x < 48 && y < 8, second = x >= 44 && y >= 4;
      if (first != second) page.Set(uint32_t(x), uint32_t(y));
    }
  Ink(page, 60, 0, 64, 4);
  EXPECT_TRUE(printed == Expected(page)) << printed.Difference(Expected(page));
}

INSTANTIATE_TEST_SUITE_P(EveryModel, GdiBitmaps, ::testing::ValuesIn(ModelNames()),
                         [](const auto& info) { return TestNameOf(info.param); });

}  // namespace
}  // namespace host::gdi
