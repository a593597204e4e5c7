// Text output on real 1- and 8-bit bitmaps: glyphs drawn by the driver
// through the grey's tile, the opaque rectangle and bars, the cases handed
// whole to the engine, band and surface edges, clip regions, text taken as
// printer commands, and what text adds to the draw-area records.
#include <gtest/gtest.h>

#include <vector>

#include "engine/clip_region.h"
#include "engine/draw_call_log.h"
#include "engine/glyph_string.h"
#include "graphics/core/testing/hook_bench.h"
#include "graphics/core/text_output.h"
#include "plat/engine_drawing.h"

namespace {

using gfxtest::HookBench;
using host::engine::ClipRegion;
using host::engine::DrawCallRecorder;
using host::engine::GlyphImage;
using host::engine::GlyphString;
using host::engine::PlacedGlyph;

// A filled glyph of cx x cy pixels hanging above its reference point.
GlyphImage Block(LONG cx, LONG cy) {
  GlyphImage g;
  g.size = SIZEL{cx, cy};
  // The top edge lies cy above the reference point: a block 4 high placed at y = 8 covers rows 4
  // to 7.
  g.origin = POINTL{0, -cy};
  // The padding bits right of cx are set too, so a driver that read past the glyph's width would
  // leave visible marks.
  g.rows.assign(size_t((cx + 7) / 8 * cy), 0xFF);
  return g;
}

// An 'L' of 3 x 3: the left column and the bottom row.
GlyphImage Ell() {
  GlyphImage g;
  g.size = SIZEL{3, 3};
  g.origin = POINTL{0, -3};
  // Bits are read from the left: 0x80 is one pixel and 0xE0 is three, which makes 5 pixels in all.
  g.rows = {0x80, 0x80, 0xE0};
  return g;
}

// Both brushes live until DrvTextOut has returned. The font and the pattern origin are passed as
// null.
BOOL Text(HookBench& b, GlyphString& s, CLIPOBJ* pco, ULONG fore, RECTL* opaque = nullptr, ULONG back = 0xFFFFFF,
          RECTL* extra = nullptr, MIX mix = kMixCopyPen) {
  auto f = b.Brush(fore);
  auto o = b.Brush(back);
  return DrvTextOut(b.surface(), s.Object(), nullptr, pco, extra, opaque, f->Object(), o->Object(), nullptr, mix);
}

// The page starts black, so white in the picture proves that the opaque rectangle was painted. It
// ends at x = 6, which leaves columns 6 and 7 black.
TEST(DrvTextOut, BlackTextOnAWhiteOpaqueRectangleWithAnUnderline) {
  HookBench bench(8, 5);
  for (LONG y = 0; y < 5; ++y)
    for (LONG x = 0; x < 8; ++x) bench.bitmap().Set(x, y, 0);
  // Reference point (1, 3) puts the 3 x 3 glyph in rows 0 to 2 and columns 1 to 3.
  GlyphString s(u"L", {{{1, 3}, Ell()}}, RECTL{0, 0, 6, 5});
  RECTL opaque{0, 0, 6, 5};
  // The second rectangle, four zeros, ends the list. The first is the bar in row 4, columns 0 to
  // 4.
  RECTL extra[2] = {{0, 4, 5, 5}, {0, 0, 0, 0}};
  DrawCallRecorder engine;
  ASSERT_TRUE(Text(bench, s, nullptr, 0, &opaque, 0xFFFFFF, extra));
  // An empty log shows that the driver drew rectangle, glyph and bar without the engine.
  EXPECT_TRUE(engine.Calls().empty());
  EXPECT_EQ(bench.bitmap().Picture(),
            ".#....##\n"
            ".#....##\n"
            ".###..##\n"
            "......##\n"
            "#####.##\n");
}

TEST(DrvTextOut, AMiddleGreyFillsTheGlyphWithItsTileAndLeavesTheBackground) {
  HookBench bench(16, 16);
  GlyphString s(u"x", {{{0, 16}, Block(16, 16)}}, RECTL{0, 0, 16, 16});
  // This pixel starts black while the rest is white, so the glyph is laid over both values and
  // each must end as the tile says.
  bench.bitmap().Set(0, 0, 0);
  ASSERT_TRUE(Text(bench, s, nullptr, 0x808080));
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 16; ++x) EXPECT_EQ(bench.bitmap().At(x, y), bench.TilePixel(128, x, y)) << x << "," << y;
}

