// The drawing hooks on real 1- and 8-bit bitmaps: direct fills and their
// masks, the arguments image transfers reach the engine with, the transfer
// dropped after bar-code text, bands that are not rendered, grey brushes and
// shifted origins on 8-bit pages, and foreign surfaces.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/clip_region.h"
#include "engine/draw_call_log.h"
#include "engine/path_shape.h"
#include "graphics/core/bar_code_hooks.h"
#include "graphics/core/testing/hook_bench.h"
#include "plat/engine_drawing.h"

namespace {

using gfxtest::HookBench;
using host::engine::ClipRegion;
using host::engine::DrawCallRecorder;
using host::engine::PathShape;
using host::engine::TestBitmap;

// The fill must stop before column 16 and row 2, since the target's right and bottom edges are
// exclusive. Inside, the pixels follow the halftone tile for grey 128; outside, they keep the 1
// (white) of the blank page.
TEST(DrvBitBlt, PatternCopyWithTrivialClipFillsExactlyTheTarget) {
  HookBench bench(32, 4);
  ClipRegion trivial;
  auto grey = bench.Brush(0x808080);
  RECTL r{0, 0, 16, 2};
  // The recorder sees calls that reach the engine. An empty log together with changed pixels shows
  // that the driver wrote into the bitmap itself.
  DrawCallRecorder engine;
  ASSERT_TRUE(DrvBitBlt(bench.surface(), nullptr, nullptr, trivial.Object(), nullptr, &r, nullptr, nullptr,
                        grey->Object(), nullptr, ROP4_PATCOPY));
  EXPECT_TRUE(engine.Calls().empty());
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 32; ++x)
      EXPECT_EQ(bench.bitmap().At(x, y), (y < 2 && x < 16) ? bench.TilePixel(128, x, y) : 1u) << x << "," << y;
}

TEST(DrvBitBlt, NonTrivialClipWithASolidIndexGoesThroughDrvPaint) {
  HookBench bench(16, 4);
  // The clip covers columns 2 to 4 and rows 1 and 2, six pixels in all, well inside the target.
  // The picture therefore shows whether the clip was respected or the whole target filled.
  ClipRegion clip(RECTL{2, 1, 5, 3});
  auto black = bench.Brush(0);
  // The path through DrvPaint is taken only for a resolved brush, so the test first makes sure
  // that black has an index.
  ASSERT_EQ(black->Object()->iSolidColor, 0u);
  RECTL r{0, 0, 16, 4};
  DrawCallRecorder engine;
  ASSERT_TRUE(DrvBitBlt(bench.surface(), nullptr, nullptr, clip.Object(), nullptr, &r, nullptr, nullptr,
                        black->Object(), nullptr, ROP4_PATCOPY));
  EXPECT_TRUE(engine.Calls().empty());
  EXPECT_EQ(bench.bitmap().Picture(RECTL{0, 0, 6, 4}),
            "......\n"
            "..###.\n"
            "..###.\n"
            "......\n");
  // A dithered colour (no solid index) in a clipped fill is drawn by the engine.
  auto grey = bench.Brush(0x808080);
  ASSERT_TRUE(DrvBitBlt(bench.surface(), nullptr, nullptr, clip.Object(), nullptr, &r, nullptr, nullptr,
                        grey->Object(), nullptr, ROP4_PATCOPY));
  // The recorder has been running since before the black fill, so a count of one also confirms
  // that the black fill made no engine call.
  ASSERT_EQ(engine.Calls().size(), 1u);
  EXPECT_EQ(engine.Calls()[0].routine, "EngBitBlt");
}

