// The engine's lines and path fills on real bitmaps: cosmetic lines without
// their last pixel, polylines and closed figures, geometric width, and the
// alternate and winding fills sampled at pixel centres.
#include <gtest/gtest.h>

#include <vector>

#include "engine/clip_region.h"
#include "engine/draw_brush.h"
#include "engine/draw_test_bitmap.h"
#include "engine/path_shape.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// Draws lines, outlines and fills into small bitmaps and compares the result with a picture in
// text. On 1-bit bitmaps '#' is index 0 (black) and '.' is index 1, the colour they start with;
// the 8-bit test compares hex pairs. Lines and fill rules run as parameterised cases, each
// carrying its input and expected picture, while the other tests build one path each. Several use
// an inverting mix to show what a copying one would hide.
struct LineCase {
  LONG x1, y1, x2, y2;
  const char* picture;
};

class EngLineToCases : public ::testing::TestWithParam<LineCase> {};

// The pictures are three rows of five characters, so a change to the bitmap's size means changing
// every case.
TEST_P(EngLineToCases, DrawsUpToButNotIncludingTheEnd) {
  const LineCase& c = GetParam();
  TestBitmap bmp(5, 3);
  auto black = DrawBrush::Solid(0, bmp.Object(), nullptr);
  ASSERT_TRUE(EngLineTo(bmp.Object(), nullptr, black->Object(), c.x1, c.y1, c.x2, c.y2, nullptr, kMixCopyPen));
  EXPECT_EQ(bmp.Picture(), c.picture);
}

// The end pixel is left out, so direction matters: 0 to 4 draws columns 0 to 3, but 4 to 0 draws 4
// to 1. A line whose start equals its end draws nothing, and one from -2 to 9 is cut to the five
// columns of the bitmap.
INSTANTIATE_TEST_SUITE_P(Engine, EngLineToCases,
                         ::testing::Values(LineCase{0, 0, 4, 0, "####.\n.....\n.....\n"},
                                           LineCase{4, 2, 0, 2, ".....\n.....\n.####\n"},
                                           LineCase{0, 0, 3, 3, "#....\n.#...\n..#..\n"},
                                           LineCase{1, 0, 1, 3, ".#...\n.#...\n.#...\n"},
                                           LineCase{2, 1, 2, 1, ".....\n.....\n.....\n"},
                                           LineCase{-2, 1, 9, 1, ".....\n#####\n.....\n"}));

// The clip leaves columns 0 to 2 of a line running to 5. Inversion turns the black pixel at 0
// white and the next two black, so the picture shows both the clip and the mix at work.
TEST(EngLineTo, ClipAndMixApply) {
  TestBitmap bmp(6, 1);
  bmp.Set(0, 0, 0);
  ClipRegion clip(RECTL{0, 0, 3, 1});
  auto black = DrawBrush::Solid(0, bmp.Object(), nullptr);
  ASSERT_TRUE(EngLineTo(bmp.Object(), clip.Object(), black->Object(), 0, 0, 6, 0, nullptr, R2_NOT | R2_NOT << 8));
  EXPECT_EQ(bmp.Picture(), ".##...\n");
}

// Each segment stops before its end and the next one starts there, so a corner is drawn once. The
// outline includes column 4 and row 3, the far edges of the box, unlike a fill. The null line
// attributes select one-pixel lines.
TEST(EngStrokePath, ClosedFigureOutlinesEveryPixelOnce) {
  TestBitmap bmp(6, 5);
  PathShape path;
  const std::vector<POINTL> box = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
  path.AddPolygon(box);
  auto black = DrawBrush::Solid(0, bmp.Object(), nullptr);
  ASSERT_TRUE(EngStrokePath(bmp.Object(), path.Object(), nullptr, nullptr, black->Object(), nullptr, nullptr,
                            R2_NOT | R2_NOT << 8));
  // An inverting mix shows a pixel drawn twice as unchanged.
  EXPECT_EQ(bmp.Picture(),
            "......\n"
            ".####.\n"
            ".#..#.\n"
            ".####.\n"
            "......\n");
}

// Width 2 is above the 1.5 limit in StrokeFigures, so the line is widened and filled. Half the
// width goes to each side: y = 3 becomes 2 to 4, which is rows 2 and 3. The square ends stretch x
// from 2..8 to 1..9, which is columns 1 to 8.
TEST(EngStrokePath, GeometricWidthIsFilledAroundTheLine) {
  TestBitmap bmp(10, 6);
  PathShape path;
  const std::vector<POINTL> line = {{2, 3}, {8, 3}};
  path.AddPolyline(line);
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.elWidth.e = 2.0f;
  auto black = DrawBrush::Solid(0, bmp.Object(), nullptr);
  ASSERT_TRUE(
      EngStrokePath(bmp.Object(), path.Object(), nullptr, nullptr, black->Object(), nullptr, &la, kMixCopyPen));
  EXPECT_EQ(bmp.Picture(),
            "..........\n"
            "..........\n"
            ".########.\n"
            ".########.\n"
            "..........\n"
            "..........\n");
}

