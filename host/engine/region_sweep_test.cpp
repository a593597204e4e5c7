// Region arithmetic: every operation on random, overlapping rectangles held
// to a pixel-by-pixel reference; results disjoint and in their one banded
// form; the bound on a result's rectangles.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/clip_region.h"

namespace host::engine {
namespace {

constexpr LONG kGrid = 48;

bool In(const std::vector<RECTL>& rects, LONG x, LONG y) {
  for (const RECTL& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

std::vector<RECTL> Random(std::mt19937& rng, int count) {
  std::uniform_int_distribution<LONG> at(-4, kGrid), size(0, 20);
  std::vector<RECTL> out;
  for (int i = 0; i < count; ++i) {
    const LONG x = at(rng), y = at(rng);
    out.push_back(RECTL{x, y, x + size(rng), y + size(rng)});
  }
  return out;
}

// Disjoint, top to bottom and left to right, and no two neighbouring bands
// with the same x ranges (else they would be one).
void ExpectBanded(const std::vector<RECTL>& rects) {
  for (size_t i = 0; i + 1 < rects.size(); ++i) {
    const RECTL& a = rects[i];
    const RECTL& b = rects[i + 1];
    if (a.top == b.top) {
      EXPECT_EQ(a.bottom, b.bottom);
      EXPECT_LT(a.right, b.left);  // touching ranges are one
    } else {
      EXPECT_LE(a.bottom, b.top);
    }
  }
  for (const RECTL& r : rects) EXPECT_FALSE(IsEmpty(r));
  std::vector<std::vector<RECTL>> bands;
  for (const RECTL& r : rects) {
    if (bands.empty() || bands.back().front().top != r.top) bands.emplace_back();
    bands.back().push_back(r);
  }
  for (size_t i = 0; i + 1 < bands.size(); ++i) {
    if (bands[i].front().bottom != bands[i + 1].front().top || bands[i].size() != bands[i + 1].size()) continue;
    bool same = true;
    for (size_t k = 0; k < bands[i].size(); ++k)
      same = same && bands[i][k].left == bands[i + 1][k].left && bands[i][k].right == bands[i + 1][k].right;
    EXPECT_FALSE(same) << "band " << i << " should join the next";
  }
}

TEST(RegionSweep, EveryOperationMatchesThePixels) {
  struct Case {
    RegionOp op;
    bool (*keeps)(bool, bool);
  } cases[] = {
      {RegionOp::kOr, [](bool a, bool b) { return a || b; }},
      {RegionOp::kAnd, [](bool a, bool b) { return a && b; }},
      {RegionOp::kDiff, [](bool a, bool b) { return a && !b; }},
      {RegionOp::kXor, [](bool a, bool b) { return a != b; }},
  };
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    const std::vector<RECTL> a = Random(rng, 1 + round % 9), b = Random(rng, round % 6);
    for (const Case& c : cases) {
      const auto out = CombineRects(a, b, c.op);
      ASSERT_TRUE(out);
      ExpectBanded(*out);
      for (LONG y = -5; y < kGrid + 21; ++y)
        for (LONG x = -5; x < kGrid + 21; ++x)
          ASSERT_EQ(In(*out, x, y), c.keeps(In(a, x, y), In(b, x, y)))
              << "round " << round << " op " << int(c.op) << " at " << x << "," << y;
    }
  }
}

TEST(RegionSweep, ARegionOverItsBoundIsRefused) {
  // A comb of n teeth crossed by n bars: n * n rectangles.
  std::vector<RECTL> teeth, bars;
  for (LONG i = 0; i < 20; ++i) {
    teeth.push_back(RECTL{4 * i, 0, 4 * i + 2, 80});
    bars.push_back(RECTL{0, 4 * i, 80, 4 * i + 2});
  }
  const auto crossings = CombineRects(teeth, bars, RegionOp::kAnd, 400);
  ASSERT_TRUE(crossings);
  EXPECT_EQ(crossings->size(), 400u);
  EXPECT_FALSE(CombineRects(teeth, bars, RegionOp::kAnd, 399));
  EXPECT_EQ(NormalizeRects(std::vector<RECTL>{{5, 5, 5, 9}, {3, 3, 1, 1}}).size(), 0u);
}

}  // namespace
}  // namespace host::engine