TEST(DrvBitBlt, OtherRopsAndUnknownGreysGoToTheEngineUnchanged) {
  HookBench bench(16, 2);
  TestBitmap src(16, 2, BMF_1BPP, 0);
  RECTL r{0, 0, 8, 2};
  POINTL sp{0, 0};
  DrawCallRecorder engine;
  // A source copy is not a pattern copy, so the direct fill is passed over. The source is all
  // black and the target 8 x 2, hence 16 black pixels.
  ASSERT_TRUE(DrvBitBlt(bench.surface(), src.Object(), nullptr, nullptr, nullptr, &r, &sp, nullptr, nullptr, nullptr,
                        ROP4_SRCCOPY));
  ASSERT_EQ(engine.Calls().size(), 1u);
  EXPECT_EQ(engine.Calls()[0].rop4, ROP4_SRCCOPY);
  EXPECT_EQ(bench.bitmap().Count(0), 16);
  // A hatch is not realised by the driver: its grey is unknown.
  auto hatch = host::engine::DrawBrush::Hatch(host::engine::HS_VERTICAL, 0, 0xFFFFFF, bench.surface(), DrvRealizeBrush);
  ClipRegion trivial;
  ASSERT_TRUE(DrvBitBlt(bench.surface(), nullptr, nullptr, trivial.Object(), nullptr, &r, nullptr, nullptr,
                        hatch->Object(), nullptr, ROP4_PATCOPY));
  ASSERT_EQ(engine.Calls().size(), 2u);
  // The pointer is compared, not the contents: with no grey to be had, the engine must receive the
  // caller's own brush.
  EXPECT_EQ(engine.Calls()[1].brush, hatch->Object());
}

TEST(DrvPaint, RectClipChangesOnlyItsPixelsOfTheByte) {
  HookBench bench(16, 2);
  // Bits 0..3 and 12..15 of the row black, so the untouched bits of a byte show.
  for (LONG x : {0, 1, 2, 3, 12, 13, 14, 15}) bench.bitmap().Set(x, 0, 0);
  // The right edge is exclusive, so pixels 8 to 11 are painted. They join the black ones at 12 to
  // 15, while 4 to 7 must stay white and the second row must not be touched.
  ClipRegion clip(RECTL{8, 0, 12, 1});
  auto black = bench.Brush(0);
  ASSERT_TRUE(DrvPaint(bench.surface(), clip.Object(), black->Object(), nullptr, kMixCopyPen));
  EXPECT_EQ(bench.bitmap().Picture(), "####....########\n................\n");
}

TEST(DrvPaint, ComplexClipFillsEveryRectangleAndOtherMixesGoToTheEngine) {
  HookBench bench(16, 4);
  // The rectangles hold 2 x 1 and 3 x 2 pixels. Getting 2 + 6 black pixels needs both of them
  // filled and nothing between them.
  const std::vector<RECTL> rects = {{0, 0, 2, 1}, {10, 2, 13, 4}};
  ClipRegion clip(rects);
  auto black = bench.Brush(0);
  DrawCallRecorder engine;
  ASSERT_TRUE(DrvPaint(bench.surface(), clip.Object(), black->Object(), nullptr, kMixCopyPen));
  EXPECT_TRUE(engine.Calls().empty());
  EXPECT_EQ(bench.bitmap().Count(0), 2 + 6);
  // R2_NOT stands in both the foreground and the background byte of the mix. It inverts the
  // clipped pixels, so the eight black ones turn white again and none remain.
  ASSERT_TRUE(DrvPaint(bench.surface(), clip.Object(), black->Object(), nullptr, R2_NOT | R2_NOT << 8));
  ASSERT_EQ(engine.Calls().size(), 1u);
  EXPECT_EQ(engine.Calls()[0].routine, "EngPaint");
  EXPECT_EQ(bench.bitmap().Count(0), 0);
}

TEST(DrvCopyBits, WithASourcePointBecomesAHalftonedStretch) {
  HookBench bench(128, 80);
  TestBitmap src(200, 200, BMF_8BPP, 0);
  ClipRegion clip(RECTL{0, 0, 128, 80});
  // The target is 100 x 50, so from (5, 5) the source rectangle must run to (105, 55). That lies
  // within the 200 x 200 source and nothing is cut.
  RECTL dest{10, 20, 110, 70};
  POINTL sp{5, 5};
  DrawCallRecorder engine;
  ASSERT_TRUE(DrvCopyBits(bench.surface(), src.Object(), clip.Object(), nullptr, &dest, &sp));
  const auto calls = engine.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].routine, "EngStretchBlt");
  EXPECT_EQ(calls[0].mode, HALFTONE);
  ASSERT_TRUE(calls[0].sourceRect && calls[0].rect && calls[0].brushOrigin);
  EXPECT_EQ(calls[0].sourceRect->left, 5);
  EXPECT_EQ(calls[0].sourceRect->top, 5);
  EXPECT_EQ(calls[0].sourceRect->right, 105);
  EXPECT_EQ(calls[0].sourceRect->bottom, 55);
  // DrvCopyBits has no halftone origin among its arguments and supplies (0, 0). On a 1-bit page
  // that point is not moved.
  EXPECT_EQ(calls[0].brushOrigin->x, 0);
  EXPECT_EQ(calls[0].brushOrigin->y, 0);
  // Pointer identity shows that the device's own adjustment is used, not a copy or null.
  EXPECT_EQ(calls[0].colorAdjustPtr, &bench.block()->PrivateDevice.ColorAdjustment);
  // The black source prints where it landed.
  EXPECT_EQ(bench.bitmap().At(10, 20), 0u);
  // (109, 69) is the last pixel of the target and column 110 the first one outside it. The total
  // of 5000 rules out stray pixels elsewhere.
  EXPECT_EQ(bench.bitmap().At(109, 69), 0u);
  EXPECT_EQ(bench.bitmap().At(110, 69), 1u);
  EXPECT_EQ(bench.bitmap().Count(0), 100 * 50);
}

