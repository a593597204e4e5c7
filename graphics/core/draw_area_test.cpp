// Draw-area recording: the joined rectangle list in each of its modes, its
// growth and its fixed capacity, the bounding box, the line table turned
// with the page, and the rectangles that are cut or dropped.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_device.h"
#include "engine/pool_control.h"
#include "engine/surface_control.h"
#include "graphics/core/draw_area.h"
#include "graphics/core/page_memory.h"
#include "graphics/core/testing/hook_bench.h"

namespace {

using gfxtest::HookBench;

// Copies only the first Count entries. Places beyond Count are free, and tests that care about
// them read Rects directly.
std::vector<RECTL> List(GraphicsPdev* block) {
  const DrawAreaRectList& l = block->PrivateDevice.DrawAreaRectList;
  return std::vector<RECTL>(l.Rects, l.Rects + l.Count);
}

// A bench whose device keeps the records of `flags` (allocated as the surface would).
class Recording {
 public:
  // Stands in for page allocation: the capacity, merge gaps and turn are written into the block,
  // then the tables are attached by hand. All of it has to be in place before the first Add.
  explicit Recording(DWORD flags, DWORD capacity = 0, LONG gapX = 0, LONG gapY = 0, LONG rotate = kRotatePortrait)
      : bench_(256, 200, kPixel1Bit, flags) {
    GraphicsPdev* b = bench_.block();
    b->PublicDevice.DrawAreaRectCapacity = capacity;
    b->PublicDevice.DrawAreaMergeGapX = gapX;
    b->PublicDevice.DrawAreaMergeGapY = gapY;
    b->PrivateDevice.BandingFormat.RotateCode = rotate;
    PrivateDevice& pd = b->PrivateDevice;
    if (flags & kPdfDrawAreaLines) {
      // The parity of the turn code decides which side of the 256 x 200 page the lines run along,
      // so the table has one line for each column or for each row.
      lines_.resize(rotate % 2 ? 200 : 256);
      pd.DrawAreaLines = lines_.data();
      pd.DrawAreaLineCount = DWORD(lines_.size());
    }
    if (flags & kPdfDrawAreaAnyList) {
      // An explicit capacity wins over the mode. Without one the list starts with 128 places, 1280
      // for the large mode and 64 for the row and column modes.
      const DWORD slots = capacity ? capacity : (flags & kPdfDrawAreaRects) ? 128 : (flags & kPdfDrawAreaRectsLarge) ? 1280 : 64;
      // The list comes zeroed from the engine pool under the draw-area tag, because the code under
      // test may have to grow it and a test can make that tag fail.
      pd.DrawAreaRectList.Rects = static_cast<RECTL*>(EngAllocMem(FL_ZERO_MEMORY, slots * sizeof(RECTL), kTagDrawArea));
      pd.DrawAreaRectList.Slots = slots;
    }
  }
  // The pointer is read from the device at this moment rather than remembered from the
  // constructor, so a list that was replaced while growing is the one released. The line table
  // belongs to the vector and needs no call.
  ~Recording() { EngFreeMem(bench_.block()->PrivateDevice.DrawAreaRectList.Rects); }
  GraphicsPdev* block() { return bench_.block(); }
  void Add(RECTL r) { CfgSetDrawInfo(bench_.block(), r); }
  const DrawAreaLine& Line(LONG i) const { return lines_[size_t(i)]; }
  HookBench& bench() { return bench_; }

