// Text and printer commands from the application side on every model: real
// glyphs in the driver's default fonts, alignment and extents, bar-code and
// position text and pass-through blocks that reach the page end instead of
// the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gdi/device_context.h"
#include "gdi/test_printer.h"
#include "tests/support/printer_stream_decoder.h"

namespace host::gdi {
namespace {

using q7::testing::DotCanvas;

// No document is open after SetUp: each Print call makes a complete one-page document, so a test
// can print several times and compare the results. Font and alignment set on the device context
// between prints apply to the next one.
class GdiText : public ::testing::TestWithParam<std::u16string> {
 protected:
  void SetUp() override {
    hdc_ = printer_.Open();
    ASSERT_NE(hdc_, nullptr);
    // Keeps the text background from being painted, so that glyphs and underlines are what leaves
    // ink.
    SetBkMode(hdc_, TRANSPARENT);
  }
  void TearDown() override {
    if (hdc_) {
      DeleteDC(hdc_);
    }
  }
  // One page drawn by `draw`; the bytes the driver wrote.
  template <typename F>
  std::string Print(F&& draw) {
    // Drops the bytes of earlier documents, so the result holds this one alone.
    printer_.Clear();
    DOCINFOW doc{sizeof(DOCINFOW), u"text", nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(hdc_, &doc), 0);
    EXPECT_GT(StartPage(hdc_), 0);
    draw();
    EXPECT_GT(EndPage(hdc_), 0);
    EXPECT_GT(EndDoc(hdc_), 0);
    const auto bytes = printer_.Written();
    // Built from the iterator range, so zero bytes in the stream do not cut the string short.
    return std::string(bytes.begin(), bytes.end());
  }
  static DotCanvas Dots(const std::string& bytes) {
    const auto s = q7::testing::DecodePrinterStream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(s.ok()) << s.error;
    return s.Paint();
  }
  // Dots inside and outside a box.
  static std::pair<size_t, size_t> Split(const DotCanvas& c, RECTL box, LONG w, LONG h) {
    // Right and bottom of the box count as outside. The conditional below picks the counter to
    // raise.
    size_t in = 0, out = 0;
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        if (c.Has(x, y)) (x >= box.left && x < box.right && y >= box.top && y < box.bottom ? in : out)++;
    return {in, out};
  }

