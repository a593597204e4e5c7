// The engine's stretching (nearest pixel, mirroring, halftone through the
// device's dither) and text (glyph bits, opaque rectangle, bars, batches).
#include <gtest/gtest.h>

#include <vector>

#include "engine/clip_region.h"
#include "engine/color_translation.h"
#include "engine/device_colors.h"
#include "engine/draw_brush.h"
#include "engine/draw_test_bitmap.h"
#include "engine/glyph_string.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// Every grey the dither is asked for is shown as columns alternating 1010...
ULONG ColumnDither(DHPDEV, ULONG, ULONG, ULONG* out) {
  // The first two bytes of each row hold sixteen columns, and 0xAA is 10101010, so columns 0, 2, 4
  // and so on are set. The grey asked for is ignored, which makes any use of the dither easy to
  // spot.
  for (int y = 0; y < 16; ++y) {
    auto* b = reinterpret_cast<BYTE*>(&out[y]);
    b[0] = b[1] = 0xAA;
    b[2] = b[3] = 0;
  }
  return DCR_DRIVER;
}

// The source is one black pixel followed by one white one, so a doubled image has a black half,
// and the side it lies on tells whether mirroring took place.
TEST(EngStretchBlt, NearestPixelDoublesAndMirrors) {
  TestBitmap src(2, 1, BMF_1BPP, 1);
  src.Set(0, 0, 0);
  TestBitmap dst(4, 2);
  RECTL d{0, 0, 4, 2};
  RECTL s{0, 0, 2, 1};
  ASSERT_TRUE(EngStretchBlt(dst.Object(), src.Object(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s,
                            nullptr, COLORONCOLOR));
  EXPECT_EQ(dst.Picture(), "##..\n##..\n");
  // Left and right are swapped on the destination only, which sets the horizontal flip. Columns 0
  // and 1 now read source pixel 1 and columns 2 and 3 read pixel 0, overwriting the first picture
  // completely.
  RECTL mirrored{4, 0, 0, 2};
  ASSERT_TRUE(EngStretchBlt(dst.Object(), src.Object(), nullptr, nullptr, nullptr, nullptr, nullptr, &mirrored, &s,
                            nullptr, COLORONCOLOR));
  EXPECT_EQ(dst.Picture(), "..##\n..##\n");
}

// Destination offset 0 reads source (1 * 6) / 4 = 1 and offset 1 reads (3 * 6) / 4 = 4, the two
// pixels set to 0. Reading the left edge of each group would give 255, and an unwritten pixel
// would still show 0x55.
TEST(EngStretchBlt, ShrinkingPicksPixelCentres) {
  TestBitmap src(6, 1, BMF_8BPP, 255);
  src.Set(1, 0, 0);
  src.Set(4, 0, 0);
  TestBitmap dst(2, 1, BMF_8BPP, 0x55);
  RECTL d{0, 0, 2, 1};
  RECTL s{0, 0, 6, 1};
  ASSERT_TRUE(EngStretchBlt(dst.Object(), src.Object(), nullptr, nullptr, nullptr, nullptr, nullptr, &d, &s,
                            nullptr, COLORONCOLOR));
  EXPECT_EQ(dst.Picture(), "00 00\n");
}

TEST(EngStretchBlt, HalftoneShowsGreysWithTheDeviceDitherAndKeepsBlackAndWhite) {
  TestBitmap src(6, 1, BMF_8BPP, 0);
  for (LONG x = 0; x < 6; ++x) src.Set(x, 0, x < 2 ? 0 : x < 4 ? 128 : 255);
  TestBitmap dst(6, 1, BMF_1BPP, 0);
  int marker = 0;
  // The address of a local serves as a device handle that no other test shares; the dither
  // function is looked up by it.
  dst.Object()->hdev = reinterpret_cast<HDEV>(&marker);
  SetDeviceColorFunctions(dst.Object()->hdev, {nullptr, ColumnDither});
  RECTL r{0, 0, 6, 1};
  POINTL origin{1, 0};
  ASSERT_TRUE(EngStretchBlt(dst.Object(), src.Object(), nullptr, nullptr, nullptr, nullptr, &origin, &r, &r,
                            nullptr, HALFTONE));
  // The registration is taken back before marker goes out of scope, so no later device at the same
  // address inherits the dither.
  SetDeviceColorFunctions(dst.Object()->hdev, {});
  // Columns 2 and 3 take the tile shifted by the halftone origin: 0 at 2, 1 at 3.
  EXPECT_EQ(dst.Picture(), "###...\n");
  TestBitmap colour(1, 1, BMF_24BPP, 0);
  BYTE* bgr = static_cast<BYTE*>(colour.Object()->pvScan0);
  bgr[0] = 0;  // pure red: grey 79, no dither function: nearest is black
  bgr[1] = 0;
  bgr[2] = 255;
  TestBitmap one(1, 1, BMF_1BPP, 1);
  RECTL r1{0, 0, 1, 1};
  ASSERT_TRUE(EngStretchBlt(one.Object(), colour.Object(), nullptr, nullptr, nullptr, nullptr, nullptr, &r1, &r1,
                            nullptr, HALFTONE));
  EXPECT_EQ(one.At(0, 0), 0u);
}

TEST(EngStretchBlt, ClipAndSourcePaletteApply) {
  TestBitmap src(4, 1, BMF_1BPP, 0);
  // The source holds only index 0, which this palette turns into white. White in the result
  // therefore proves that the halftone path translates the colour before taking its grey, and the
  // clip confines it to columns 1 and 2.
  ColorTranslation inverted(BMF_1BPP, {0xFFFFFF, 0x000000}, BMF_1BPP);
  TestBitmap dst(4, 1, BMF_1BPP, 0);
  ClipRegion clip(RECTL{1, 0, 3, 1});
  RECTL r{0, 0, 4, 1};
  ASSERT_TRUE(EngStretchBlt(dst.Object(), src.Object(), nullptr, clip.Object(), inverted.Object(), nullptr, nullptr,
                            &r, &r, nullptr, HALFTONE));
  EXPECT_EQ(dst.Picture(), "#..#\n");
}

// Makes a solid glyph whose origin lies cy above its position, so the position's y is the row just
// below it. The padding bits of each row are set as well, so drawing past cx would show up in the
// picture.
GlyphImage Bar(LONG cx, LONG cy) {
  GlyphImage g;
  g.size = SIZEL{cx, cy};
  g.origin = POINTL{0, -cy};
  g.rows.assign(size_t((cx + 7) / 8 * cy), 0xFF);
  return g;
}

TEST(EngTextOut, OpaqueRectangleThenGlyphsThenBars) {
  TestBitmap bmp(8, 4, BMF_1BPP, 0);
  std::vector<PlacedGlyph> glyphs = {{{1, 3}, Bar(2, 2)}, {{4, 3}, Bar(1, 3)}};
  GlyphString text(u"ab", glyphs, RECTL{0, 0, 8, 4});
  auto black = DrawBrush::Solid(0, bmp.Object(), nullptr);
  auto white = DrawBrush::Solid(0xFFFFFF, bmp.Object(), nullptr);
  // The opaque rectangle stops at column 7, which stays black. Glyph a covers columns 1 and 2 of
  // rows 1 and 2, glyph b column 4 of rows 0 to 2, and the bar row 3 up to column 5.
  RECTL opaque{0, 0, 7, 4};
  // The all-zero rectangle ends the list; EngTextOut gets no count.
  RECTL extra[2] = {{0, 3, 6, 4}, {0, 0, 0, 0}};
  ASSERT_TRUE(EngTextOut(bmp.Object(), text.Object(), nullptr, nullptr, extra, &opaque, black->Object(),
                         white->Object(), nullptr, kMixCopyPen));
  EXPECT_EQ(bmp.Picture(),
            "....#..#\n"
            ".##.#..#\n"
            ".##.#..#\n"
            "######.#\n");
}

TEST(EngTextOut, EnumeratesInBatchesWhenNoPositionsAreGiven) {
  TestBitmap bmp(8, 2);
  std::vector<PlacedGlyph> glyphs;
  for (LONG x = 0; x < 5; ++x) glyphs.push_back({{x, 2}, Bar(1, 1)});
  // The last two arguments ask for batches of two and for no position array, so EngTextOut has to
  // enumerate. The five glyphs fill columns 0 to 4 of row 1, and the clip removes column 0.
  GlyphString text(u"abcde", glyphs, RECTL{0, 0, 5, 2}, 2, false);
  ASSERT_EQ(text.Object()->pgp, nullptr);
  ClipRegion clip(RECTL{1, 0, 8, 2});
  auto black = DrawBrush::Solid(0, bmp.Object(), nullptr);
  ASSERT_TRUE(EngTextOut(bmp.Object(), text.Object(), nullptr, clip.Object(), nullptr, nullptr, black->Object(),
                         nullptr, nullptr, kMixCopyPen));
  EXPECT_EQ(bmp.Picture(), "........\n.####...\n");
}

TEST(StringObject, BatchesRestartAndTheLastBatchCounts) {
  std::vector<PlacedGlyph> glyphs(5);
  GlyphString text(u"abcde", glyphs, RECTL{}, 2, false);
  std::vector<ULONG> sizes;
  for (int pass = 0; pass < 2; ++pass) {
    STROBJ_vEnumStart(text.Object());
    BOOL more;
    do {
      ULONG n = 0;
      GLYPHPOS* p = nullptr;
      // The final call returns FALSE together with the one remaining glyph, so the count must be
      // used before the result is tested. The second pass repeats 2, 2, 1 because the enumeration
      // was restarted.
      more = STROBJ_bEnum(text.Object(), &n, &p);
      sizes.push_back(n);
    } while (more);
  }
  EXPECT_EQ(sizes, (std::vector<ULONG>{2, 2, 1, 2, 2, 1}));
}

}  // namespace
}  // namespace host::engine