 private:
  HookBench bench_;
  std::vector<DrawAreaLine> lines_;
};

bool Same(const RECTL& a, const RECTL& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The second rectangle overlaps the first and both become (0, 0)-(20, 20). The third touches
// nothing and takes a new place. The fourth, (15, 15)-(105, 105), overlaps both entries, so one
// join has to pull in the other and leave a single (0, 0)-(110, 110).
TEST(DrawArea, ModelFlagsJoinOverlapsAppendOthersAndJoinAllThree) {
  Recording rec(kPdfDrawAreaRects);
  rec.Add({0, 0, 10, 10});
  rec.Add({5, 5, 20, 20});
  ASSERT_EQ(List(rec.block()).size(), 1u);
  EXPECT_TRUE(Same(List(rec.block())[0], {0, 0, 20, 20}));
  rec.Add({100, 100, 110, 110});
  ASSERT_EQ(List(rec.block()).size(), 2u);
  rec.Add({15, 15, 105, 105});
  ASSERT_EQ(List(rec.block()).size(), 1u);
  EXPECT_TRUE(Same(List(rec.block())[0], {0, 0, 110, 110}));
  // The place given up by the join is zeroed, not just left outside Count.
  EXPECT_TRUE(Same(rec.block()->PrivateDevice.DrawAreaRectList.Rects[1], {0, 0, 0, 0}));
}

TEST(DrawArea, RectangleInsideAnEntryChangesNothing) {
  Recording rec(kPdfDrawAreaRects);
  rec.Add({0, 0, 50, 50});
  rec.Add({60, 0, 70, 5});
  rec.Add({10, 10, 20, 20});
  const auto l = List(rec.block());
  ASSERT_EQ(l.size(), 2u);
  EXPECT_TRUE(Same(l[0], {0, 0, 50, 50}));
  EXPECT_TRUE(Same(l[1], {60, 0, 70, 5}));
}

// Sixteen rectangles go in a row at a 16-pixel step, each covering 11 columns and 10 rows, so the
// free pixels between them prevent any join. The first 128 fill the list and the 129th forces it
// to 128 + 64 = 192 places.
TEST(DrawArea, FullListGrowsBySixtyFourPlaces) {
  Recording rec(kPdfDrawAreaRects);
  for (LONG i = 0; i < 129; ++i) rec.Add({(i % 16) * 16, (i / 16) * 16 + 1, (i % 16) * 16 + 10, (i / 16) * 16 + 10});
  EXPECT_EQ(rec.block()->PrivateDevice.DrawAreaRectList.Slots, 192u);
  EXPECT_EQ(List(rec.block()).size(), 129u);
}

// With a capacity set the list may not grow. The third rectangle finds both places taken and is
// united with the last one: (50, 50)-(60, 60) and (100, 20)-(110, 30) give (50, 20)-(110, 60),
// although the two do not touch.
TEST(DrawArea, FixedCapacityJoinsIntoTheLastEntry) {
  Recording rec(kPdfDrawAreaRects, 2);
  rec.Add({0, 0, 5, 5});
  rec.Add({50, 50, 60, 60});
  rec.Add({100, 20, 110, 30});
  const auto l = List(rec.block());
  ASSERT_EQ(l.size(), 2u);
  EXPECT_TRUE(Same(l[1], {50, 20, 110, 60}));
  EXPECT_EQ(rec.block()->PrivateDevice.DrawAreaRectList.Slots, 2u);
}

TEST(DrawArea, GrowthThatFailsWidensTheLastEntry) {
  Recording rec(kPdfDrawAreaRectsRows, 0);
  // Each entry covers rows 3i and 3i + 1 and leaves the next row free, so row mode cannot join
  // them and all 64 starting places are used.
  for (LONG i = 0; i < 64; ++i) rec.Add({0, i * 3, 1, i * 3 + 1});
  // The failure is switched on only now, because the list itself was allocated under the same tag.
  // Row 199 touches no entry (the last ends at row 190), so it needs a 65th place and cannot get
  // it.
  host::pool::FailTag(kTagDrawArea);
  rec.Add({0, 199, 1, 199});
  host::pool::ClearFailures();
  EXPECT_EQ(rec.block()->PrivateDevice.DrawAreaRectList.Slots, 64u);
  EXPECT_EQ(List(rec.block()).back().bottom, 199);
}

// Row mode compares only the vertical ranges: 0..10 and 8..20 overlap, so the two are joined
// although 45 columns lie between them. Column mode compares 0..5 with 50..60 and keeps them
// apart.
TEST(DrawArea, RowsModeJoinsVerticalOverlapsAndColumnsModeDoesNot) {
  Recording rows(kPdfDrawAreaRectsRows);
  rows.Add({0, 0, 5, 10});
  rows.Add({50, 8, 60, 20});
  ASSERT_EQ(List(rows.block()).size(), 1u);
  EXPECT_TRUE(Same(List(rows.block())[0], {0, 0, 60, 20}));
  Recording columns(kPdfDrawAreaRectsColumns);
  columns.Add({0, 0, 5, 10});
  columns.Add({50, 8, 60, 20});
  EXPECT_EQ(List(columns.block()).size(), 2u);
}

// The gap counts from edge to edge: 14 - 10 = 4 is still within a gap of 4, while 30 - 20 = 10 is
// not. The gap only decides whether to join; the stored edges are the plain union, ending at 20
// and not at 24.
TEST(DrawArea, MergeGapsJoinNearbyRectanglesWithoutWideningThem) {
  Recording rec(kPdfDrawAreaRects, 0, 4, 0);
  rec.Add({0, 0, 10, 10});
  rec.Add({14, 0, 20, 10});  // 4 to the right: within the gap
  rec.Add({30, 0, 40, 10});  // 10 away: not
  const auto l = List(rec.block());
  ASSERT_EQ(l.size(), 2u);
  EXPECT_TRUE(Same(l[0], {0, 0, 20, 10}));
}

// The box takes precedence over the list. It grows to the union of both rectangles, including the
// space between them, and the list stays empty although it has places.
TEST(DrawArea, BoxAloneIsUpdatedWhenBothBoxAndListAreOn) {
  Recording rec(kPdfDrawAreaBox | kPdfDrawAreaRects);
  rec.Add({10, 10, 20, 20});
  rec.Add({5, 30, 8, 40});
  EXPECT_TRUE(rec.block()->PrivateDevice.DrawAreaBoxSet);
  EXPECT_TRUE(Same(rec.block()->PrivateDevice.DrawAreaBox, {5, 10, 20, 40}));
  EXPECT_TRUE(List(rec.block()).empty());
}

TEST(DrawArea, PortraitLinesTakeTheExtentAndWiden) {
  Recording rec(kPdfDrawAreaLines);
  rec.Add({10, 5, 20, 7});
  // The bottom edge counts as drawn, so row 7 is marked along with rows 5 and 6.
  for (LONG line : {5, 6, 7}) {
    EXPECT_EQ(rec.Line(line).Used, 1);
    EXPECT_EQ(rec.Line(line).Min, 10);
    EXPECT_EQ(rec.Line(line).Max, 20);
  }
  EXPECT_EQ(rec.Line(4).Used, 0);
  // A line holds one extent, not a list of pieces: 2..4 joined with 10..20 reads 2..20, and the
  // gap is taken as drawn. Row 5 is outside this rectangle and keeps its extent.
  rec.Add({2, 6, 4, 6});
  EXPECT_EQ(rec.Line(6).Min, 2);
  EXPECT_EQ(rec.Line(6).Max, 20);
  EXPECT_EQ(rec.Line(5).Min, 10);
}

struct TurnCase {
  LONG rotate;
  LONG line;  // a line the rectangle (10, 5)-(20, 7) lands on
  LONG min, max;
};

class DrawAreaTurnedLines : public ::testing::TestWithParam<TurnCase> {};

TEST_P(DrawAreaTurnedLines, FollowThePageTurn) {
  const TurnCase& c = GetParam();
  Recording rec(kPdfDrawAreaLines, 0, 0, 0, c.rotate);
  rec.Add({10, 5, 20, 7});
  EXPECT_EQ(rec.Line(c.line).Used, 1);
  EXPECT_EQ(rec.Line(c.line).Min, c.min);
  EXPECT_EQ(rec.Line(c.line).Max, c.max);
}

// The page entry is 256 x 200; the line table has 256 lines for even codes, 200 for odd ones.
INSTANTIATE_TEST_SUITE_P(DrawArea, DrawAreaTurnedLines,
                         ::testing::Values(TurnCase{kRotateLandscape90, 256 - 1 - 20, 5, 7},
                                           TurnCase{kRotateLandscape90, 256 - 1 - 10, 5, 7},
                                           TurnCase{kRotateLandscape270, 10, 200 - 1 - 7, 200 - 1 - 5},
                                           TurnCase{kRotateLandscape270, 20, 200 - 1 - 7, 200 - 1 - 5},
                                           TurnCase{19, 200 - 1 - 7, 256 - 1 - 20, 256 - 1 - 10}));

TEST(DrawArea, RectanglesAreCutToTheBandOrDropped) {
  Recording rec(kPdfDrawAreaBox);
  // The right edge at -1 lies left of the band, so nothing remains after cutting and the box is
  // not even started.
  rec.Add({-10, -10, -1, 5});
  EXPECT_FALSE(rec.block()->PrivateDevice.DrawAreaBoxSet);
  // The cut edges are the last pixel of the band, 255 and 199, because all four edges are
  // inclusive.
  rec.Add({250, 190, 400, 400});
  EXPECT_TRUE(Same(rec.block()->PrivateDevice.DrawAreaBox, {250, 190, 255, 199}));
  Recording notRendered(kPdfDrawAreaBox);
  // CfgSetDrawInfo checks the band's render flag itself. The drawing hooks depend on that, as they
  // record before they test the band.
  notRendered.bench().band().BandFlags = 0;
  notRendered.Add({1, 1, 2, 2});
  EXPECT_FALSE(notRendered.block()->PrivateDevice.DrawAreaBoxSet);
}

// The records as the page surface owns them: made with it under "Dra0",
// emptied by every erase, freed with it.
class DrawAreaLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    hdev_ = host::engine::CreateDeviceHandle(u"C:\\test\\driver.dll", nullptr);
    host::engine::SetDeviceBlock(hdev_, reinterpret_cast<DHPDEV>(block_.get()));
    PrivateDevice& pd = block_->PrivateDevice;
    pd.EngineDevice = hdev_;
    block_->PublicDevice.SurfaceKind = kSurfaceEngineBitmap;
    block_->PublicDevice.PixelFormat = kPixel1Bit;
    pd.BandPaperFormat.PrintableWidthDots = 320;
    pd.BandPaperFormat.PrintableLengthDots = 200;
  }
  void TearDown() override {
    // The page memory goes first, while the handle still leads to the block; then the block is
    // detached and the handle deleted.
    FreePageMemory(block_.get());
    host::engine::SetDeviceBlock(hdev_, nullptr);
    host::engine::DeleteDeviceHandle(hdev_);
  }
  // Sets everything that selects the records before the page memory is made. Tests that call it
  // more than once release the earlier set with FreePageMemory in between.
  bool Allocate(DWORD flags, LONG rotate = kRotatePortrait, DWORD capacity = 0) {
    block_->PublicDevice.Flags = flags;
    block_->PublicDevice.DrawAreaRectCapacity = capacity;
    block_->PrivateDevice.BandingFormat = {1, 1, 4, 8, rotate, 0, 0, 0, 0, 0};
    return AllocatePageMemory(block_.get()) != FALSE;
  }
  SURFOBJ* Surface() { return host::engine::FindSurface(block_->PrivateDevice.Surface); }
  PrivateDevice& pd() { return block_->PrivateDevice; }