TEST(DrvTextOut, CasesTheDriverLeavesWhollyToTheEngine) {
  struct Case {
    const char* name;
    bool missingBitmap;
    MIX mix;
    bool hatchFore;
  };
  // The inverting mix sets the same operation for foreground and background, one in each byte.
  for (const Case& c : {Case{"InvertingMix", false, R2_NOT | R2_NOT << 8, false},
                        Case{"GlyphWithoutBitmap", true, kMixCopyPen, false},
                        Case{"ForegroundOfUnknownGrey", false, kMixCopyPen, true}}) {
    HookBench bench(8, 4);
    GlyphImage none;
    none.hasBitmap = false;
    // The first glyph has its bitmap even when the second lacks one. A driver that drew while
    // checking would have painted it before giving up.
    std::vector<PlacedGlyph> glyphs = {{{0, 3}, Block(2, 2)}, {{4, 3}, c.missingBitmap ? none : Block(2, 2)}};
    GlyphString s(u"ab", glyphs, RECTL{0, 0, 8, 4});
    // A cross hatch has no single grey, so the foreground cannot be resolved to a tile.
    auto fore = c.hatchFore ? host::engine::DrawBrush::Hatch(host::engine::HS_CROSS, 0, 0, bench.surface(),
                                                             DrvRealizeBrush)
                            : bench.Brush(0);
    DrawCallRecorder engine;
    // The null opaque brush is allowed because there is no opaque rectangle.
    ASSERT_TRUE(DrvTextOut(bench.surface(), s.Object(), nullptr, nullptr, nullptr, nullptr, fore->Object(), nullptr,
                           nullptr, c.mix))
        << c.name;
    ASSERT_EQ(engine.Calls().size(), 1u) << c.name;
    EXPECT_EQ(engine.Calls()[0].routine, "EngTextOut") << c.name;
    // The engine drew the string; the driver drew nothing of it before.
    EXPECT_GT(bench.bitmap().Count(0), 0) << c.name;
  }
}

TEST(DrvTextOut, GlyphsAreCutAtTheBandAndTheSurfaceEdges) {
  HookBench bench(16, 8);
  // The band is smaller than the 16 x 8 surface, so its limits are the ones that cut on the right
  // and at the bottom.
  bench.band().ValidWidth = 10;
  bench.band().ValidHeight = 6;
  // The first block covers x 8..13 and y 4..7 and is cut to x 8..9 and y 4..5. The second starts
  // at (-2, -2), and only columns 0 and 1 of row 0 remain.
  std::vector<PlacedGlyph> glyphs = {{{8, 8}, Block(6, 4)}, {{-2, 1}, Block(4, 3)}};
  GlyphString s(u"ab", glyphs, RECTL{-2, -2, 14, 8});
  ASSERT_TRUE(Text(bench, s, nullptr, 0));
  EXPECT_EQ(bench.bitmap().Picture(),
            "##..............\n"
            "................\n"
            "................\n"
            "................\n"
            "........##......\n"
            "........##......\n"
            "................\n"
            "................\n");
}

TEST(DrvTextOut, GlyphPixelsInAnyRectangleOfAComplexClipAreDrawn) {
  HookBench bench(8, 2);
  // The gap from column 2 to 4 lies inside the clip's bounds, so a test against the bounds alone
  // would fill it.
  const std::vector<RECTL> rects = {{0, 0, 2, 2}, {5, 0, 7, 2}};
  ClipRegion clip(rects);
  GlyphString s(u"-", {{{0, 2}, Block(8, 2)}}, RECTL{0, 0, 8, 2});
  ASSERT_TRUE(Text(bench, s, clip.Object(), 0));
  EXPECT_EQ(bench.bitmap().Picture(), "##...##.\n##...##.\n");
}

TEST(DrvTextOut, EnumeratedGlyphsDrawTheSameAsGivenPositions) {
  std::vector<PlacedGlyph> glyphs;
  for (LONG i = 0; i < 5; ++i) glyphs.push_back({{i * 3, 3}, Ell()});
  HookBench given(16, 4), enumerated(16, 4);
  GlyphString a(u"LLLLL", glyphs, RECTL{0, 0, 15, 3});
  // Without positions of its own, this string is handed out two glyphs at a time: five glyphs come
  // as 2, 2 and 1.
  GlyphString b(u"LLLLL", glyphs, RECTL{0, 0, 15, 3}, 2, false);
  ASSERT_TRUE(Text(given, a, nullptr, 0));
  ASSERT_TRUE(Text(enumerated, b, nullptr, 0));
  EXPECT_EQ(enumerated.bitmap().Picture(), given.bitmap().Picture());
  // Five glyphs of 5 pixels, placed 3 apart so that none overlap. The count also rules out two
  // equally empty pictures.
  EXPECT_EQ(given.bitmap().Count(0), 5 * 5);
}

