// The engine's block transfers on real 1- and 8-bit bitmaps: every ROP3 the
// hooks and the application side use, masks, clip regions, solid, dithered,
// hatched brushes, copies within one bitmap.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/clip_region.h"
#include "engine/color_translation.h"
#include "engine/device_colors.h"
#include "engine/draw_brush.h"
#include "engine/draw_call_log.h"
#include "engine/draw_test_bitmap.h"
#include "plat/engine_drawing.h"
#include "plat/errors.h"

namespace host::engine {
namespace {

// A driver's dither for tests: a checkerboard for every colour but black and
// white, whose grey it remembers.
std::vector<ULONG> g_ditherAsked;
// Records the colour it is asked for and writes a two-row checkerboard: even rows are 1010...
// (0xAA), odd rows 0101... (0x55). Each row is one ULONG, of which the first two bytes carry the
// 16 pixels. They are written as bytes so that the leftmost pixels come first in memory whatever
// the byte order of a ULONG.
ULONG CheckerDither(DHPDEV, ULONG, ULONG rgb, ULONG* out) {
  g_ditherAsked.push_back(rgb);
  for (int y = 0; y < 16; ++y) {
    auto* b = reinterpret_cast<BYTE*>(&out[y]);
    b[0] = b[1] = (y & 1) ? 0x55 : 0xAA;
    b[2] = b[3] = 0;
  }
  return DCR_DRIVER;
}

// Gives a test surface a device whose dither function is CheckerDither. The address of marker_
// serves as a handle that is unique while the object lives. Create it before the brushes that
// should use it; the destructor removes the functions again so that later tests do not inherit
// them.
class DeviceColors {
 public:
  explicit DeviceColors(SURFOBJ* pso) : device_(reinterpret_cast<HDEV>(&marker_)) {
    pso->hdev = device_;
    SetDeviceColorFunctions(device_, {nullptr, CheckerDither});
    // The list is global, so it is emptied here to let each test count its own requests from zero.
    g_ditherAsked.clear();
  }
  ~DeviceColors() { SetDeviceColorFunctions(device_, {}); }