  host::pool::Scope pool_;
  gfxtest::TestBlock block_;
  HDEV hdev_ = nullptr;
};

TEST_F(DrawAreaLifecycle, EachModeStartsWithItsPlaces) {
  struct Case {
    const char* name;
    DWORD flags;
    DWORD capacity;
    ULONG slots;
  };
  for (const Case& c : {Case{"ModelFlags", HookBench::kModelFlags, 0, 128},
                        Case{"Large", kPdfDrawAreaRectsLarge, 0, 1280}, Case{"Rows", kPdfDrawAreaRectsRows, 0, 64},
                        Case{"Columns", kPdfDrawAreaRectsColumns, 0, 64},
                        Case{"FixedCapacity", kPdfDrawAreaRects, 5, 5},
                        Case{"BoxStopsUpdatesButTheListIsMade", kPdfDrawAreaBox | kPdfDrawAreaRects, 0, 128}}) {
    ASSERT_TRUE(Allocate(c.flags, kRotatePortrait, c.capacity)) << c.name;
    EXPECT_EQ(pd().DrawAreaRectList.Slots, c.slots) << c.name;
    EXPECT_EQ(pd().DrawAreaRectList.Count, 0u) << c.name;
    // The byte count of the tag equals the list exactly, so no other record was allocated in these
    // modes.
    EXPECT_EQ(host::pool::Usage(kTagDrawArea).bytes, c.slots * sizeof(RECTL)) << c.name;
    FreePageMemory(block_.get());
    EXPECT_EQ(host::pool::Usage(kTagDrawArea).blocks, 0u) << c.name;
  }
  ASSERT_TRUE(Allocate(kPdfDirectFills));
  EXPECT_EQ(pd().DrawAreaRectList.Rects, nullptr);
  EXPECT_EQ(pd().DrawAreaLines, nullptr);
}