  TestPrinter printer_{GetParam()};
  HDC hdc_ = nullptr;
};

TEST_P(GdiText, TheDriversDefaultFontsMapToInstalledFonts) {
  DeviceContext* dc = FindDC(hdc_);
  ASSERT_NE(dc->Face(), nullptr);
  // The Japanese face may be reached through a link of the font packages.
  EXPECT_EQ(std::filesystem::canonical(dc->Face()->File()).filename(), "ipag.ttf") << dc->Face()->File();
  const struct {
    INT stock;
    const char* file;
  } rows[] = {{ANSI_VAR_FONT, "DejaVuSans.ttf"}, {ANSI_FIXED_FONT, "DejaVuSansMono.ttf"}};
  // The face is asked for again after each selection, because it follows the selected font. File()
  // is a path, so the name is searched for inside it; with its extension, DejaVuSans.ttf does not
  // match the Mono file.
  for (const auto& r : rows) {
    SelectObject(hdc_, GetStockObject(r.stock));
    ASSERT_NE(dc->Face(), nullptr);
    EXPECT_NE(dc->Face()->File().find(r.file), std::string::npos) << dc->Face()->File();
  }
  // The default font is a 10-point cell at the device's resolution.
  SelectObject(hdc_, GetStockObject(DEVICE_DEFAULT_FONT));
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(hdc_, &tm));
  const INT dpi = GetDeviceCaps(hdc_, LOGPIXELSY);
  // Height less internal leading is the em height. The division rounds up: at 203 dpi, (2030 + 71)
  // / 72 gives 29, where 28.2 would be exact.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, (dpi * 10 + 71) / 72);
  EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
}

TEST_P(GdiText, TextInksOnlyItsBoxAndExtentsAddUp) {
  SIZE a, b, ab;
  ASSERT_TRUE(GetTextExtentPoint32W(hdc_, u"Label", 5, &a));
  ASSERT_TRUE(GetTextExtentPoint32W(hdc_, u" 42", 3, &b));
  ASSERT_TRUE(GetTextExtentPoint32W(hdc_, u"Label 42", 8, &ab));
  // The width of a string is the sum of its parts, so cutting it before the space loses or adds
  // nothing.
  EXPECT_EQ(ab.cx, a.cx + b.cx);
  EXPECT_EQ(ab.cy, a.cy);
  // This reuses b for the narrow-character call, which must measure the same text equally wide.
  ASSERT_TRUE(GetTextExtentPoint32A(hdc_, "Label 42", 8, &b));
  EXPECT_EQ(b.cx, ab.cx);
  const std::string out = Print([&] { EXPECT_TRUE(TextOutW(hdc_, 30, 20, u"Label 42", 8)); });
  // The box is two pixels wider than the extent, to allow for a last glyph that reaches past its
  // advance.
  const auto [in, outside] =
      Split(Dots(out), RECTL{30, 20, 30 + ab.cx + 2, 20 + ab.cy}, GetDeviceCaps(hdc_, HORZRES), GetDeviceCaps(hdc_, VERTRES));
  EXPECT_GT(in, size_t(ab.cx));
  EXPECT_EQ(outside, 0u);
}

// Each alignment gets a reference point moved by just as much as the alignment takes back, so the
// text cell starts at (40, 30) again.
TEST_P(GdiText, AlignmentMovesTheSameInk) {
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32W(hdc_, u"Ship 7", 6, &size));
  TEXTMETRICW tm;
  ASSERT_TRUE(GetTextMetricsW(hdc_, &tm));
  const DotCanvas left = Dots(Print([&] { TextOutW(hdc_, 40, 30, u"Ship 7", 6); }));
  SetTextAlign(hdc_, TA_CENTER | TA_BASELINE);
  const DotCanvas centred = Dots(Print([&] { TextOutW(hdc_, 40 + size.cx / 2, 30 + tm.tmAscent, u"Ship 7", 6); }));
  // The reference is now the bottom right corner of the cell, hence the full width and height
  // added to (40, 30).
  SetTextAlign(hdc_, TA_RIGHT | TA_BOTTOM);
  const DotCanvas right = Dots(Print([&] { TextOutW(hdc_, 40 + size.cx, 30 + tm.tmHeight, u"Ship 7", 6); }));
  // Without this, blank pages would compare as equal and the test would pass.
  EXPECT_GT(left.Count(), 0u);
  // An odd width rounds the centre: allow the centred copy to sit one dot left.
  const DotCanvas shifted = size.cx % 2 ? Dots(Print([&] { TextOutW(hdc_, 41 + size.cx / 2, 30 + tm.tmAscent, u"Ship 7", 6); })) : centred;
  EXPECT_TRUE(centred == left || shifted == left) << centred.Difference(left);
  EXPECT_TRUE(right == left) << right.Difference(left);
}

TEST_P(GdiText, KanjiAndUnderlineDraw) {
  LOGFONTW lf{};
  // A negative height asks for an em height of 40 pixels rather than a cell height.
  lf.lfHeight = -40;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfUnderline = 1;
  std::u16string face = u"ＭＳ ゴシック";
  // The terminator is not copied; it comes from the zeroed structure.
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  SelectObject(hdc_, font);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint32W(hdc_, u"出荷", 2, &size));
  // Two full-width characters at 40 pixels come to about 80; 70 leaves room for rounding and font
  // differences.
  EXPECT_GE(size.cx, 70);
  const DotCanvas dots = Dots(Print([&] { TextOutW(hdc_, 10, 10, u"出荷", 2); }));
  EXPECT_GT(dots.Count(), 200u);
  // The underline runs the text's whole width on one row.
  TEXTMETRICW tm;
  GetTextMetricsW(hdc_, &tm);
  bool underlined = false;
  // The exact row depends on the font, so the rows from the baseline to the bottom of the cell are
  // tried until one is inked from end to end.
  for (LONG y = 10 + tm.tmAscent; y < 10 + tm.tmHeight && !underlined; ++y) {
    LONG run = 0;
    for (LONG x = 10; x < 10 + size.cx; ++x) run += dots.Has(x, y);
    underlined = run == size.cx;
  }
  EXPECT_TRUE(underlined);
  // The font is still selected, so a stock font takes its place before the handle is deleted.
  SelectObject(hdc_, GetStockObject(DEVICE_DEFAULT_FONT));
  DeleteObject(font);
}