 private:
  int marker_ = 0;
  HDEV device_;
};

// One raster operation and its truth function; p, s and d are single bits, 0 or 1, and so is the
// result.
struct RopCase {
  const char* name;
  ULONG rop3;
  std::function<int(int p, int s, int d)> expect;
};

class RopTable : public ::testing::TestWithParam<RopCase> {};

// Eight pixels are enough for all eight combinations of three bits. Column 5 (binary 101) has
// pattern 1, source 0 and destination 1, so SRCAND must give 0 there and PATINVERT 0 as well. A
// null clip object and a null brush origin are passed, so the whole rectangle is drawn with the
// pattern starting at column 0.
TEST_P(RopTable, EveryCombinationOfPatternSourceAndDestination) {
  const RopCase& c = GetParam();
  // Row y, column x: pattern = x bit 2, source = x bit 1, destination = x bit 0.
  TestBitmap dst(8, 1);
  TestBitmap src(8, 1);
  // All eight rows of the tile are alike; the target is one row high, so only the columns matter.
  std::vector<ULONG> pattern(64);
  for (LONG x = 0; x < 8; ++x) {
    dst.Set(x, 0, x & 1);
    src.Set(x, 0, (x >> 1) & 1);
    // The brush is given colours, not indices: white has to arrive as index 1 and black as index 0
    // in the 1-bit target.
    for (int y = 0; y < 8; ++y) pattern[size_t(y * 8 + x)] = ((x >> 2) & 1) ? 0xFFFFFF : 0;
  }
  BrushLook look;
  look.kind = BrushKind::Pattern;
  look.size = SIZEL{8, 8};
  look.pixels = pattern;
  DrawBrush brush(look, dst.Object(), nullptr);
  RECTL r{0, 0, 8, 1};
  POINTL sp{0, 0};
  ASSERT_TRUE(EngBitBlt(dst.Object(), src.Object(), nullptr, nullptr, nullptr, &r, &sp, nullptr, brush.Object(),
                        nullptr, Rop4OfRop3(c.rop3)));
  for (LONG x = 0; x < 8; ++x)
    EXPECT_EQ(int(dst.At(x, 0)), c.expect((x >> 2) & 1, (x >> 1) & 1, x & 1)) << c.name << " at " << x;
}

// Inversions are written as 1 - x because ~0 would be -1, while the target keeps a single bit. The
// last argument names each case after its operation.
INSTANTIATE_TEST_SUITE_P(
    Engine, RopTable,
    ::testing::Values(RopCase{"SRCCOPY", ROP3_SRCCOPY, [](int, int s, int) { return s; }},
                      RopCase{"SRCAND", ROP3_SRCAND, [](int, int s, int d) { return s & d; }},
                      RopCase{"SRCPAINT", ROP3_SRCPAINT, [](int, int s, int d) { return s | d; }},
                      RopCase{"SRCINVERT", ROP3_SRCINVERT, [](int, int s, int d) { return s ^ d; }},
                      RopCase{"NOTSRCCOPY", ROP3_NOTSRCCOPY, [](int, int s, int) { return 1 - s; }},
                      RopCase{"PATCOPY", ROP3_PATCOPY, [](int p, int, int) { return p; }},
                      RopCase{"PATINVERT", ROP3_PATINVERT, [](int p, int, int d) { return p ^ d; }},
                      RopCase{"DSTINVERT", ROP3_DSTINVERT, [](int, int, int d) { return 1 - d; }},
                      RopCase{"MERGECOPY", ROP3_MERGECOPY, [](int p, int s, int) { return p & s; }},
                      RopCase{"BLACKNESS", ROP3_BLACKNESS, [](int, int, int) { return 0; }},
                      RopCase{"WHITENESS", ROP3_WHITENESS, [](int, int, int) { return 1; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Right and bottom edges are exclusive: {8, 2, 11, 4} covers columns 8 to 10 of rows 2 and 3. The
// target rectangle spans the whole bitmap, so only the clip can keep the other pixels white.
TEST(EngBitBlt, ComplexClipKeepsEverythingOutsideItsRectangles) {
  TestBitmap dst(12, 4);
  const std::vector<RECTL> rects = {{1, 0, 3, 2}, {8, 2, 11, 4}};
  ClipRegion clip(rects);
  auto black = DrawBrush::Solid(0, dst.Object(), nullptr);
  RECTL r{0, 0, 12, 4};
  ASSERT_TRUE(EngBitBlt(dst.Object(), nullptr, nullptr, clip.Object(), nullptr, &r, nullptr, nullptr,
                        black->Object(), nullptr, ROP4_PATCOPY));
  EXPECT_EQ(dst.Picture(),
            ".##.........\n"
            ".##.........\n"
            "........###.\n"
            "........###.\n");
}

// Neither 0x00 nor 0xAA reads a source or a pattern, so source, brush and their points may all be
// null. The mask is set at columns 2 and 5 only, and just those turn black.
TEST(EngBitBlt, MaskChoosesBetweenTheTwoRops) {
  TestBitmap dst(8, 1);
  TestBitmap mask(8, 1, BMF_1BPP, 0);
  mask.Set(2, 0, 1);
  mask.Set(5, 0, 1);
  RECTL r{0, 0, 8, 1};
  POINTL mp{0, 0};
  // Where the mask is set BLACKNESS (low byte), elsewhere the destination stays (0xAA).
  ASSERT_TRUE(EngBitBlt(dst.Object(), nullptr, mask.Object(), nullptr, nullptr, &r, nullptr, &mp, nullptr, nullptr,
                        0xAA00));
  EXPECT_EQ(dst.Picture(), "..#..#..\n");
}

TEST(EngBitBlt, DitheredBrushTakesTheDriversTileAtTheBrushOrigin) {
  TestBitmap dst(4, 2);
  // Has to come before the brush is made, so that the surface already has its device when the grey
  // is looked up.
  DeviceColors colors(dst.Object());
  auto grey = DrawBrush::Solid(0x808080, dst.Object(), nullptr);
  // 0xFFFFFFFF means the brush has no solid index: a 1-bit target has no mid grey, so the tile
  // must be used.
  ASSERT_EQ(grey->Object()->iSolidColor, 0xFFFFFFFFu);
  RECTL r{0, 0, 4, 2};
  POINTL origin{1, 0};
  ASSERT_TRUE(EngBitBlt(dst.Object(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, grey->Object(),
                        &origin, ROP4_PATCOPY));
  // One request serves the whole brush; it is not repeated for each pixel.
  ASSERT_EQ(g_ditherAsked.size(), 1u);
  EXPECT_EQ(g_ditherAsked[0], 0x808080u);
  // Tile row 0 is 1010..., shifted right by one column.
  EXPECT_EQ(dst.Picture(),
            "#.#.\n"
            ".#.#\n");
}

// Black is a colour of the 1-bit palette, so the brush carries index 0 and the driver's dither
// function is not called, even though the device offers one.
TEST(EngBitBlt, SolidColoursOfThePaletteNeedNoDither) {
  TestBitmap dst(4, 1);
  DeviceColors colors(dst.Object());
  auto black = DrawBrush::Solid(0, dst.Object(), nullptr);
  EXPECT_EQ(black->Object()->iSolidColor, 0u);
  RECTL r{0, 0, 4, 1};
  ASSERT_TRUE(EngBitBlt(dst.Object(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, black->Object(),
                        nullptr, ROP4_PATCOPY));
  EXPECT_TRUE(g_ditherAsked.empty());
  EXPECT_EQ(dst.Picture(), "####\n");
}

TEST(EngBitBlt, HatchBrushDrawsItsLinesInTheForegroundColour) {
  TestBitmap dst(8, 8);
  auto hatch = DrawBrush::Hatch(HS_CROSS, 0, 0xFFFFFF, dst.Object(), nullptr);
  RECTL r{0, 0, 8, 8};
  ASSERT_TRUE(EngBitBlt(dst.Object(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, hatch->Object(),
                        nullptr, ROP4_PATCOPY));
  // One full row and one full column of the 8x8 tile share a pixel: 8 + 8 - 1 = 15.
  EXPECT_EQ(dst.Count(0), 15);
  // The lines run through column 4 and row 4, so the corner pixel stays background.
  EXPECT_EQ(dst.At(4, 0), 0u);
  EXPECT_EQ(dst.At(0, 4), 0u);
  EXPECT_EQ(dst.At(0, 0), 1u);
}

// The 0x77 fill appears nowhere in the expected row, which shows that all four pixels were
// written. Source index 1 becomes FF and index 0 becomes 00.
TEST(EngBitBlt, EightBitTargetTakesTheSourceThroughItsTranslation) {
  TestBitmap dst(4, 1, BMF_8BPP, 0x77);
  TestBitmap src(4, 1, BMF_1BPP, 0);
  src.Set(1, 0, 1);
  ColorTranslation xlate(BMF_1BPP, {}, BMF_8BPP);
  RECTL r{0, 0, 4, 1};
  POINTL sp{0, 0};
  ASSERT_TRUE(EngCopyBits(dst.Object(), src.Object(), nullptr, xlate.Object(), &r, &sp));
  EXPECT_EQ(dst.Picture(), "00 FF 00 00\n");
}

// The copy moves the row one column to the right over itself. Read before writing, columns 0 and 1
// land in 1 and 2, giving three black pixels. Copying left to right in place would read each pixel
// just after it was overwritten and blacken the whole row.
TEST(EngCopyBits, OverlappingCopyWithinOneBitmapReadsBeforeItWrites) {
  TestBitmap bmp(6, 1);
  bmp.Set(0, 0, 0);
  bmp.Set(1, 0, 0);
  RECTL r{1, 0, 6, 1};
  POINTL sp{0, 0};
  ASSERT_TRUE(EngCopyBits(bmp.Object(), bmp.Object(), nullptr, nullptr, &r, &sp));
  EXPECT_EQ(bmp.Picture(), "###...\n");
}

// Target columns 2 and 3 would read source columns 2 and 3 of a bitmap only two wide, so they keep
// their white.
TEST(EngCopyBits, SourceBeyondItsBitmapLeavesTheTarget) {
  TestBitmap dst(4, 1);
  TestBitmap src(2, 1, BMF_1BPP, 0);
  RECTL r{0, 0, 4, 1};
  POINTL sp{0, 0};
  ASSERT_TRUE(EngCopyBits(dst.Object(), src.Object(), nullptr, nullptr, &r, &sp));
  EXPECT_EQ(dst.Picture(), "##..\n");
}

TEST(EngPaint, MixesThePenIntoTheClipRegion) {
  TestBitmap dst(6, 1);
  dst.Set(3, 0, 0);
  ClipRegion clip(RECTL{2, 0, 5, 1});
  auto black = DrawBrush::Solid(0, dst.Object(), nullptr);
  // The mix holds the foreground ROP2 in its low byte and the background one in the next; both are
  // the same here. R2_NOT ignores the brush and inverts columns 2 to 4, so the black pixel at 3
  // turns white.
  ASSERT_TRUE(EngPaint(dst.Object(), clip.Object(), black->Object(), nullptr, R2_NOT | R2_NOT << 8));
  EXPECT_EQ(dst.Picture(), "..#.#.\n");
  ASSERT_TRUE(EngPaint(dst.Object(), clip.Object(), black->Object(), nullptr, kMixCopyPen));
  EXPECT_EQ(dst.Picture(), "..###.\n");
}

// Two refusals are checked apart: a surface with no bits but a usable solid brush, then a real
// bitmap with a brush that is neither solid nor realized.
TEST(EngDrawing, RefusesSurfacesWithoutBitsAndBrushesItCannotDraw) {
  SURFOBJ device{};
  device.iBitmapFormat = BMF_1BPP;
  device.sizlBitmap = SIZEL{8, 8};
  RECTL r{0, 0, 8, 8};
  BRUSHOBJ solid{0, nullptr, 0};
  // Cleared so that an error left by an earlier call cannot satisfy the check below.
  SetLastError(0);
  EXPECT_FALSE(EngBitBlt(&device, nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &solid, nullptr,
                         ROP4_PATCOPY));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  TestBitmap dst(8, 8);
  BRUSHOBJ foreign{0xFFFFFFFF, nullptr, 0};
  EXPECT_FALSE(EngBitBlt(dst.Object(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, &foreign, nullptr,
                         ROP4_PATCOPY));
  // The bitmap starts all white, so no black pixel means that the refused call drew nothing.
  EXPECT_EQ(dst.Count(0), 0);
}

TEST(EngDrawing, CallsAreLoggedWithTheirArguments) {
  TestBitmap dst(8, 8);
  // Has to exist before the call it is meant to capture.
  DrawCallRecorder recorder;
  auto black = DrawBrush::Solid(0, dst.Object(), nullptr);
  RECTL r{0, 0, 2, 2};
  POINTL origin{3, 4};
  EngBitBlt(dst.Object(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, black->Object(), &origin,
            ROP4_PATCOPY);
  const auto calls = recorder.Calls();
  // A fatal check, since the lines below index the first call.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].routine, "EngBitBlt");
  EXPECT_EQ(calls[0].rop4, ROP4_PATCOPY);
  // The origin is optional in the record, so its presence is checked before it is read.
  ASSERT_TRUE(calls[0].brushOrigin);
  EXPECT_EQ(calls[0].brushOrigin->y, 4);
  EXPECT_TRUE(calls[0].result);
}

}  // namespace
}  // namespace host::engine