TEST_F(DrawAreaLifecycle, TheLineTableHasALineForEveryPrintedLine) {
  // Portrait pages print their rows, turned pages their columns.
  ASSERT_TRUE(Allocate(kPdfDrawAreaLines, kRotatePortrait));
  EXPECT_EQ(LONG(pd().DrawAreaLineCount), pd().BandTable[0].AlignedHeight);
  FreePageMemory(block_.get());
  ASSERT_TRUE(Allocate(kPdfDrawAreaLines, kRotateLandscape90));
  EXPECT_EQ(LONG(pd().DrawAreaLineCount), pd().BandTable[0].AlignedWidth);
  EXPECT_EQ(host::pool::Usage(kTagDrawArea).blocks, 1u);
}

TEST_F(DrawAreaLifecycle, AnEraseEmptiesEveryRecordAndAGrownListKeepsItsPlaces) {
  ASSERT_TRUE(Allocate(kPdfDrawAreaLines | kPdfDrawAreaRects));
  // One-pixel rectangles on the odd columns 1 to 257 of row 1; the even columns between them keep
  // them from joining, so the list must grow from 128 to 192 places.
  for (LONG i = 0; i < 129; ++i) CfgSetDrawInfo(block_.get(), RECTL{2 * i + 1, 1, 2 * i + 1, 1});
  ASSERT_EQ(pd().DrawAreaRectList.Count, 129u);
  ASSERT_EQ(pd().DrawAreaRectList.Slots, 192u);
  ASSERT_TRUE(pd().DrawAreaLines[1].Used);
  CfgEraseSurface(Surface());
  EXPECT_EQ(pd().DrawAreaRectList.Count, 0u);
  EXPECT_EQ(pd().DrawAreaRectList.Slots, 192u);
  // The loop runs over all the places, not just up to Count, since the erase has to clear what the
  // grown part held too.
  for (ULONG i = 0; i < pd().DrawAreaRectList.Slots; ++i) ASSERT_TRUE(Same(pd().DrawAreaRectList.Rects[i], {})) << i;
  for (DWORD i = 0; i < pd().DrawAreaLineCount; ++i) ASSERT_FALSE(pd().DrawAreaLines[i].Used) << i;
  // The box too, when it is kept instead.
  FreePageMemory(block_.get());
  ASSERT_TRUE(Allocate(kPdfDrawAreaBox));
  CfgSetDrawInfo(block_.get(), RECTL{1, 1, 4, 4});
  ASSERT_TRUE(pd().DrawAreaBoxSet);
  CfgEraseSurface(Surface());
  EXPECT_FALSE(pd().DrawAreaBoxSet);
  // Had the erase left the old box behind, the union would start at (1, 1).
  CfgSetDrawInfo(block_.get(), RECTL{7, 8, 9, 10});
  EXPECT_TRUE(Same(pd().DrawAreaBox, {7, 8, 9, 10}));
}

// A record that cannot be allocated makes the whole page allocation fail, and what was already
// made, the surface included, is taken back.
TEST_F(DrawAreaLifecycle, RecordsThatCannotBeMadeFailTheSurface) {
  for (DWORD flags : {DWORD(kPdfDrawAreaRects), DWORD(kPdfDrawAreaLines)}) {
    host::pool::FailTag(kTagDrawArea);
    EXPECT_FALSE(Allocate(flags)) << flags;
    host::pool::ClearFailures();
    EXPECT_EQ(pd().Surface, nullptr) << flags;
    EXPECT_EQ(host::engine::LiveSurfaceCount(), 0u) << flags;
    EXPECT_EQ(host::pool::Usage(kTagDrawArea).blocks, 0u) << flags;
  }
}

}  // namespace