TEST(DrvTextOut, TextTakenAsPrinterCommandsIsNotDrawnNorRecorded) {
  // The literal is split because B and 1 are hexadecimal digits and would otherwise be read as
  // part of the \x1b escape.
  for (std::u16string text : {std::u16string(u"\x1b" "B1"), std::u16string(u"\x02" "x")}) {
    // Recording is switched on here, so the unset box below means that the text was taken before
    // the recording step.
    HookBench bench(8, 4, kPixel1Bit, HookBench::kModelFlags | kPdfDrawAreaBox);
    GlyphString s(text, {{{0, 3}, Block(3, 3)}}, RECTL{0, 0, 3, 3});
    ClipRegion clip(RECTL{0, 0, 3, 3});
    DrawCallRecorder engine;
    ASSERT_TRUE(Text(bench, s, clip.Object(), 0));
    EXPECT_EQ(bench.bitmap().Count(0), 0);
    EXPECT_TRUE(engine.Calls().empty());
    EXPECT_FALSE(bench.block()->PrivateDevice.DrawAreaBoxSet);
    EXPECT_GT(bench.priv().PassThroughCount, 0);
  }
}

// A surface whose block is no longer this driver's: its settings must not
// change nor its buffer fill, whatever the text says; the engine draws it.
TEST(DrvTextOut, AForeignDeviceIsDrawnByTheEngineWithoutTakingItsText) {
  struct Case {
    const char* name;
    std::u16string text;
    LONG modeBefore;
  };
  // The last two cases start in bar-code mode, where the hook could otherwise act on plain text or
  // leave the mode.
  for (const Case& c : {Case{"BarCodeStart", u"\x1b" "B1", 0}, Case{"Position", u"\x02" "x", 0},
                        Case{"TextInBarCodeMode", u"ABC", 1}, Case{"BarCodeEnd", u"\x03", 1}}) {
    HookBench bench(8, 4);
    // One wrong signature is enough for the device check to fail; the rest of the block stays
    // usable, so an unwanted change would show up below.
    bench.block()->Signature = 0;
    bench.tail().BarcodeMode = c.modeBefore;
    GlyphString s(c.text, {{{0, 3}, Block(3, 3)}}, RECTL{0, 0, 3, 3});
    ClipRegion clip(RECTL{0, 0, 3, 3});
    DrawCallRecorder engine;
    // The answer is ignored, as it is the engine's own; what counts is who was called and what
    // stayed unchanged.
    Text(bench, s, clip.Object(), 0);
    const auto calls = engine.Calls();
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(calls[0].routine, "EngTextOut") << c.name;
    EXPECT_EQ(bench.tail().BarcodeMode, c.modeBefore) << c.name;
    EXPECT_EQ(bench.tail().BarcodeSent, 0) << c.name;
    EXPECT_EQ(bench.priv().PassThroughCount, 0) << c.name;
    EXPECT_EQ(bench.priv().PassThroughPending, 0) << c.name;
  }
}

TEST(DrvTextOut, PositionTextWithoutAClipObjectUsesTheTextsOwnPlace) {
  HookBench bench(64, 64);
  std::u16string stx = u"\x02";
  // The background's top is 34 while the glyph's own top is 40 - 3 = 37, so the expected V34 shows
  // which of the two was used.
  GlyphString s(stx, {{{12, 40}, Block(3, 3)}}, RECTL{12, 34, 15, 40});
  ASSERT_TRUE(Text(bench, s, nullptr, 0));
  // PassThroughCount limits the string to the bytes added; the buffer itself is far larger.
  const std::string added(reinterpret_cast<const char*>(bench.passThrough()), size_t(bench.priv().PassThroughCount));
  EXPECT_EQ(added, "\x1bH12\x1bV34");
}

TEST(DrvTextOut, ABandNotRenderedRecordsTheAreaButDrawsNothing) {
  HookBench bench(8, 4, kPixel1Bit, HookBench::kModelFlags | kPdfDrawAreaBox);
  // Without kBandRender, DrvTextOut answers TRUE before it reaches any drawing.
  bench.band().BandFlags = 0;
  GlyphString s(u"a", {{{0, 3}, Block(3, 3)}}, RECTL{0, 0, 3, 3});
  ClipRegion clip(RECTL{0, 0, 3, 3});
  ASSERT_TRUE(Text(bench, s, clip.Object(), 0));
  EXPECT_EQ(bench.bitmap().Count(0), 0);
  // Recording itself ignores bands that are not rendered.
  bench.band().BandFlags = kBandRender;
  // The same text in a rendered band sets the box, so the flags and the clip were suitable for
  // recording.
  ASSERT_TRUE(Text(bench, s, clip.Object(), 0));
  EXPECT_TRUE(bench.block()->PrivateDevice.DrawAreaBoxSet);
}