// A fill rule with the picture it must give; the name becomes the test's name.
struct FillCase {
  const char* name;
  FLONG options;
  const char* picture;
};

class EngFillPathRules : public ::testing::TestWithParam<FillCase> {};

// Both squares run the same way round. Inside the inner one a point is crossed twice, which is
// even and leaves a hole under the alternate rule, but its winding number is 2, not zero, so the
// winding rule fills it. The hole is columns and rows 3 and 4, as the edge at 5 is exclusive.
TEST_P(EngFillPathRules, NestedSquaresOfOneDirection) {
  TestBitmap bmp(8, 8);
  PathShape path;
  const std::vector<POINTL> outer = {{1, 1}, {7, 1}, {7, 7}, {1, 7}};
  const std::vector<POINTL> inner = {{3, 3}, {5, 3}, {5, 5}, {3, 5}};
  path.AddPolygon(outer);
  path.AddPolygon(inner);
  auto black = DrawBrush::Solid(0, bmp.Object(), nullptr);
  ASSERT_TRUE(EngFillPath(bmp.Object(), path.Object(), nullptr, black->Object(), nullptr, kMixCopyPen,
                          GetParam().options));
  EXPECT_EQ(bmp.Picture(), GetParam().picture);
}

INSTANTIATE_TEST_SUITE_P(Engine, EngFillPathRules,
                         ::testing::Values(FillCase{"Alternate", FP_ALTERNATEMODE,
                                                    "........\n"
                                                    ".######.\n"
                                                    ".######.\n"
                                                    ".##..##.\n"
                                                    ".##..##.\n"
                                                    ".######.\n"
                                                    ".######.\n"
                                                    "........\n"},
                                           FillCase{"Winding", FP_WINDINGMODE,
                                                    "........\n"
                                                    ".######.\n"
                                                    ".######.\n"
                                                    ".######.\n"
                                                    ".######.\n"
                                                    ".######.\n"
                                                    ".######.\n"
                                                    "........\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The slanted edge is x = 8 - 2y, taken at each row's centre. Row 0 (y = 0.5) ends at x = 7 and
// covers the centres 0.5 to 6.5, seven pixels; the rows below end at 5, 3 and 1.
TEST(EngFillPath, TriangleCoversThePixelsWhoseCentresLieInside) {
  TestBitmap bmp(8, 4);
  PathShape path;
  const std::vector<POINTL> tri = {{0, 0}, {8, 0}, {0, 4}};
  path.AddPolygon(tri);
  auto black = DrawBrush::Solid(0, bmp.Object(), nullptr);
  ASSERT_TRUE(EngFillPath(bmp.Object(), path.Object(), nullptr, black->Object(), nullptr, kMixCopyPen,
                          FP_ALTERNATEMODE));
  EXPECT_EQ(bmp.Picture(),
            "#######.\n"
            "#####...\n"
            "###.....\n"
            "#.......\n");
}

// The fill covers columns 1 to 4 and rows 1 to 3, while the outline also takes column 5 and row 4.
// They share row 1 and column 1, and black there shows that the outline was drawn last.
TEST(EngStrokeAndFillPath, OutlineOverTheFill) {
  TestBitmap bmp(6, 5, BMF_8BPP, 255);
  PathShape path;
  const std::vector<POINTL> box = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  path.AddPolygon(box);
  auto grey = DrawBrush::Solid(0x808080, bmp.Object(), nullptr);
  auto black = DrawBrush::Solid(0, bmp.Object(), nullptr);
  // On the 8-bit bitmap the brush's solid index is the grey level itself, so the fill shows up as
  // 80 in the picture.
  ASSERT_EQ(grey->Object()->iSolidColor, 0x80u);
  ASSERT_TRUE(EngStrokeAndFillPath(bmp.Object(), path.Object(), nullptr, nullptr, black->Object(), nullptr,
                                   grey->Object(), nullptr, kMixCopyPen, FP_ALTERNATEMODE));
  EXPECT_EQ(bmp.Picture(),
            "FF FF FF FF FF FF\n"
            "FF 00 00 00 00 00\n"
            "FF 00 80 80 80 00\n"
            "FF 00 80 80 80 00\n"
            "FF 00 00 00 00 00\n");
}

}  // namespace
}  // namespace host::engine