TEST_P(GdiText, BarCodeAndPositionTextGoToThePageEndNotThePage) {
  SetTextAlign(hdc_, TA_TOP);
  const std::string out = Print([&] {
    // This call gives the position. The output must carry H64 and V96 from here, not the (0, 0) of
    // the two calls after it.
    EXPECT_TRUE(TextOutW(hdc_, 64, 96, u"\x02", 1));
    // The literal is split because B and 1 are hex digits and would otherwise join the escape. The
    // length is ESC plus 21 characters.
    EXPECT_TRUE(TextOutW(hdc_, 0, 0, u"\x1b" "B1,3,2,1,80,0,1234567", 22));
    EXPECT_TRUE(TextOutW(hdc_, 0, 0, u"\x03", 1));
  });
  EXPECT_EQ(Dots(out).Count(), 0u);
  // The position, the bar code and the closing ESC Z must follow each other with nothing in
  // between.
  EXPECT_NE(out.find("\x1bH64\x1bV96\x1b" "B1,3,2,1,80,0,1234567\x1bZ"), std::string::npos);
}

TEST_P(GdiText, PassThroughBlocksArriveWholeWithTheirCountAndAnEscInFront) {
  const std::string out = Print([&] {
    // The block opens with a 16-bit byte count, low byte first: 5, then the five data bytes.
    const char block[] = "\x05\x00" "Q1TM1";
    // With an input size of 0 the count in the block decides, and the five bytes go out.
    EXPECT_EQ(Escape(hdc_, PASSTHROUGH, 0, block, nullptr), 1);
    // An input size smaller than the block: only what the size covers.
    const char cut[] = "\x04\x00" "XYZW";
    // The size includes the two count bytes, so 4 leaves room for X and Y although the block
    // claims four data bytes.
    EXPECT_EQ(Escape(hdc_, PASSTHROUGH, 4, cut, nullptr), 1);
    INT asked = PASSTHROUGH;
    EXPECT_EQ(Escape(hdc_, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), nullptr), 1);
  });
  // Both blocks arrive in call order, each with its own ESC, directly before the closing ESC Z.
  EXPECT_NE(out.find("\x1bQ1TM1\x1bXY\x1bZ"), std::string::npos);
}

// A text far longer than the page: the pen's travel passes what 32 bits hold
// (40 000 advances of a 1000-dot letter), and only the glyphs near the page
// are drawn, where the short text's glyphs are drawn.
using GdiLongText = GdiText;

TEST_P(GdiLongText, AsLongAsYouLikeItPrintsWhatItsStartShows) {
  LOGFONTW lf{};
  lf.lfHeight = -1000;
  std::copy_n(u"Arial", 5, lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  SelectObject(hdc_, font);
  const std::u16string longText(40000, u'W');
  for (UINT align : {UINT(TA_LEFT), UINT(TA_RIGHT)}) {
    SetTextAlign(hdc_, align);
    SIZE whole, one;
    ASSERT_TRUE(GetTextExtentPoint32W(hdc_, longText.c_str(), INT(longText.size()), &whole));
    ASSERT_TRUE(GetTextExtentPoint32W(hdc_, u"W", 1, &one));
    EXPECT_GT(int64_t(whole.cx), int64_t(one.cx) * 39000);
    // Right-aligned, the text ends at x; the short one stands where the long one's last letters do.
    const INT x = align == TA_RIGHT ? 500 : -200;
    const DotCanvas shortOne = Dots(Print([&] { TextOutW(hdc_, x, 10, u"WWW", 3); }));
    const DotCanvas longOne =
        Dots(Print([&] { EXPECT_TRUE(TextOutW(hdc_, x, 10, longText.c_str(), INT(longText.size()))); }));
    EXPECT_GT(shortOne.Count(), 1000u);
    EXPECT_TRUE(longOne == shortOne) << longOne.Difference(shortOne);
  }
  SetTextAlign(hdc_, TA_TOP);
  SelectObject(hdc_, GetStockObject(DEVICE_DEFAULT_FONT));
  DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(OneModel, GdiLongText, ::testing::Values(ModelNames().front()),
                         [](const auto& info) { return TestNameOf(info.param); });

INSTANTIATE_TEST_SUITE_P(EveryModel, GdiText, ::testing::ValuesIn(ModelNames()),
                         [](const auto& info) { return TestNameOf(info.param); });

}  // namespace
}  // namespace host::gdi