TEST(DrvCopyBits, WithoutASourcePointIsAPlainCopy) {
  HookBench bench(16, 4);
  TestBitmap src(16, 4, BMF_1BPP, 0);
  RECTL dest{0, 0, 4, 4};
  DrawCallRecorder engine;
  // With a null source point there is no place in the source to build a stretch from, so the call
  // must arrive as EngCopyBits.
  DrvCopyBits(bench.surface(), src.Object(), nullptr, nullptr, &dest, nullptr);
  ASSERT_EQ(engine.Calls().size(), 1u);
  EXPECT_EQ(engine.Calls()[0].routine, "EngCopyBits");
}

TEST(DrvCopyBits, SourceRunningPastItsBitmapNarrowsTheDestination) {
  HookBench bench(64, 64);
  TestBitmap src(40, 40, BMF_1BPP, 0);
  // The height needs no cut, as 10 + 20 = 30 is within the 40 rows. The width runs to 20 + 30 =
  // 50, so source and target each lose 10 columns and 20 x 20 pixels are drawn.
  RECTL dest{0, 0, 30, 20};
  POINTL sp{20, 10};  // 30 wide from 20 runs 10 past the right edge
  DrawCallRecorder engine;
  ASSERT_TRUE(DrvCopyBits(bench.surface(), src.Object(), nullptr, nullptr, &dest, &sp));
  ASSERT_EQ(engine.Calls().size(), 1u);
  EXPECT_EQ(engine.Calls()[0].rect->right, 20);
  EXPECT_EQ(engine.Calls()[0].rect->bottom, 20);
  EXPECT_EQ(engine.Calls()[0].sourceRect->right, 40);
  EXPECT_EQ(bench.bitmap().Count(0), 20 * 20);
}

TEST(DrvCopyBits, SourcePointAtOrBeyondTheEdgeDrawsNothing) {
  HookBench bench(16, 16);
  TestBitmap src(8, 8, BMF_1BPP, 0);
  // The source has columns and rows 0 to 7, so 8 is already outside. The points test x alone, y
  // alone, and both far beyond the edge. The hook still reports success.
  for (POINTL sp : {POINTL{8, 0}, POINTL{0, 8}, POINTL{50, 50}}) {
    RECTL dest{0, 0, 4, 4};
    DrawCallRecorder engine;
    EXPECT_TRUE(DrvCopyBits(bench.surface(), src.Object(), nullptr, nullptr, &dest, &sp));
    EXPECT_TRUE(engine.Calls().empty());
  }
  EXPECT_EQ(bench.bitmap().Count(0), 0);
}

// One combination of flags and arguments for DrvStretchBlt, with the stretch mode and the colour
// adjustment the engine should then receive.
struct StretchCase {
  const char* name;
  DWORD flags;
  ULONG mode;
  // Whether the caller passes an adjustment of its own or null. With null the device's adjustment
  // is expected even if the flags would keep the caller's.
  bool callerAdjust;
  ULONG expectMode;
  bool expectCallers;
};

class DrvStretchBltArguments : public ::testing::TestWithParam<StretchCase> {};

