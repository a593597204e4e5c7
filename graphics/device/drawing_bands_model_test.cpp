// Every drawing hook on 1-bit pages, whole page and banded: the same page of
// fills (trivial and clipped), region paints, lines, strokes, path fills,
// text, 1:1 and scaled bitmaps, replayed by the engine through the loaded
// driver into one bitmap or into three bands, prints the same dots; text
// taken as printer commands reaches the page end once either way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/hooked_calls.h"
#include "engine/surface_control.h"
#include "engine/write_control.h"
#include "graphics/core/testing/driver_test_support.h"
#include "tests/support/printer_stream_decoder.h"

namespace {

using host::engine::BrushLook;
using host::engine::FixPoint;
using host::engine::GraphicsDevice;
using host::engine::PathUse;
using q7::testing::DotCanvas;

BrushLook Black() { return BrushLook{}; }
BrushLook White() {
  BrushLook b;
  b.color = 0xFFFFFF;
  return b;
}

// A solid glyph standing on its baseline: the origin lifts it by its full height. Rows are padded
// to whole bytes, so 9 x 40 takes 2 * 40 = 80 bytes.
host::engine::GlyphImage Block(LONG cx, LONG cy) {
  host::engine::GlyphImage g;
  g.size = SIZEL{cx, cy};
  g.origin = POINTL{0, -cy};
  g.rows.assign(size_t((cx + 7) / 8 * cy), 0xFF);
  return g;
}

// A page of every kind of call on a page of w x h pixels, crossing the band edges.
std::vector<std::unique_ptr<host::engine::DrawingCall>> LabelPage(LONG w, LONG h) {
  using namespace host::engine;
  std::vector<std::unique_ptr<DrawingCall>> calls;
  calls.push_back(FillCall({20, 5, 40, h - 5}, Black(), ROP4_PATCOPY, std::nullopt));
  calls.push_back(FillCall({w - 60, 8, w - 10, 30}, Black(), ROP4_PATCOPY, std::nullopt));
  // Both clip rectangles lie inside the fill, so just columns 50 to 79 and 90 to 119 may print.
  calls.push_back(FillCall({40, 50, 130, h - 50}, Black(), ROP4_PATCOPY,
                           PageClip(std::vector<RECTL>{{50, 100, 80, h - 100}, {90, 60, 120, h - 60}})));
  calls.push_back(PaintCall({{140, 40, 160, h / 2 + 7}, {170, h / 3, 200, h - 30}}, Black(), kMixCopyPen, std::nullopt));
  calls.push_back(LineCall({0, 0}, {w - 1, h - 1}, Black(), kMixCopyPen, std::nullopt));
  // Only three pixels sideways over nearly the full height: a band that restarted the line at its
  // own edge would shift the steps and show up in the comparison.
  calls.push_back(LineCall({w / 2, 2}, {w / 2 + 3, h - 3}, Black(), kMixCopyPen, std::nullopt));
  PathSpec zigzag;
  PathFigure z;
  // X alternates between 220 and 260 while Y runs from 10 to h - 10 in five strokes.
  for (LONG i = 0; i < 6; ++i) z.points.push_back(FixPoint(220 + (i % 2) * 40, 10 + i * (h - 20) / 5));
  zigzag.figures = {z};
  zigzag.use = PathUse::Stroke;
  zigzag.pen = Black();
  calls.push_back(PathCall(zigzag, std::nullopt));
  PathSpec triangle;
  triangle.figures = {PathFigure{{FixPoint(300, 10), FixPoint(w - 20, h / 2), FixPoint(320, h - 10)}, true}};
  triangle.use = PathUse::Fill;
  triangle.brush = Black();
  triangle.fillMode = FP_WINDINGMODE;
  calls.push_back(PathCall(triangle, std::nullopt));
  // Lies inside the black triangle, so its white interior has to erase dots already drawn; the
  // order of these two calls matters.
  PathSpec framed;
  framed.figures = {PathFigure{{FixPoint(330, h / 3), FixPoint(400, h / 3), FixPoint(400, h * 2 / 3), FixPoint(330, h * 2 / 3)}, true}};
  framed.use = PathUse::StrokeAndFill;
  framed.pen = Black();
  framed.brush = White();
  calls.push_back(PathCall(framed, std::nullopt));
  TextSpec text;
  text.text = u"abc";
  // Glyph heights are 40, 49 and 58, so the tallest reaches from h / 2 - 38 to the baseline at h /
  // 2 + 20, still inside the opaque rectangle.
  for (LONG i = 0; i < 3; ++i) text.glyphs.push_back({POINTL{420 + i * 12, h / 2 + 20}, Block(9, 40 + 9 * i)});
  text.background = RECTL{418, h / 2 - 40, 460, h / 2 + 24};
  text.opaque = RECTL{418, h / 2 - 40, 460, h / 2 + 24};
  text.fore = Black();
  text.back = White();
  text.bars = {RECTL{418, h / 2 + 21, 460, h / 2 + 23}};
  calls.push_back(TextCall(text, std::nullopt));
  // A checked bitmap 1:1, then scaled three times.
  BitmapSpec bitmap;
  bitmap.format = BMF_1BPP;
  bitmap.width = 32;
  bitmap.height = 96;
  bitmap.stride = 4;
  bitmap.bits.resize(4 * 96);
  // Neighbouring bytes 0x0F and 0xF0 join into runs of eight pixels, and the pattern inverts every
  // eight rows: 8 x 8 checks, shifted by half a check.
  for (LONG y = 0; y < 96; ++y)
    for (LONG x = 0; x < 4; ++x) bitmap.bits[size_t(y * 4 + x)] = ((y / 8 + x) % 2) ? 0xF0 : 0x0F;
  bitmap.source = RECTL{0, 0, 32, 96};
  bitmap.dest = RECTL{480, h / 2 - 48, 512, h / 2 + 48};
  calls.push_back(BitmapCall(bitmap, std::nullopt));
  bitmap.dest = RECTL{520, h / 2 - 144, 616, h / 2 + 144};
  calls.push_back(BitmapCall(bitmap, std::nullopt));
  // Printer commands by text: not drawn, sent at the page end.
  TextSpec position;
  position.text = u"\x02";
  // The glyph's top is 200 - 4 = 196; with X 600 these are the numbers the test looks for as H600
  // and V196.
  position.glyphs = {{POINTL{600, 200}, Block(4, 4)}};
  position.background = RECTL{600, 196, 604, 200};
  position.fore = Black();
  calls.push_back(TextCall(position, std::nullopt));
  // One glyph a character, as the application side lays text out.
  TextSpec code = position;
  // The literal is split because B and 3 are hex digits and would otherwise be read as part of the
  // \x1b escape.
  code.text = u"\x1b" "B3,2";
  code.glyphs.assign(code.text.size(), position.glyphs[0]);
  calls.push_back(TextCall(code, std::nullopt));
  position.text = u"\x03";
  calls.push_back(TextCall(position, std::nullopt));
  return calls;
}

class DrawingBands : public gfxtest::LoadedDriverTest<::testing::TestWithParam<int>> {
 protected:
  bool Landscape() const { return GetParam() != 0; }

