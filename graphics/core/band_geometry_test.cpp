// Band geometry: the band count under a memory budget, the size functions,
// the surface and band table for the three band layouts, and the band search
// when the engine cannot allocate the fewest bands.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_device.h"
#include "engine/pool_control.h"
#include "engine/surface_control.h"
#include "graphics/core/ddi_entry.h"
#include "graphics/core/page_memory.h"
#include "graphics/core/testing/driver_test_support.h"

namespace {

using gfxtest::TestBlock;

// One call of RtgCalcBandingNumber with its expected answer. The pixel type is that function's own
// code, which sets the bytes per row: 0 packs eight pixels in a byte, 1 takes one byte a pixel, 2
// and 3 take three.
struct BandingCase {
  LONG width, height, widthAlign, heightAlign, pixelType;
  DWORD budget;
  LONG bands;
};

// The pair of 8000 and 8001 pixels brackets the budget: 1000 bytes fit one band exactly, while one
// pixel more needs 1001 bytes, aligned to 1004, and so a second band. The last two rows reach the
// upper and lower clamp.
TEST(RtgCalcBandingNumber, CountsBandsUnderTheBudget) {
  constexpr DWORD k16M = 16u << 20;
  const BandingCase cases[] = {
      {1344, 960, 4, 1, 1, k16M, 1},     // a 305 dpi label in 8 bits
      {2689, 4803, 4, 1, 1, k16M, 1},    // the longest 610 dpi label, 8 bits
      {2689, 4803, 4, 1, 2, k16M, 3},    // the same in 24 bits
      {6000, 7000, 4, 1, 1, k16M, 3},    // 42 MB in 8 bits
      {8000, 1, 4, 1, 0, 1000, 1},       // one row of 1000 bytes fits exactly
      {8001, 1, 4, 1, 0, 1000, 2},       // 1001 bytes, aligned to 1004
      {100, 100, 4, 1, 7, 1, 1},         // unknown pixel type: one band
      {60000, 60000, 4, 1, 3, k16M, 128},  // never more than 128
      {0, 0, 4, 1, 1, k16M, 1},          // never fewer than 1
  };
  for (const auto& c : cases)
    EXPECT_EQ(RtgCalcBandingNumber(c.width, c.height, c.widthAlign, c.heightAlign, c.pixelType, c.budget), c.bands)
        << c.width << " x " << c.height << " type " << c.pixelType;
}

// The answer 0 stands for an unusable divisor or alignment and -1 for a value that is negative or
// grows too large. INT32_MAX aligned to 8 would be 2147483648, one more than a LONG holds, so it
// has to come back as -1 and not wrapped.
TEST(CfgCalcBandSize, RoundsUpTwiceAndRefusesWhatCannotBeASize) {
  struct Case {
    LONG value, divisor, alignment, expected;
  } cases[] = {
      {960, 1, 8, 960}, {957, 1, 8, 960}, {480, 3, 1, 160}, {481, 3, 1, 161}, {100, 128, 1, 1},
      {1000, 3, 32, 352}, {0, 1, 8, 0},   {960, 0, 8, 0},   {960, 1, 0, 0},   {-5, 1, 8, -1},
      {INT32_MAX, 1, 8, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CfgCalcBandSize(c.value, c.divisor, c.alignment), c.expected)
        << c.value << " / " << c.divisor << " aligned " << c.alignment;
}

// The part of a BandEntry that differs between strips. The stride and the flags are the same for
// every strip of a case, so the test checks them apart from this table.
struct Band {
  LONG x, y, alignedWidth, alignedHeight, validWidth, validHeight;
};

// `bands` is the count asked for, while the length of `table` is the count expected. `widthAlign`
// is in bytes and `heightAlign` in rows, and a `pixelFormat` of 0 takes the one-bit path, so a
// width of 1344 gives a stride of 168 bytes.
struct GeometryCase {
  const char* name;
  LONG width, length;  // printable dots
  LONG widthAlign, heightAlign, rotateCode, bands;
  LONG pixelFormat;
  LONG bandingFlags;
  SIZEL size;
  LONG bytesPerLine;
  std::vector<Band> table;
};

class PageGeometry : public ::testing::TestWithParam<GeometryCase> {};

// Runs the geometry on a bare block, without an engine device or a surface, since
// ComputePageBitmapSize only reads and writes the block. The fields it reads must therefore be
// filled in before the call.
TEST_P(PageGeometry, SurfaceAndBandTable) {
  const GeometryCase& c = GetParam();
  TestBlock block;
  PrivateDevice& pd = block->PrivateDevice;
  block->PublicDevice.PixelFormat = c.pixelFormat;
  pd.BandPaperFormat.PrintableWidthDots = c.width;
  pd.BandPaperFormat.PrintableLengthDots = c.length;
  // The leading 1 and 128 are the band limits, which the geometry does not read; it takes the
  // count from its argument. The sixth value holds the pass flags, left at 0 here so that strips
  // carry kBandRender alone.
  pd.BandingFormat = {1, 128, c.widthAlign, c.heightAlign, c.rotateCode, 0, 0, c.bandingFlags, 0, 0};
  SIZEL size{};
  LONG bytesPerLine = 0;
  ComputePageBitmapSize(block.get(), c.bands, &size, &bytesPerLine);
  EXPECT_EQ(size.cx, c.size.cx);
  EXPECT_EQ(size.cy, c.size.cy);
  EXPECT_EQ(bytesPerLine, c.bytesPerLine);
  // The erase covers the whole row stride, padding included.
  const LONG stridePixels = c.pixelFormat == kPixel8Bit ? bytesPerLine : bytesPerLine * 8;
  EXPECT_EQ(pd.EraseRect.left, 0);
  EXPECT_EQ(pd.EraseRect.top, 0);
  EXPECT_EQ(pd.EraseRect.right, stridePixels);
  EXPECT_EQ(pd.EraseRect.bottom, size.cy);
  EXPECT_EQ(pd.PageEntry.ValidWidth, c.width);
  EXPECT_EQ(pd.PageEntry.ValidHeight, c.length);
  // Must stop the test on a mismatch, because the loop and the check after it index the block's
  // table by the expected length.
  ASSERT_EQ(pd.BandCount, LONG(c.table.size()));
  for (size_t i = 0; i < c.table.size(); ++i) {
    const BandEntry& b = pd.BandTable[i];
    const Band& e = c.table[i];
    SCOPED_TRACE("band " + std::to_string(i));
    EXPECT_EQ(b.X, e.x);
    EXPECT_EQ(b.Y, e.y);
    EXPECT_EQ(b.AlignedWidth, e.alignedWidth);
    EXPECT_EQ(b.AlignedHeight, e.alignedHeight);
    EXPECT_EQ(b.ValidWidth, e.validWidth);
    EXPECT_EQ(b.ValidHeight, e.validHeight);
    EXPECT_EQ(b.BytesPerLine, bytesPerLine);
    EXPECT_EQ(b.BandFlags, kBandRender);
  }
  EXPECT_EQ(pd.BandTable[c.table.size()].BandFlags, 0u) << "entries past the count stay clear";
}

// Each case can be worked out by hand. ThreeStripsRemainderLast cuts 481 rows into strips of 161,
// and the last one, at row 322, has 159 valid rows. Code34RemainderAtTheRightEdge cuts 1000 pixels
// into 334, aligned to 352; its strips run from the page's end, so the first entry starts at 704
// and holds the remaining 296 pixels.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PageGeometry,
    ::testing::Values(
        // The 1120 x 800 label at 305 dpi, "Mono -> Mono".
        GeometryCase{"Portrait305", 1344, 960, 4, 8, 17, 1, 0, 0, {1344, 960}, 168, {{0, 0, 1344, 960, 1344, 960}}},
        GeometryCase{"Landscape305", 960, 1344, 4, 8, 34, 1, 0, 0, {960, 1344}, 120, {{0, 0, 960, 1344, 960, 1344}}},
        // Height aligned to 8: 957 rows live in a 960-row surface.
        GeometryCase{"HeightRemainder", 1344, 957, 4, 8, 17, 1, 0, 0, {1344, 960}, 168, {{0, 0, 1344, 960, 1344, 957}}},
        // The surface width is the printable width; only the stride is aligned.
        GeometryCase{"PortraitStrideOnly", 895, 639, 4, 8, 17, 1, 0, 0, {895, 640}, 112, {{0, 0, 896, 640, 895, 639}}},
        GeometryCase{"PortraitWidthAligned", 1000, 100, 8, 1, 17, 1, 0, kBandingAlignWidth, {1024, 100}, 128,
                     {{0, 0, 1024, 100, 1000, 100}}},
        GeometryCase{"ThreeEvenStrips", 1344, 480, 4, 1, 17, 3, 0, 0, {1344, 160}, 168,
                     {{0, 0, 1344, 160, 1344, 160}, {0, 160, 1344, 160, 1344, 160}, {0, 320, 1344, 160, 1344, 160}}},
        GeometryCase{"ThreeStripsRemainderLast", 1344, 481, 4, 1, 17, 3, 0, 0, {1344, 161}, 168,
                     {{0, 0, 1344, 161, 1344, 161}, {0, 161, 1344, 161, 1344, 161}, {0, 322, 1344, 161, 1344, 159}}},
        GeometryCase{"OddCodeFromTheBottom", 1344, 481, 4, 1, 33, 3, 0, 0, {1344, 161}, 168,
                     {{0, 322, 1344, 161, 1344, 159}, {0, 161, 1344, 161, 1344, 161}, {0, 0, 1344, 161, 1344, 161}}},
        GeometryCase{"Code34TwoStrips", 960, 1344, 4, 1, 34, 2, 0, 0, {480, 1344}, 60,
                     {{480, 0, 480, 1344, 480, 1344}, {0, 0, 480, 1344, 480, 1344}}},
        GeometryCase{"Code18TwoStrips", 960, 1344, 4, 1, 18, 2, 0, 0, {480, 1344}, 60,
                     {{0, 0, 480, 1344, 480, 1344}, {480, 0, 480, 1344, 480, 1344}}},
        GeometryCase{"Code34RemainderAtTheRightEdge", 1000, 1344, 4, 1, 34, 3, 0, 0, {352, 1344}, 44,
                     {{704, 0, 352, 1344, 296, 1344}, {352, 0, 352, 1344, 352, 1344}, {0, 0, 352, 1344, 352, 1344}}},
        GeometryCase{"Code18RemainderLast", 1000, 1344, 4, 1, 18, 3, 0, 0, {352, 1344}, 44,
                     {{0, 0, 352, 1344, 352, 1344}, {352, 0, 352, 1344, 352, 1344}, {704, 0, 352, 1344, 296, 1344}}},
        GeometryCase{"EightBitStride", 1343, 10, 4, 1, 17, 1, kPixel8Bit, 0, {1343, 10}, 1344,
                     {{0, 0, 1344, 10, 1343, 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

// 100 rows shared among 128 bands round up to one row each. The count must then follow the page
// length and not the request, or the last 28 strips would lie below the page.
TEST(PageGeometry, ManyBandsOfOneRowStopAtThePageLength) {
  TestBlock block;
  PrivateDevice& pd = block->PrivateDevice;
  pd.BandPaperFormat.PrintableWidthDots = 64;
  pd.BandPaperFormat.PrintableLengthDots = 100;
  pd.BandingFormat = {1, 128, 4, 1, kRotatePortrait, 0, 0, 0, 0, 0};
  // The outputs can start out unset: ComputePageBitmapSize writes the size and the stride before
  // it can return.
  SIZEL size;
  LONG bpl;
  ComputePageBitmapSize(block.get(), 128, &size, &bpl);
  EXPECT_EQ(size.cy, 1);
  EXPECT_EQ(pd.BandCount, 100);
  EXPECT_EQ(pd.BandTable[99].Y, 99);
}

// The 30 rows make three strips of 10, and each of them gets the pre-pass. The fourth entry is a
// copy of the page entry, which is why its valid height is 30 and it has neither the render nor
// the pre-pass flag.
TEST(PageGeometry, PrePassAndDeviceFontPassFlags) {
  TestBlock block;
  PrivateDevice& pd = block->PrivateDevice;
  pd.BandPaperFormat.PrintableWidthDots = 64;
  pd.BandPaperFormat.PrintableLengthDots = 30;
  pd.BandingFormat = {1, 128, 4, 1, kRotatePortrait, kPassPrePassA, 0, 0, 0, 0};
  block->PublicDevice.DFontFlags = kDFontPresent;
  SIZEL size;
  LONG bpl;
  ComputePageBitmapSize(block.get(), 3, &size, &bpl);
  ASSERT_EQ(pd.BandCount, 4) << "three bands and the device-font pass";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pd.BandTable[i].BandFlags, kBandRender | kBandPrePassA);
  EXPECT_EQ(pd.BandTable[3].BandFlags, kBandDeviceFont);
  EXPECT_EQ(pd.BandTable[3].ValidHeight, 30);

  // One band: the last band gets the pre-pass only when banding is forced,
  // and carries the device-font pass itself.
  ComputePageBitmapSize(block.get(), 1, &size, &bpl);
  // The count falls from 4 to 1 because each call clears the table and builds it anew; nothing of
  // the earlier layout may remain.
  ASSERT_EQ(pd.BandCount, 1);
  EXPECT_EQ(pd.BandTable[0].BandFlags, kBandRender | kBandDeviceFont);
  pd.BandingFormat.BandingFlags = kBandingAlways;
  ComputePageBitmapSize(block.get(), 1, &size, &bpl);
  EXPECT_EQ(pd.BandTable[0].BandFlags, kBandRender | kBandDeviceFont | kBandPrePassA);
}

// The band search against the engine: a block whose surface the engine
// creates and associates with an engine device.
class BandSearch : public ::testing::Test {
 protected:
  // Ties the block and the engine device to each other: the device is given the block as its
  // handle, and the block keeps the device for associating its surface. The page of 1344 x 960 in
  // one bit has rows of 168 bytes, on which the budgets in the tests below are based.
  void SetUp() override {
    hdev_ = host::engine::CreateDeviceHandle(u"C:\\test\\driver.dll", nullptr);
    host::engine::SetDeviceBlock(hdev_, reinterpret_cast<DHPDEV>(block_.get()));
    block_->PrivateDevice.EngineDevice = hdev_;
    block_->PublicDevice.SurfaceKind = kSurfaceEngineBitmap;
    block_->PublicDevice.PixelFormat = kPixel1Bit;
    block_->PrivateDevice.BandPaperFormat.PrintableWidthDots = 1344;
    block_->PrivateDevice.BandPaperFormat.PrintableLengthDots = 960;
  }
  // The page memory goes first, while the device its surface belongs to still exists. The byte
  // budget is engine state outside this fixture, so it is put back to 0 or it would carry over
  // into later tests.
  void TearDown() override {
    FreePageMemory(block_.get());
    host::engine::SetBitmapByteBudget(0);
    host::engine::SetDeviceBlock(hdev_, nullptr);
    host::engine::DeleteDeviceHandle(hdev_);
  }
  TestBlock block_;
  HDEV hdev_ = nullptr;
};

// One band needs 168 * 960 = 161,280 bytes, two need 80,640 and three need 53,760, which is
// exactly the budget. The search must accept a band that just fits and stop there.
TEST_F(BandSearch, TakesTheFewestBandsTheEngineCanAllocate) {
  block_->PrivateDevice.BandingFormat = {1, 128, 4, 1, kRotatePortrait, 0, 0, 0, 0, 0};
  // 168 bytes a row: 320 rows (three bands) fit, 480 (two) do not.
  host::engine::SetBitmapByteBudget(168 * 320);
  // The engine's count runs on across tests, so only the difference over this call says how many
  // sizes were tried and refused.
  const uint64_t refusedBefore = host::engine::RefusedBitmapCount();
  ASSERT_TRUE(AllocatePageMemory(block_.get()));
  const PrivateDevice& pd = block_->PrivateDevice;
  EXPECT_EQ(host::engine::RefusedBitmapCount() - refusedBefore, 2u) << "one and two bands were refused";
  EXPECT_EQ(pd.BandCount, 3);
  EXPECT_TRUE(pd.BandingSurface);
  host::engine::SurfaceInfo info;
  ASSERT_TRUE(host::engine::GetSurfaceInfo(pd.Surface, &info));
  EXPECT_TRUE(info.banding);
  EXPECT_EQ(info.hooks, 0x5FBu);
  EXPECT_EQ(info.device, hdev_);
  EXPECT_EQ(host::engine::FindSurface(pd.Surface)->dhpdev, reinterpret_cast<DHPDEV>(block_.get()));
  // The bitmap info describes one strip and not the page: the height is 960 / 3 = 320 rows.
  EXPECT_EQ(pd.PageBitmapInfo.Width, 1344);
  EXPECT_EQ(pd.PageBitmapInfo.Height, 320);
  EXPECT_EQ(pd.PageBitmapInfo.Lines, 320);
  EXPECT_EQ(pd.PageBitmapInfo.BytesPerLine, 168);
  EXPECT_EQ(pd.PageBitmapInfo.Bits, nullptr);
}

// With no budget set the first try succeeds, and a single strip that holds the page needs no
// banding, so neither the block nor the engine's surface may be marked for it.
TEST_F(BandSearch, OneBandIsAWholePageSurface) {
  block_->PrivateDevice.BandingFormat = {1, 1, 4, 8, kRotatePortrait, 0, 0, 0, 0, 0};
  ASSERT_TRUE(AllocatePageMemory(block_.get()));
  EXPECT_FALSE(block_->PrivateDevice.BandingSurface);
  host::engine::SurfaceInfo info;
  ASSERT_TRUE(host::engine::GetSurfaceInfo(block_->PrivateDevice.Surface, &info));
  EXPECT_FALSE(info.banding);
}

// The same page and limits as a whole-page surface, but kBandingAlways alone must turn the banding
// mark on although there is one strip.
TEST_F(BandSearch, ForcedBandingMarksAOneBandSurface) {
  block_->PrivateDevice.BandingFormat = {1, 1, 4, 8, kRotatePortrait, 0, 0, kBandingAlways, 0, 0};
  ASSERT_TRUE(AllocatePageMemory(block_.get()));
  EXPECT_TRUE(block_->PrivateDevice.BandingSurface);
}

// A budget of one byte makes the engine refuse every size, so the number of refusals equals the
// number of band counts tried. That shows the limits in use even though no surface is made.
TEST_F(BandSearch, BandLimitsAreKeptInRange) {
  // MinBands above MaxBands: only MaxBands is tried.
  block_->PrivateDevice.BandingFormat = {5, 2, 4, 1, kRotatePortrait, 0, 0, 0, 0, 0};
  const uint64_t refusedBefore = host::engine::RefusedBitmapCount();
  host::engine::SetBitmapByteBudget(1);
  EXPECT_FALSE(AllocatePageMemory(block_.get()));
  EXPECT_EQ(host::engine::RefusedBitmapCount() - refusedBefore, 1u);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // MaxBands above 128 counts as 128.
  block_->PrivateDevice.BandingFormat = {1, 1000, 4, 1, kRotatePortrait, 0, 0, 0, 0, 0};
  // The one-byte budget still holds, so a fresh starting count is all the second search needs.
  const uint64_t before = host::engine::RefusedBitmapCount();
  EXPECT_FALSE(AllocatePageMemory(block_.get()));
  EXPECT_EQ(host::engine::RefusedBitmapCount() - before, 128u);
  // Failed tries must leave no surface behind.
  EXPECT_EQ(host::engine::LiveSurfaceCount(), 0u);
}

// Each case spoils one input of a geometry that otherwise works. A zero width alignment leaves the
// surface width at 1344 but makes the stride 0, and a zero height alignment makes the height 0. In
// the last case each side fits a LONG, but 250,000,000 bytes a row times 2,000,000,000 rows is far
// beyond 32 bits.
TEST_F(BandSearch, UnusableGeometriesAreRefused) {
  struct Case {
    const char* what;
    LONG width, length, widthAlign, heightAlign, maxBands;
  } cases[] = {
      {"zero alignment", 1344, 960, 0, 8, 1},
      {"zero height alignment", 1344, 960, 4, 0, 1},
      {"no bands", 1344, 960, 4, 8, 0},
      {"negative width", -1344, 960, 4, 8, 1},
      {"negative length", 1344, -5, 4, 8, 1},
      {"size beyond 32 bits", 2000000000, 2000000000, 4, 8, 1},
  };
  for (const auto& c : cases) {
    block_->PrivateDevice.BandPaperFormat.PrintableWidthDots = c.width;
    block_->PrivateDevice.BandPaperFormat.PrintableLengthDots = c.length;
    block_->PrivateDevice.BandingFormat = {1, c.maxBands, c.widthAlign, c.heightAlign, kRotatePortrait, 0, 0, 0, 0, 0};
    // Cleared for each case, so that the error code of the case before cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(AllocatePageMemory(block_.get())) << c.what;
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY) << c.what;
    EXPECT_EQ(block_->PrivateDevice.Surface, nullptr) << c.what;
  }
  EXPECT_EQ(host::engine::LiveSurfaceCount(), 0u);
}

TEST_F(BandSearch, ASurfaceTheEngineCannotAssociateFailsTheEnableWithError8) {
  // No engine device to tie the surface to: the association fails, the
  // surface goes, and the engine is told of missing memory, not of a bad
  // parameter.
  block_->PrivateDevice.BandingFormat = {1, 1, 4, 8, kRotatePortrait, 0, 0, 0, 0, 0};
  // Only the block forgets the device; the fixture's hdev_ keeps the handle, so TearDown can still
  // detach and delete it.
  block_->PrivateDevice.EngineDevice = nullptr;
  // The spool and user buffer sizes give the enable more to allocate than the surface, so the
  // checks below also cover the release of those buffers on failure.
  block_->PublicDevice.SpoolBufferSize = 1024;
  block_->PublicDevice.UserBufferSize[0] = 0x100;
  const size_t surfaces = host::engine::LiveSurfaceCount();
  // Opened before the enable, so that the blocks it allocates are counted and a forgotten one
  // shows up as a leak.
  host::pool::Scope scope;
  SetLastError(0);
  EXPECT_EQ(DrvEnableSurface(reinterpret_cast<DHPDEV>(block_.get())), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(block_->PrivateDevice.Surface, nullptr);
  EXPECT_EQ(block_->PrivateDevice.SystemBlock, nullptr);
  EXPECT_EQ(block_->PrivateDevice.UserBuffers[0], nullptr);
  EXPECT_EQ(host::engine::LiveSurfaceCount(), surfaces);
  EXPECT_EQ(scope.LeakedBlocks(), 0);
}

// The 10 rows are aligned to 8 and become 16, so the loop checks 128 * 16 = 2048 bytes: the 24
// padding pixels of each row and the 6 rows below the page as well as the page itself.
TEST_F(BandSearch, EraseWhitensTheWholeStride) {
  // 1000 pixels wide: the stride holds 1024, and the padding must be white
  // so that the inverted rows never print it.
  block_->PrivateDevice.BandPaperFormat.PrintableWidthDots = 1000;
  block_->PrivateDevice.BandPaperFormat.PrintableLengthDots = 10;
  block_->PrivateDevice.BandingFormat = {1, 1, 4, 8, kRotatePortrait, 0, 0, 0, 0, 0};
  ASSERT_TRUE(AllocatePageMemory(block_.get()));
  SURFOBJ* pso = host::engine::FindSurface(block_->PrivateDevice.Surface);
  ASSERT_NE(pso, nullptr);
  // The surface keeps the printable width, as kBandingAlignWidth is not set; only the stride grows
  // to 1024 pixels, or 128 bytes.
  EXPECT_EQ(pso->sizlBitmap.cx, 1000);
  EXPECT_EQ(pso->lDelta, 128);
  CfgEraseSurface(pso);
  const BYTE* bits = static_cast<const BYTE*>(pso->pvScan0);
  for (LONG i = 0; i < pso->lDelta * pso->sizlBitmap.cy; ++i) ASSERT_EQ(bits[i], 0xFF) << "byte " << i;
}

}  // namespace