TEST_P(DrvStretchBltArguments, ModeAndColourAdjustmentFollowTheFlags) {
  const StretchCase& c = GetParam();
  HookBench bench(16, 16, kPixel1Bit, c.flags);
  TestBitmap src(4, 4, BMF_1BPP, 0);
  // Its contents do not matter to the test, which only compares which of the two addresses the
  // engine was given.
  COLORADJUSTMENT callers{};
  callers.caSize = sizeof callers;
  RECTL d{0, 0, 8, 8};
  RECTL s{0, 0, 4, 4};
  DrawCallRecorder engine;
  ASSERT_TRUE(DrvStretchBlt(bench.surface(), src.Object(), nullptr, nullptr, nullptr, c.callerAdjust ? &callers : nullptr,
                            nullptr, &d, &s, nullptr, c.mode));
  ASSERT_EQ(engine.Calls().size(), 1u);
  EXPECT_EQ(engine.Calls()[0].mode, c.expectMode);
  // A single expectation covers both outcomes: the address is either that of the local structure
  // or that of the one inside the device block.
  EXPECT_EQ(engine.Calls()[0].colorAdjustPtr,
            c.expectCallers ? &callers : &bench.block()->PrivateDevice.ColorAdjustment);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, DrvStretchBltArguments,
    ::testing::Values(StretchCase{"DefaultForcesHalftone", HookBench::kModelFlags, COLORONCOLOR, false, HALFTONE, false},
                      StretchCase{"DefaultKeepsTheCallersAdjustment", HookBench::kModelFlags, COLORONCOLOR, true,
                                  HALFTONE, true},
                      StretchCase{"KeepModeFlag", HookBench::kModelFlags | kPdfKeepStretchMode, COLORONCOLOR, false,
                                  COLORONCOLOR, false},
                      StretchCase{"WithoutKeepAdjustTheDevicesAlways", kPdfDirectFills, HALFTONE, true, HALFTONE,
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageTransfers, TheFirstAfterBarCodeTextIsDroppedTheSecondDraws) {
  HookBench bench(8, 8);
  TestBitmap src(8, 8, BMF_1BPP, 0);
  RECTL r{0, 0, 8, 8};
  POINTL sp{0, 0};
  // The text begins with the STX control character (code 2), followed by ordinary letters.
  std::u16string stx = u"\x02pos";
  ASSERT_TRUE(VQSendBarCodeCommand(bench.block(), stx.data(), LONG(stx.size()), 0, 0));
  // Sent twice on purpose. Two bar-code texts still cost only one image, so what is pending acts
  // as a flag and not as a count.
  ASSERT_TRUE(VQSendBarCodeCommand(bench.block(), stx.data(), LONG(stx.size()), 0, 0));
  EXPECT_TRUE(DrvStretchBlt(bench.surface(), src.Object(), nullptr, nullptr, nullptr, nullptr, nullptr, &r, &r,
                            nullptr, HALFTONE));
  EXPECT_EQ(bench.bitmap().Count(0), 0);
  // The drop is shared by both image hooks: the stretch used it up, so the copy draws all 8 x 8 =
  // 64 pixels.
  EXPECT_TRUE(DrvCopyBits(bench.surface(), src.Object(), nullptr, nullptr, &r, &sp));
  EXPECT_EQ(bench.bitmap().Count(0), 64);
}

// Every hook once, with a black brush over the whole 16 x 8 surface.
std::vector<std::pair<const char*, std::function<BOOL(HookBench&)>>> EveryHook() {
  // Each entry builds its own clip, brush, path and source inside the lambda, so it can be run
  // against any number of fresh benches. The image hooks have no brush and use an all-black source
  // instead, so every entry leaves black pixels when it draws.
  return {
      {"DrvBitBlt",
       [](HookBench& b) {
         ClipRegion clip;
         auto black = b.Brush(0);
         RECTL r{0, 0, 16, 8};
         return DrvBitBlt(b.surface(), nullptr, nullptr, clip.Object(), nullptr, &r, nullptr, nullptr, black->Object(),
                          nullptr, ROP4_PATCOPY);
       }},
      {"DrvStretchBlt",
       [](HookBench& b) {
         TestBitmap src(16, 8, BMF_1BPP, 0);
         RECTL r{0, 0, 16, 8};
         return DrvStretchBlt(b.surface(), src.Object(), nullptr, nullptr, nullptr, nullptr, nullptr, &r, &r, nullptr,
                              HALFTONE);
       }},
      {"DrvCopyBits",
       [](HookBench& b) {
         TestBitmap src(16, 8, BMF_1BPP, 0);
         RECTL r{0, 0, 16, 8};
         POINTL sp{0, 0};
         return DrvCopyBits(b.surface(), src.Object(), nullptr, nullptr, &r, &sp);
       }},
      {"DrvLineTo",
       [](HookBench& b) {
         auto black = b.Brush(0);
         // The null clip and null bounds make the hook derive its recorded area from the end
         // points.
         return DrvLineTo(b.surface(), nullptr, black->Object(), 0, 3, 16, 3, nullptr, kMixCopyPen);
       }},
      {"DrvStrokePath",
       [](HookBench& b) {
         PathShape path;
         const std::vector<POINTL> line = {{0, 1}, {15, 1}};
         path.AddPolyline(line);
         auto black = b.Brush(0);
         return DrvStrokePath(b.surface(), path.Object(), nullptr, nullptr, black->Object(), nullptr, nullptr,
                              kMixCopyPen);
       }},
      {"DrvPaint",
       [](HookBench& b) {
         // A rectangular clip rather than a trivial one, since only rectangular and complex clips
         // are filled directly by DrvPaint.
         ClipRegion clip(RECTL{0, 0, 16, 8});
         auto black = b.Brush(0);
         return DrvPaint(b.surface(), clip.Object(), black->Object(), nullptr, kMixCopyPen);
       }},
      {"DrvFillPath",
       [](HookBench& b) {
         PathShape path;
         const std::vector<POINTL> box = {{0, 0}, {16, 0}, {16, 8}, {0, 8}};
         path.AddPolygon(box);
         auto black = b.Brush(0);
         return DrvFillPath(b.surface(), path.Object(), nullptr, black->Object(), nullptr, kMixCopyPen,
                            FP_ALTERNATEMODE);
       }},
      {"DrvStrokeAndFillPath",
       [](HookBench& b) {
         PathShape path;
         const std::vector<POINTL> box = {{0, 0}, {16, 0}, {16, 8}, {0, 8}};
         path.AddPolygon(box);
         auto black = b.Brush(0);
         return DrvStrokeAndFillPath(b.surface(), path.Object(), nullptr, nullptr, black->Object(), nullptr,
                                     black->Object(), nullptr, kMixCopyPen, FP_ALTERNATEMODE);
       }},
  };
}

TEST(EveryHook, DrawsInARenderedBandAndNothingElsewhere) {
  for (auto& [name, call] : EveryHook()) {
    // The same call is first shown to leave black pixels in a rendered band. Without that, the
    // blank bitmaps checked below would prove nothing.
    HookBench drawn(16, 8);
    EXPECT_TRUE(call(drawn)) << name;
    EXPECT_GT(drawn.bitmap().Count(0), 0) << name;
    // No render flag at all, then the render flag together with either pre-pass flag: being marked
    // for rendering is not enough when a band belongs to a pre-pass.
    for (DWORD flags : {0u, kBandRender | kBandPrePassA, kBandRender | kBandPrePassB}) {
      // A new bench for each pass keeps pixels of an earlier call from being counted.
      HookBench skipped(16, 8);
      skipped.band().BandFlags = flags;
      DrawCallRecorder engine;
      // Skipping counts as success; a failure returned here would be taken for a drawing error.
      EXPECT_TRUE(call(skipped)) << name << " flags " << flags;
      EXPECT_EQ(skipped.bitmap().Count(0), 0) << name << " flags " << flags;
      EXPECT_TRUE(engine.Calls().empty()) << name;
    }
    HookBench deviceSurface(16, 8);
    // The band keeps its render flag, so the surface kind alone has to stop the drawing.
    deviceSurface.block()->PublicDevice.SurfaceKind = kSurfaceDevice;
    EXPECT_TRUE(call(deviceSurface)) << name;
    EXPECT_EQ(deviceSurface.bitmap().Count(0), 0) << name;
  }
}

TEST(EveryHook, AForeignSurfaceIsDrawnByTheEngineAlone) {
  for (auto& [name, call] : EveryHook()) {
    HookBench bench(16, 8);
    // With the signature gone ValidDevice returns null, and each hook takes its first exit.
    bench.block()->Signature = 0;  // no longer a device block of this driver
    // Box recording is switched on so that the unset box below means the hook left the block
    // alone, not that recording was off.
    bench.block()->PublicDevice.Flags |= kPdfDrawAreaBox;
    DrawCallRecorder engine;
    call(bench);
    // Exactly one call: the hook neither fills directly nor calls the engine twice. The result of
    // the call is not tested, as it is the engine's own.
    EXPECT_EQ(engine.Calls().size(), 1u) << name;
    EXPECT_FALSE(bench.block()->PrivateDevice.DrawAreaBoxSet) << name;
  }
}

TEST(EveryHook, RecordsTheClipBoundsOrItsOwnRectangle) {
  HookBench bench(32, 16, kPixel1Bit, kPdfDirectFills | kPdfDrawAreaBox);
  auto black = bench.Brush(0);
  // With no clip the target rectangle is the fallback, so it is what reaches the box.
  RECTL r{3, 4, 9, 7};
  DrvBitBlt(bench.surface(), nullptr, nullptr, nullptr, nullptr, &r, nullptr, nullptr, black->Object(), nullptr,
            ROP4_PATCOPY);
  // A reference into the block, so the later checks read the box as it stands after each further
  // call.
  const RECTL& box = bench.block()->PrivateDevice.DrawAreaBox;
  EXPECT_EQ(box.left, 3);
  EXPECT_EQ(box.bottom, 7);
  // Drawn from the lower right to the upper left to test that the end points are sorted. The box
  // grows to (3, 2)-(20, 12), keeping the left edge from the first call.
  DrvLineTo(bench.surface(), nullptr, black->Object(), 20, 12, 10, 2, nullptr, kMixCopyPen);
  EXPECT_EQ(box.left, 3);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 20);
  EXPECT_EQ(box.bottom, 12);
  // A band that is not rendered records nothing.
  bench.band().BandFlags = 0;
  // This would push the right edge to 30 if it were recorded. The hook does hand it on, and
  // CfgSetDrawInfo is what turns it away in such a band.
  RECTL far{25, 1, 30, 15};
  DrvBitBlt(bench.surface(), nullptr, nullptr, nullptr, nullptr, &far, nullptr, nullptr, black->Object(), nullptr,
            ROP4_PATCOPY);
  EXPECT_EQ(box.right, 20);
}

TEST(EightBitPages, LinesArePureBlackUnlessPureWhite) {
  HookBench bench(16, 4, kPixel8Bit);
  DrawCallRecorder engine;
  // Light grey (level 192) and pure white lie on either side of the line rule: the first becomes
  // 0, the second keeps 255.
  for (ULONG rgb : {0x00C0C0C0u, 0x00FFFFFFu}) {
    auto pen = bench.Brush(rgb);
    ASSERT_TRUE(DrvLineTo(bench.surface(), nullptr, pen->Object(), 0, 1, 8, 1, nullptr, kMixCopyPen));
  }
  const auto calls = engine.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].brushSolid, 0u);
  EXPECT_EQ(calls[1].brushSolid, 255u);
  EXPECT_EQ(bench.bitmap().At(3, 1), 255u);  // the white line drew over the black one
}

