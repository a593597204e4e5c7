// The label test page on pages of every small size: narrower than its two
// margins, a single row or column, or just a few dots across, it must still be
// made at once and keep every dot inside the page (row padding stays blank).
#include "tests/support/ink_page.h"

#include <gtest/gtest.h>

#include <string>

namespace q7::testing {
namespace {

// Dots found by reading every pixel of the page; the page's own count also
// sees bits set in the row padding past its width.
size_t DotsInside(const InkPage& page) {
  size_t n = 0;
  for (uint32_t y = 0; y < page.height(); ++y)
    for (uint32_t x = 0; x < page.width(); ++x) n += page.At(x, y) ? 1 : 0;
  return n;
}

void ExpectLabelInside(uint32_t width, uint32_t height, unsigned seed) {
  SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " seed " + std::to_string(seed));
  const InkPage page = InkPage::Label(width, height, seed);
  ASSERT_EQ(page.width(), width);
  ASSERT_EQ(page.height(), height);
  EXPECT_EQ(page.InkCount(), DotsInside(page));
}

TEST(InkPageLabel, EverySmallSizeIsMadeAndStaysInsideThePage) {
  for (uint32_t width = 1; width <= 80; ++width)
    for (uint32_t height = 1; height <= 80; ++height)
      for (unsigned seed : {1u, 5u}) ExpectLabelInside(width, height, seed);
}

TEST(InkPageLabel, OneDotWideOrHighPages) {
  const struct {
    uint32_t width, height;
  } sizes[] = {{1, 1}, {1, 2}, {2, 1}, {1, 3000}, {3000, 1}, {2, 3000}, {3000, 2}, {7, 2000}, {2000, 7}};
  for (const auto& s : sizes) ExpectLabelInside(s.width, s.height, 3);
}

TEST(InkPageLabel, LabelSizedPagesCarryInkInsideThePage) {
  for (const uint32_t width : {64u, 203u, 305u, 1345u})
    for (const uint32_t height : {64u, 240u, 961u}) {
      ExpectLabelInside(width, height, 7);
      EXPECT_GT(InkPage::Label(width, height, 7).InkCount(), 0u) << width << " x " << height;
    }
}

}  // namespace
}  // namespace q7::testing