  // The page printed on a whole-page surface or on three bands; its bytes.
  std::string Print(bool banded, LONG* bands) {
    std::vector<BYTE> devmode = gfxtest::DriverDevmode(printer_.handle(), printer_.name(), [&](SelfDMode& m) {
      m.PrivDModeArea.SurfaceToPrint = banded ? 1 : 0;
      m.PrivDModeArea.Orientation = Landscape() ? 2 : 1;
      m.CmnDModeArea.dmOrientation = SHORT(Landscape() ? 2 : 1);
      m.PrivDModeArea.LandscapeRotate = GetParam() == 2 ? 1 : 0;
    });
    auto device = GraphicsDevice::Enable(*driver_, printer_.DirectSetup(devmode, 3));
    EXPECT_NE(device, nullptr);
    if (!device) return {};
    const LONG w = LONG(device->GdiInfo().ulHorzRes), h = LONG(device->GdiInfo().ulVertRes);
    const uint64_t pageBytes = uint64_t((std::max(w, h) + 31) / 32 * 4) * uint64_t(std::min(w, h));
    if (banded) host::engine::SetBitmapByteBudget(pageBytes / 3 + pageBytes / 50);
    const bool enabled = device->EnableSurface();
    host::engine::SetBitmapByteBudget(0);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(device->Banding(), banded);
    *bands = gfxtest::BlockOf(*device)->PrivateDevice.BandCount;
    host::engine::ClearWriteLog();
    EXPECT_TRUE(device->StartDoc(u"bands"));
    EXPECT_TRUE(device->StartPage());
    for (auto& call : LabelPage(w, h)) device->Draw(std::move(call));
    EXPECT_TRUE(device->EndPage());
    EXPECT_TRUE(device->EndDoc());
    const auto bytes = host::engine::WrittenBytes();
    return std::string(bytes.begin(), bytes.end());
  }

  host::engine::WriteRecorder recorder_;
};

// Whole and banded output may cut the image differently, so the dots are compared, not the bytes.
DotCanvas Dots(const std::string& s) {
  const auto stream = q7::testing::DecodePrinterStream(std::vector<uint8_t>(s.begin(), s.end()));
  EXPECT_TRUE(stream.ok()) << stream.error;
  return stream.Paint();
}

size_t Occurrences(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST_P(DrawingBands, TheSameDrawingPrintsTheSameDotsWholeAndBanded) {
  LONG wholeBands = 0, bandedBands = 0;
  const std::string whole = Print(false, &wholeBands);
  const std::string banded = Print(true, &bandedBands);
  // The band counts prove that the two runs really took different paths; otherwise equal dots
  // would say nothing about banding.
  EXPECT_EQ(wholeBands, 1);
  EXPECT_EQ(bandedBands, 3);
  const DotCanvas a = Dots(whole), b = Dots(banded);
  // Keeps two nearly blank pages from passing as equal.
  EXPECT_GT(a.Count(), 20000u);
  EXPECT_TRUE(a == b) << b.Difference(a);
  for (const std::string* out : {&whole, &banded}) {
    // Three bands must not repeat the commands, and the whole page must not lose them.
    EXPECT_EQ(Occurrences(*out, "\x1b" "B3,2"), 1u);
    EXPECT_EQ(Occurrences(*out, "\x1bH600\x1bV196"), 1u);
  }
}

// The names match the turn UdgSetBandingFormat picks: LandscapeRotate 0 gives 90, 1 gives 270.
INSTANTIATE_TEST_SUITE_P(Orientations, DrawingBands, ::testing::Values(0, 1, 2), [](const auto& info) {
  return std::string(info.param == 0 ? "Portrait" : info.param == 1 ? "Landscape90" : "Landscape270");
});

}  // namespace