TEST(EightBitPages, FillsGetTheGreyAsIndexAndOriginsMoveIntoTheBand) {
  HookBench bench(16, 4, kPixel8Bit);
  bench.block()->PrivateDevice.BandOriginX = 0;
  // The band starts 1000 rows down the page, so an origin at row 30 moves to 30 - 1000 = -970.
  bench.block()->PrivateDevice.BandOriginY = 1000;
  auto brush = bench.Brush(0x0000FF);  // pure red: grey 79
  ClipRegion clip(RECTL{0, 0, 16, 4});
  RECTL r{0, 0, 4, 4};
  POINTL origin{40, 30};
  // A negative coordinate marks an origin that is not moved: it must arrive as (-1, 5), with its y
  // value unchanged as well.
  POINTL negative{-1, 5};
  DrawCallRecorder engine;
  ASSERT_TRUE(DrvBitBlt(bench.surface(), nullptr, nullptr, clip.Object(), nullptr, &r, nullptr, nullptr,
                        brush->Object(), &origin, ROP4_PATCOPY));
  ASSERT_TRUE(DrvPaint(bench.surface(), clip.Object(), brush->Object(), &negative, kMixCopyPen));
  const auto calls = engine.Calls();
  ASSERT_EQ(calls.size(), 2u);
  // The grey level itself is used as the palette index, and the same 79 is then found in the
  // bitmap.
  EXPECT_EQ(calls[0].brushSolid, 79u);
  EXPECT_EQ(calls[0].brushOrigin->x, 40);
  EXPECT_EQ(calls[0].brushOrigin->y, -970);
  EXPECT_EQ(calls[1].brushOrigin->x, -1);
  EXPECT_EQ(calls[1].brushOrigin->y, 5);
  EXPECT_EQ(bench.bitmap().At(0, 0), 79u);
  // The caller's brush itself is left as it was.
  EXPECT_EQ(brush->Object()->iSolidColor, 0xFFFFFFFFu);
}