TEST(DrvTextOut, EightBitPagesGetGreyBrushesFromTheEngine) {
  HookBench bench(8, 4, kPixel8Bit);
  GlyphString s(u"a", {{{0, 3}, Block(2, 2)}}, RECTL{0, 0, 2, 3});
  DrawCallRecorder engine;
  // The low byte of a colour is red, so this is pure red; 79 is the grey the driver finds for it.
  ASSERT_TRUE(Text(bench, s, nullptr, 0x0000FF));
  ASSERT_EQ(engine.Calls().size(), 1u);
  EXPECT_EQ(engine.Calls()[0].brushSolid, 79u);
  // The 2 x 2 glyph covers columns 0 and 1 of rows 1 and 2, so (1, 2) is its lower right pixel.
  EXPECT_EQ(bench.bitmap().At(1, 2), 79u);
}

TEST(DrvGetGlyphMode, AsksForGlyphBitsForEveryFont) {
  FONTOBJ font{};
  EXPECT_EQ(DrvGetGlyphMode(nullptr, &font), FO_GLYPHBITS);
  // Passes with no font at all, so the answer cannot depend on one.
  EXPECT_EQ(DrvGetGlyphMode(nullptr, nullptr), FO_GLYPHBITS);
}

// Copies the entries in use, so a later recording does not alter what a test already holds.
std::vector<RECTL> Recorded(HookBench& b) {
  const DrawAreaRectList& l = b.block()->PrivateDevice.DrawAreaRectList;
  return std::vector<RECTL>(l.Rects, l.Rects + l.Count);
}

// Gives the block a rectangle list with room for 64 entries and selects per-glyph recording.
class TextDrawArea : public ::testing::Test {
 protected:
  void SetUp() override {
    list_.assign(64, RECTL{});
    // The block keeps a pointer into list_, so the vector must not be resized while a test runs.
    bench_.block()->PrivateDevice.DrawAreaRectList = DrawAreaRectList{list_.data(), 0, 64};
  }
  HookBench bench_{200, 40, kPixel1Bit, kPdfDirectFills | kPdfDrawAreaRectsLarge};
  std::vector<RECTL> list_;
};

TEST_F(TextDrawArea, PerGlyphRectanglesWithPositionsAndBlankGlyphsSkipped) {
  // One pixel each way is the size that counts as blank, even though its bit is set.
  GlyphImage blank = Block(1, 1);
  std::vector<PlacedGlyph> glyphs = {{{10, 20}, Block(3, 5)}, {{50, 20}, blank}, {{100, 20}, Block(2, 2)}};
  GlyphString s(u"a b", glyphs, RECTL{0, 0, 200, 40});
  // The clip covers the whole surface, so the small rectangles below cannot have come from it.
  ClipRegion clip(RECTL{0, 0, 200, 40});
  ASSERT_TRUE(GetDrawArea(bench_.surface(), s.Object(), nullptr, clip.Object()));
  const auto r = Recorded(bench_);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].left, 10);
  // 20 - 5 = 15: the recorded top is the reference point plus the glyph's origin.
  EXPECT_EQ(r[0].top, 15);
  EXPECT_EQ(r[0].right, 13);
  EXPECT_EQ(r[1].left, 100);
}

TEST_F(TextDrawArea, EnumerationRecordsTheClipOncePerBatchAndFailsOnAMissingBitmap) {
  std::vector<PlacedGlyph> glyphs;
  for (LONG i = 0; i < 4; ++i) glyphs.push_back({{i * 10, 20}, Block(2, 2)});
  GlyphString s(u"abcd", glyphs, RECTL{0, 0, 40, 20}, 2, false);
  // These bounds match none of the glyphs.
  ClipRegion clip(RECTL{1, 2, 3, 4});
  ASSERT_TRUE(GetDrawArea(bench_.surface(), s.Object(), nullptr, clip.Object()));
  ASSERT_EQ(Recorded(bench_).size(), 1u);  // both batches recorded the same bounds
  // Glyph 2 opens the second batch, so the walk fails after the first batch has been accepted.
  glyphs[2].image.hasBitmap = false;
  GlyphString broken(u"abcd", glyphs, RECTL{0, 0, 40, 20}, 2, false);
  EXPECT_FALSE(GetDrawArea(bench_.surface(), broken.Object(), nullptr, clip.Object()));
  // Without a clip object there are no bounds to record, and the call is refused before any glyph
  // is looked at.
  EXPECT_FALSE(GetDrawArea(bench_.surface(), broken.Object(), nullptr, nullptr));
}

}  // namespace
