// A page's recorded drawing replayed into bands: moved by the band's
// origin, cut to the band, and the same pixels whatever the band layout.
#include <gtest/gtest.h>

#include <vector>

#include "engine/page_recording.h"
#include "engine/surface_control.h"

namespace {

using namespace host::engine;

// Replays recorded solids and images onto engine bitmaps and compares single pixels with expected
// values or with a page painted whole. Surface owns one bitmap for its scope, erases it to white
// and reads pixels back directly from the rows, as 0 or 1 on a 1-bit bitmap and as the grey byte
// on an 8-bit one. Targets carry no device, since these two kinds of call use just the surface,
// origin and clip.
struct Surface {
  HSURF handle;
  Surface(LONG cx, LONG cy, ULONG format)
      : handle(reinterpret_cast<HSURF>(EngCreateBitmap({cx, cy}, 0, format, BMF_TOPDOWN, nullptr))) {
    RECTL all{0, 0, cx * 8, cy};
    EngEraseSurface(obj(), &all, format == BMF_8BPP ? 255 : 1);
  }
  ~Surface() { EngDeleteSurface(handle); }
  SURFOBJ* obj() const { return FindSurface(handle); }
  int Pixel(LONG x, LONG y) const {
    const BYTE* row = static_cast<const BYTE*>(obj()->pvScan0) + y * obj()->lDelta;
    if (obj()->iBitmapFormat == BMF_8BPP) return row[x];
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  }
};

TEST(BandTarget, MovesAndCutsPageRectangles) {
  BandTarget t;
  t.origin = {100, 50};
  t.clip = {0, 0, 64, 32};
  RECTL r;
  // Less the origin this is {-10, 10, 20, 150}; the clip then cuts left to 0 and bottom to 32.
  ASSERT_TRUE(t.ToBand({90, 60, 120, 200}, &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right, 20);
  EXPECT_EQ(r.bottom, 32);
  // Right and bottom are exclusive, so a rectangle ending exactly at the band's origin misses it.
  EXPECT_FALSE(t.ToBand({0, 0, 100, 50}, &r)) << "wholly before the band";
  // Left and right become 70 and 100, both clamped to 64, which leaves no width.
  EXPECT_FALSE(t.ToBand({170, 60, 200, 70}, &r)) << "wholly after it";
  ASSERT_TRUE(t.ToBand({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, &r));
  EXPECT_EQ(r.right, 64);
}

// The page rendered whole and rendered as bands of any layout gives the
// same pixels.
TEST(PageRecording, BandsReassembleThePage) {
  constexpr LONG W = 64, H = 40;
  std::vector<BYTE> grey(20 * 10);
  // The byte wraps (i = 37 gives 259, stored as 3), so dark and light pixels alternate across the
  // threshold.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = BYTE(i * 7);
  std::vector<BYTE> mono(2 * 6, 0x0F);
  PageRecording page;
  page.Add(SolidRect({5, 3, 50, 30}, 0));
  page.Add(Image(30, 20, 20, 10, BMF_8BPP, 20, grey));
  // Hangs over the left edge by four pixels and over the bottom by two rows, to test source
  // offsets that do not start at 0.
  page.Add(Image(-4, 36, 16, 6, BMF_1BPP, 2, mono));
  page.Add(SolidRect({10, 10, 12, 12}, 1));

  Surface whole(W, H, BMF_1BPP);
  page.Replay({nullptr, whole.obj(), {0, 0}, {0, 0, W, H}});

  for (LONG bandHeight : {1, 7, 16}) {
    Surface band(W, bandHeight, BMF_1BPP);
    for (LONG y0 = 0; y0 < H; y0 += bandHeight) {
      RECTL all{0, 0, W, bandHeight};
      // The bitmap is reused, so the previous band's pixels must go before the next replay.
      EngEraseSurface(band.obj(), &all, 1);
      page.Replay({nullptr, band.obj(), {0, y0}, {0, 0, W, bandHeight}});
      // Heights 7 and 16 do not divide 40; the last band's rows below the page are not compared.
      for (LONG y = y0; y < std::min(H, y0 + bandHeight); ++y)
        for (LONG x = 0; x < W; ++x)
          ASSERT_EQ(band.Pixel(x, y - y0), whole.Pixel(x, y)) << x << "," << y << " band height " << bandHeight;
    }
  }
  for (LONG bandWidth : {8, 24}) {
    Surface band(bandWidth, H, BMF_1BPP);
    // Width 24 gives origins 40, 16 and -8, so the last band starts left of the page.
    for (LONG x0 = W - bandWidth; x0 > -bandWidth; x0 -= bandWidth) {
      RECTL all{0, 0, bandWidth, H};
      EngEraseSurface(band.obj(), &all, 1);
      page.Replay({nullptr, band.obj(), {x0, 0}, {0, 0, bandWidth, H}});
      for (LONG y = 0; y < H; ++y)
        for (LONG x = std::max<LONG>(x0, 0); x < x0 + bandWidth; ++x)
          ASSERT_EQ(band.Pixel(x - x0, y), whole.Pixel(x, y)) << x << "," << y;
    }
  }
  // Grey pixels below 128 are black, the rest white; the white rectangle is on top.
  EXPECT_EQ(whole.Pixel(30, 20), 0);
  EXPECT_EQ(whole.Pixel(10, 10), 1);
  // Just left of the black rectangle, whose left edge 5 is itself painted.
  EXPECT_EQ(whole.Pixel(4, 3), 1);
  EXPECT_EQ(whole.Pixel(5, 3), 0);
}

TEST(PageRecording, EightBitPagesTakeGreyAndMonoImages) {
  Surface s(4, 1, BMF_8BPP);
  PageRecording page;
  page.Add(Image(0, 0, 2, 1, BMF_8BPP, 2, {10, 200}));
  // 0x80 sets the first pixel and clears the second.
  page.Add(Image(2, 0, 2, 1, BMF_1BPP, 1, {0x80}));
  page.Replay({nullptr, s.obj(), {0, 0}, {0, 0, 4, 1}});
  EXPECT_EQ(s.Pixel(0, 0), 10);
  EXPECT_EQ(s.Pixel(1, 0), 200);
  EXPECT_EQ(s.Pixel(2, 0), 255);
  EXPECT_EQ(s.Pixel(3, 0), 0);
}

TEST(PageRecording, ImagesWhoseBytesDoNotHoldThemAreRefused) {
  // Two rows of 10 bytes need 20, one more than given.
  EXPECT_EQ(Image(0, 0, 10, 2, BMF_8BPP, 10, std::vector<BYTE>(19)), nullptr);
  EXPECT_EQ(Image(0, 0, 10, 2, BMF_8BPP, 9, std::vector<BYTE>(100)), nullptr);
  // Seventeen pixels need three bytes a row; sixteen, below, fit in two exactly.
  EXPECT_EQ(Image(0, 0, 17, 1, BMF_1BPP, 2, std::vector<BYTE>(2)), nullptr);
  EXPECT_EQ(Image(0, 0, 0, 1, BMF_1BPP, 2, std::vector<BYTE>(2)), nullptr);
  EXPECT_EQ(Image(0, 0, 1, 1, BMF_4BPP, 2, std::vector<BYTE>(2)), nullptr);
  EXPECT_NE(Image(0, 0, 16, 1, BMF_1BPP, 2, std::vector<BYTE>(2)), nullptr);
}

}  // namespace