// The other hooks on an 8-bit page: strokes get the line rule, fills the
// grey, a stroke-and-fill keeps both brushes; every brush or halftone origin
// the caller gives (an image copy's own (0, 0) too) moves into the band.
TEST(EightBitPages, PathsAndImagesGetTheirBrushesAndOriginsMovedIntoTheBand) {
  // What the engine should see for one hook. The brush fields are checked only when brushed is
  // set, because image transfers have no brush.
  struct Expect {
    const char* routine;
    bool brushed;
    ULONG brushSolid;
    POINTL origin;
  };
  HookBench bench(16, 4, kPixel8Bit);
  // Both offsets are non-zero and differ, so swapped or forgotten axes would show: (40, 1030) has
  // to become (37, 30).
  bench.block()->PrivateDevice.BandOriginX = 3;
  bench.block()->PrivateDevice.BandOriginY = 1000;
  auto grey = bench.Brush(0x00C0C0C0);  // grey 192
  PathShape path;
  const std::vector<POINTL> box = {{0, 0}, {8, 0}, {8, 3}, {0, 3}};
  path.AddPolygon(box);
  TestBitmap src(4, 4, BMF_8BPP, 0);
  RECTL r{0, 0, 4, 4};
  POINTL origin{40, 1030};
  // This is the source point of the copy, not a halftone origin. The (-3, -1000) expected for that
  // call comes from the hook's own (0, 0).
  POINTL at{0, 0};
  DrawCallRecorder engine;
  // The stroke and the fill use the same grey 192 brush. The line rule turns it into 0 for the
  // stroke, while the fill keeps 192.
  ASSERT_TRUE(DrvStrokePath(bench.surface(), path.Object(), nullptr, nullptr, grey->Object(), &origin, nullptr,
                            kMixCopyPen));
  ASSERT_TRUE(DrvFillPath(bench.surface(), path.Object(), nullptr, grey->Object(), &origin, kMixCopyPen,
                          FP_ALTERNATEMODE));
  ASSERT_TRUE(DrvStrokeAndFillPath(bench.surface(), path.Object(), nullptr, nullptr, grey->Object(), nullptr,
                                   grey->Object(), &origin, kMixCopyPen, FP_ALTERNATEMODE));
  ASSERT_TRUE(DrvStretchBlt(bench.surface(), src.Object(), nullptr, nullptr, nullptr, nullptr, &origin, &r, &r,
                            nullptr, HALFTONE));
  ASSERT_TRUE(DrvCopyBits(bench.surface(), src.Object(), nullptr, nullptr, &r, &at));
  // Listed in the order of the calls above, since the two are compared by position.
  const Expect expected[] = {{"EngStrokePath", true, 0, {37, 30}},
                             {"EngFillPath", true, 192, {37, 30}},
                             {"EngStrokeAndFillPath", true, grey->Object()->iSolidColor, {37, 30}},
                             {"EngStretchBlt", false, 0, {37, 30}},
                             {"EngStretchBlt", false, 0, {-3, -1000}}};
  const auto calls = engine.Calls();
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i) {
    const Expect& e = expected[i];
    EXPECT_EQ(calls[i].routine, e.routine) << i;
    if (e.brushed) {
      ASSERT_NE(calls[i].brush, nullptr) << e.routine;
      EXPECT_EQ(calls[i].brushSolid, e.brushSolid) << e.routine;
    }
    // The origin has to be present before it can be read; a hook that passed null would stop the
    // test here.
    ASSERT_TRUE(calls[i].brushOrigin.has_value()) << e.routine;
    EXPECT_EQ(calls[i].brushOrigin->x, e.origin.x) << e.routine;
    EXPECT_EQ(calls[i].brushOrigin->y, e.origin.y) << e.routine;
  }
  // For the stroke-and-fill both brushes must be the caller's own object. A grey copy with an
  // equal index would pass the loop above but not this check.
  EXPECT_EQ(calls[2].brush, grey->Object());
  EXPECT_EQ(calls[2].brush2, grey->Object());
}

}  // namespace
