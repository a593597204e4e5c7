// Clip regions: the union of overlapping rectangles as disjoint ones, the
// complexity a region announces, and the batch enumeration drivers walk.
#include <gtest/gtest.h>

#include <vector>

#include "engine/clip_region.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// Checks three sides of clipping: the rectangles NormalizeRects returns, the complexity and bounds
// a ClipRegion publishes in its CLIPOBJ, and the batches CLIPOBJ_bEnum copies out after
// CLIPOBJ_cEnumStart. Area and Covered work on plain rectangle lists and give the first test a
// reference that does not depend on the region code. The position of an enumeration is kept in the
// region between calls, so the tests start it before they read batches.
LONG Area(const std::vector<RECTL>& rects) {
  LONG a = 0;
  for (const RECTL& r : rects) a += (r.right - r.left) * (r.bottom - r.top);
  return a;
}

bool Covered(const std::vector<RECTL>& rects, LONG x, LONG y) {
  int n = 0;
  for (const RECTL& r : rects) n += x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  return n > 0;
}

TEST(ClipRegion, OverlappingRectanglesBecomeDisjointWithTheSameCover) {
  const std::vector<RECTL> in = {{0, 0, 10, 10}, {5, 5, 20, 20}, {30, 0, 40, 5}, {2, 2, 4, 4}};
  const std::vector<RECTL> out = NormalizeRects(in);
  // 100 + 225 - 25 (overlap) + 50; the inner one adds nothing.
  EXPECT_EQ(Area(out), 350);
  // The scan runs from -1 to 41 across and -1 to 21 down, past the union's box of 40 by 20 on
  // every side, so cover that spills over an edge is seen too.
  for (LONG y = -1; y < 22; ++y)
    for (LONG x = -1; x < 42; ++x) {
      int inside = 0;
      for (const RECTL& r : out) inside += x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      EXPECT_LE(inside, 1) << x << "," << y;
      // The area alone would accept a misplaced rectangle of the right size; this comparison finds
      // both missing and extra pixels.
      EXPECT_EQ(inside == 1, Covered(in, x, y)) << x << "," << y;
    }
}

TEST(ClipRegion, StackedEqualSlabsJoinIntoOneRectangle) {
  // The slabs share left, right and the edge y = 5, so rows 0 to 5 and 5 to 9 become one rectangle
  // ending at 9.
  const std::vector<RECTL> in = {{0, 0, 10, 5}, {0, 5, 10, 9}};
  const std::vector<RECTL> out = NormalizeRects(in);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].bottom, 9);
}

TEST(ClipRegion, ComplexityFollowsTheRectangles) {
  ClipRegion trivial;
  EXPECT_EQ(trivial.Object()->iDComplexity, DC_TRIVIAL);
  ClipRegion one(RECTL{1, 2, 3, 4});
  EXPECT_EQ(one.Object()->iDComplexity, DC_RECT);
  const std::vector<RECTL> two = {{0, 0, 4, 4}, {10, 10, 12, 12}};
  ClipRegion complex(two);
  EXPECT_EQ(complex.Object()->iDComplexity, DC_COMPLEX);
  EXPECT_EQ(complex.Object()->rclBounds.left, 0);
  EXPECT_EQ(complex.Object()->rclBounds.bottom, 12);
  // An empty union must not become DC_TRIVIAL, which would mean that nothing is clipped away.
  ClipRegion none{std::span<const RECTL>{}};
  EXPECT_EQ(none.Object()->iDComplexity, DC_RECT);
  EXPECT_TRUE(IsEmpty(none.Object()->rclBounds));
}

TEST(ClipRegion, EnumerationOneRectangleACallCountsTheLastBatch) {
  const std::vector<RECTL> rects = {{0, 0, 2, 2}, {5, 0, 7, 2}, {0, 8, 3, 9}};
  ClipRegion region(rects);
  CLIPOBJ* pco = region.Object();
  EXPECT_EQ(CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 0), 3u);
  std::vector<RECTL> seen;
  // The count followed by room for a single rectangle, which forces one call per rectangle.
  struct {
    ULONG c;
    RECTL r[1];
  } one;
  BOOL more;
  do {
    // The call that returns FALSE still delivers the last rectangle, so the batch is read before
    // the result is tested.
    more = CLIPOBJ_bEnum(pco, sizeof one, reinterpret_cast<ULONG*>(&one));
    for (ULONG i = 0; i < one.c; ++i) seen.push_back(one.r[i]);
  } while (more);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].left, 5);
  // A restart walks again; a limit below the count answers 0xFFFFFFFF.
  EXPECT_EQ(CLIPOBJ_cEnumStart(pco, FALSE, CT_RECTANGLES, CD_ANY, 2), 0xFFFFFFFFu);
  struct {
    ULONG c;
    RECTL r[8];
  } many;
  // The refused limit of 2 has still rewound the enumeration; otherwise the walk above would have
  // left nothing to return here.
  EXPECT_FALSE(CLIPOBJ_bEnum(pco, sizeof many, reinterpret_cast<ULONG*>(&many)));
  EXPECT_EQ(many.c, 3u);
}

TEST(ClipRegion, DirectionsReorderRowsAndColumns) {
  const std::vector<RECTL> rects = {{0, 0, 2, 2}, {5, 0, 7, 2}, {0, 8, 3, 9}};
  ClipRegion region(rects);
  struct {
    ULONG c;
    RECTL r[8];
  } all;
  // CD_LEFTUP takes the rows from the bottom up and each row from right to left: the row at 8
  // first, then left 5, then left 0.
  CLIPOBJ_cEnumStart(region.Object(), FALSE, CT_RECTANGLES, CD_LEFTUP, 0);
  CLIPOBJ_bEnum(region.Object(), sizeof all, reinterpret_cast<ULONG*>(&all));
  ASSERT_EQ(all.c, 3u);
  EXPECT_EQ(all.r[0].top, 8);
  EXPECT_EQ(all.r[1].left, 5);
  EXPECT_EQ(all.r[2].left, 0);
}

TEST(ClipRegion, ForeignObjectsAnswerFromTheirBounds) {
  CLIPOBJ foreign{};
  foreign.iDComplexity = DC_COMPLEX;
  foreign.rclBounds = RECTL{2, 2, 6, 6};
  const std::vector<RECTL> r = ClipRects(&foreign, RECTL{0, 0, 4, 100});
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].right, 4);
  struct {
    ULONG c;
    RECTL r[1];
  } one{7, {}};
  EXPECT_FALSE(CLIPOBJ_bEnum(&foreign, sizeof one, reinterpret_cast<ULONG*>(&one)));
  // The count went in as 7, so 0 shows that the call wrote it.
  EXPECT_EQ(one.c, 0u);
  EXPECT_EQ(ClipRects(nullptr, RECTL{0, 0, 3, 3}).size(), 1u);
}

}  // namespace
}  // namespace host::engine
