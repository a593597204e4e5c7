// Direct fills into a 1-bit page bitmap: the byte masks at both ends of a
// row, the band's valid area, the tile's phase, and the clip test of a span.
#include <gtest/gtest.h>

#include <vector>

#include "engine/clip_region.h"
#include "graphics/core/direct_fill.h"
#include "graphics/core/testing/hook_bench.h"

namespace {

using gfxtest::HookBench;
using host::engine::ClipRegion;

TEST(CfgPaintRect, ThreeToFourInBlackClearsOnlyThoseTwoBits) {
  HookBench bench;
  CfgPaintRect(bench.surface(), RECTL{3, 0, 4, 0}, 0);
  const BYTE* row0 = static_cast<const BYTE*>(bench.surface()->pvScan0);
  // The highest bit is pixel 0, so pixels 3 and 4 are 0x10 and 0x08, together 0x18. The count
  // below covers the whole bitmap and rules out damage elsewhere.
  EXPECT_EQ(row0[0], 0xFF & ~0x18);
  EXPECT_EQ(row0[1], 0xFF);
  EXPECT_EQ(bench.bitmap().Count(0), 2);
}

struct PaintCase {
  const char* name;
  RECTL rect;  // inclusive
  LONG validWidth, validHeight;
  RECTL expected;  // inclusive area that takes the tile; left > right: none
};

class CfgPaintRectCases : public ::testing::TestWithParam<PaintCase> {};

// Compares all 480 pixels, not just those near the edges. A pixel outside the expected area must
// still be 1, the white that the bench starts with.
TEST_P(CfgPaintRectCases, TakesTheTileExactlyInsideTheCutRectangle) {
  const PaintCase& c = GetParam();
  HookBench bench(40, 12);
  // The band is narrowed before the fill, while the bitmap keeps its 40 x 12 pixels, so the valid
  // area can be the tighter limit.
  bench.band().ValidWidth = c.validWidth;
  bench.band().ValidHeight = c.validHeight;
  // A middle grey, so that a wrong phase or a combined write shows.
  const BYTE gray = 100;
  CfgPaintRect(bench.surface(), c.rect, gray);
  for (LONG y = 0; y < 12; ++y)
    for (LONG x = 0; x < 40; ++x) {
      const bool inside = x >= c.expected.left && x <= c.expected.right && y >= c.expected.top && y <= c.expected.bottom;
      EXPECT_EQ(bench.bitmap().At(x, y), inside ? bench.TilePixel(gray, x, y) : 1u) << c.name << " " << x << "," << y;
    }
}

// The cases cover each path of the row loop: 2..5 stays in byte 0, 3..36 has masked ends around
// three whole bytes, and 8..23 has ends whose masks are full. With a valid area of 33 x 9 the last
// column is 32 and the last row 8. The empty case expects left 1 and right 0, which no pixel
// satisfies.
INSTANTIATE_TEST_SUITE_P(
    DirectFills, CfgPaintRectCases,
    ::testing::Values(PaintCase{"WithinOneByte", {2, 1, 5, 2}, 40, 12, {2, 1, 5, 2}},
                      PaintCase{"AcrossWholeBytes", {3, 0, 36, 3}, 40, 12, {3, 0, 36, 3}},
                      PaintCase{"StartingOnAByte", {8, 4, 23, 4}, 40, 12, {8, 4, 23, 4}},
                      PaintCase{"PastTheValidWidthAndHeight", {30, 5, 60, 40}, 33, 9, {30, 5, 32, 8}},
                      PaintCase{"LeftOfAndAboveTheSurface", {-5, -3, 2, 1}, 40, 12, {0, 0, 2, 1}},
                      PaintCase{"Empty", {10, 3, 9, 3}, 40, 12, {1, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CfgPaintRect, ReplacesThePixelsRatherThanCombining) {
  HookBench bench(16, 1);
  // Blackens every second pixel first. A fill that combined with AND would leave these eight at 0,
  // whereas a replacing one turns them white.
  for (LONG x = 0; x < 16; x += 2) bench.bitmap().Set(x, 0, 0);
  CfgPaintRect(bench.surface(), RECTL{0, 0, 15, 0}, 255);
  EXPECT_EQ(bench.bitmap().Count(0), 0);
}

struct ScanCase {
  const char* name;
  LONG left, right, y;
  BOOL clip;
  BOOL result;
  // Compared only when the result is TRUE; the zeros in the refused cases are placeholders.
  LONG outLeft, outRight;
};

class CfgScanClipObjRect : public ::testing::TestWithParam<ScanCase> {};

TEST_P(CfgScanClipObjRect, AgainstBoundsZeroToTen) {
  const ScanCase& c = GetParam();
  ClipRegion clip(RECTL{0, 0, 10, 10});
  // Copies, because the function writes the cut span back through its pointers.
  LONG l = c.left, r = c.right;
  EXPECT_EQ(CfgScanClipObj(&l, &r, c.y, clip.Object(), c.clip), c.result);
  if (c.result) {
    EXPECT_EQ(l, c.outLeft);
    EXPECT_EQ(r, c.outRight);
  }
}

// The bounds exclude their right and bottom edges, so 9 is the last position inside and 10 is
// already out. The span 5..20 appears twice: with the flag it is cut to 5..9, without it the same
// overhang is refused.
INSTANTIATE_TEST_SUITE_P(DirectFills, CfgScanClipObjRect,
                         ::testing::Values(ScanCase{"CornerPointInside", 9, 9, 9, FALSE, TRUE, 9, 9},
                                           ScanCase{"RightEdgeOutside", 10, 10, 9, FALSE, FALSE, 0, 0},
                                           ScanCase{"BottomEdgeOutside", 9, 9, 10, FALSE, FALSE, 0, 0},
                                           ScanCase{"SpanCutAtTheRight", 5, 20, 3, TRUE, TRUE, 5, 9},
                                           ScanCase{"SpanCutAtTheLeft", -4, 3, 3, TRUE, TRUE, 0, 3},
                                           ScanCase{"SpanWithoutClipFlag", 5, 20, 3, FALSE, FALSE, 0, 0},
                                           ScanCase{"SpanRightOfTheBounds", 12, 20, 3, TRUE, FALSE, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CfgScanClipObj, ComplexRegionAnswersPointsInAnyOfItsRectangles) {
  const std::vector<RECTL> rects = {{0, 0, 4, 4}, {10, 10, 14, 14}};
  ClipRegion clip(rects);
  // The point (12, 11) lies in the second rectangle, so the walk must go on after the first one
  // misses. The point (7, 7) lies between the two, and a null clip object accepts any point.
  LONG x = 12, r = 12;
  EXPECT_TRUE(CfgScanClipObj(&x, &r, 11, clip.Object(), FALSE));
  x = r = 7;
  EXPECT_FALSE(CfgScanClipObj(&x, &r, 7, clip.Object(), FALSE));
  x = r = 3;
  EXPECT_TRUE(CfgScanClipObj(&x, &r, 0, nullptr, FALSE));
}

TEST(CfgPaintRectEx, ClipsByRowsOrByTheRegionsRectangles) {
  HookBench bench(16, 6);
  ClipRegion rect(RECTL{2, 1, 6, 3});
  // Columns 2 to 5 and rows 1 to 2 turn black: the clip's right and bottom edges, 6 and 3, stay
  // unpainted.
  CfgPaintRectEx(bench.surface(), rect.Object(), RECTL{0, 0, 16, 6}, 0);
  EXPECT_EQ(bench.bitmap().Picture(RECTL{0, 0, 8, 4}),
            "........\n"
            "..####..\n"
            "..####..\n"
            "........\n");
  HookBench complex(16, 6);
  const std::vector<RECTL> rects = {{0, 0, 2, 2}, {12, 4, 16, 6}};
  ClipRegion region(rects);
  // Cut with the first rectangle, the fill leaves only the pixel (1, 1); with the second, columns
  // 12 and 13 of row 4.
  CfgPaintRectEx(complex.surface(), region.Object(), RECTL{1, 1, 14, 5}, 0);
  EXPECT_EQ(complex.bitmap().Picture(),
            "................\n"
            ".#..............\n"
            "................\n"
            "................\n"
            "............##..\n"
            "................\n");
  HookBench none(8, 2);
  CfgPaintRectEx(none.surface(), nullptr, RECTL{1, 0, 3, 2}, 0);
  // Two columns by two rows: the exclusive edges 3 and 2 are not painted.
  EXPECT_EQ(none.bitmap().Count(0), 4);
}

}  // namespace
