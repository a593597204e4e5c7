// The engine's bitmaps and surfaces: sizes and strides, refusals (bad
// sizes, the byte budget, sizes beyond 32 bits), association, the banding
// mark, and an erase that reaches out to the row stride.
#include <gtest/gtest.h>

#include "engine/engine_device.h"
#include "engine/surface_control.h"
#include "plat/errors.h"

namespace {

using namespace host::engine;

// Drives the engine's surface calls and checks the resulting SURFOBJ fields, error codes, counters
// and bytes. This holder deletes its surface at the end of the scope and looks the object up
// afresh on each use, so a refused creation shows as a null object. The budget, the counters and
// the device blocks are shared by the whole process, so the tests compare counts with a value
// taken beforehand and undo the settings they make.
struct Bitmap {
  HSURF handle;
  explicit Bitmap(HBITMAP h) : handle(reinterpret_cast<HSURF>(h)) {}
  ~Bitmap() {
    if (handle) EngDeleteSurface(handle);
  }
  SURFOBJ* obj() const { return FindSurface(handle); }
};

TEST(EngCreateBitmap, TopDownAndBottomUpRows) {
  Bitmap top(EngCreateBitmap({10, 3}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  ASSERT_NE(top.obj(), nullptr);
  EXPECT_EQ(top.obj()->lDelta, 4) << "a 10-pixel row rounds up to 4 bytes";
  EXPECT_EQ(top.obj()->cjBits, 12u);
  EXPECT_EQ(top.obj()->pvScan0, top.obj()->pvBits);
  EXPECT_EQ(top.obj()->iType, STYPE_BITMAP);
  Bitmap bottom(EngCreateBitmap({10, 3}, 0, BMF_8BPP, 0, nullptr));
  ASSERT_NE(bottom.obj(), nullptr);
  // The row of 10 bytes is padded to 12, and the sign marks bottom-up order; the first scan line
  // is therefore the last of three, at offset 24.
  EXPECT_EQ(bottom.obj()->lDelta, -12);
  EXPECT_EQ(static_cast<BYTE*>(bottom.obj()->pvScan0), static_cast<BYTE*>(bottom.obj()->pvBits) + 24);
  // An explicit stride above the 10-byte minimum is kept as given, without rounding.
  Bitmap wide(EngCreateBitmap({10, 3}, 20, BMF_8BPP, BMF_TOPDOWN, nullptr));
  EXPECT_EQ(wide.obj()->lDelta, 20);
  const BYTE* bits = static_cast<const BYTE*>(wide.obj()->pvBits);
  // cjBits is 60 here, so the loop also covers the 10 padding bytes of each row.
  for (ULONG i = 0; i < wide.obj()->cjBits; ++i) ASSERT_EQ(bits[i], 0) << "engine bits start zeroed";
}

TEST(EngCreateBitmap, RefusesWhatCannotBeABitmap) {
  // The last two rows differ in which check stops them. At 1 bit the stride is 268435456, which
  // passes, and only the total is too large; at 32 bits the stride itself exceeds INT32_MAX. The
  // 12-byte stride fails because 100 one-bit pixels need 13.
  struct Case {
    const char* what;
    SIZEL size;
    LONG stride;
    ULONG format;
    DWORD error;
  } cases[] = {
      {"zero width", {0, 10}, 0, BMF_1BPP, ERROR_INVALID_PARAMETER},
      {"negative height", {10, -1}, 0, BMF_1BPP, ERROR_INVALID_PARAMETER},
      {"unknown format", {10, 10}, 0, 99, ERROR_INVALID_PARAMETER},
      {"stride below the row", {100, 10}, 12, BMF_1BPP, ERROR_INVALID_PARAMETER},
      {"bytes beyond 32 bits", {INT32_MAX, INT32_MAX}, 0, BMF_1BPP, ERROR_NOT_ENOUGH_MEMORY},
      {"stride beyond 32 bits", {INT32_MAX, 1}, 0, BMF_32BPP, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    const uint64_t refused = RefusedBitmapCount();
    // Cleared so that the code left by the previous case cannot satisfy this one.
    SetLastError(0);
    EXPECT_EQ(EngCreateBitmap(c.size, c.stride, c.format, BMF_TOPDOWN, nullptr), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
    EXPECT_EQ(RefusedBitmapCount(), refused + 1) << c.what;
  }
}

TEST(EngCreateBitmap, ByteBudget) {
  // A row of 32 one-bit pixels takes 4 bytes, so 100 rows meet the budget exactly and are allowed,
  // while 101 rows need 404.
  SetBitmapByteBudget(400);
  {
    Bitmap fits(EngCreateBitmap({32, 100}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
    EXPECT_NE(fits.obj(), nullptr);
    SetLastError(0);
    EXPECT_EQ(EngCreateBitmap({32, 101}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  }
  // Lifting the budget lets the size just refused succeed, and keeps the limit from reaching later
  // tests.
  SetBitmapByteBudget(0);
  Bitmap large(EngCreateBitmap({32, 101}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  EXPECT_NE(large.obj(), nullptr);
}

TEST(EngAssociateSurface, TiesTheSurfaceToTheDevicesBlock) {
  HDEV hdev = CreateDeviceHandle(u"C:\\d.dll", nullptr);
  // An arbitrary value that is only stored and compared, not dereferenced.
  auto* block = reinterpret_cast<DHPDEV>(0x4242);
  // This has to come before the association, which is when the surface picks up its block.
  SetDeviceBlock(hdev, block);
  const size_t live = LiveSurfaceCount();
  HSURF s = reinterpret_cast<HSURF>(EngCreateBitmap({8, 8}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(LiveSurfaceCount(), live + 1);
  EXPECT_TRUE(EngAssociateSurface(s, hdev, HOOK_BITBLT | HOOK_TEXTOUT));
  EXPECT_TRUE(EngMarkBandingSurface(s));
  SurfaceInfo info;
  ASSERT_TRUE(GetSurfaceInfo(s, &info));
  EXPECT_EQ(info.device, hdev);
  EXPECT_EQ(info.hooks, HOOK_BITBLT | HOOK_TEXTOUT);
  EXPECT_TRUE(info.banding);
  EXPECT_EQ(EngLockSurface(s)->dhpdev, block);
  EXPECT_EQ(EngLockSurface(s)->hdev, hdev);
  EXPECT_TRUE(EngDeleteSurface(s));
  // From here the handle is unknown, so every call on it must fail and the lookup must give null.
  EXPECT_FALSE(EngDeleteSurface(s)) << "a handle dies once";
  EXPECT_FALSE(EngAssociateSurface(s, hdev, 0));
  EXPECT_FALSE(EngMarkBandingSurface(s));
  EXPECT_EQ(EngLockSurface(s), nullptr);
  EXPECT_EQ(LiveSurfaceCount(), live);
  // Null removes the entry, so the table keeps nothing for a handle about to be deleted.
  SetDeviceBlock(hdev, nullptr);
  DeleteDeviceHandle(hdev);
}

TEST(EngEraseSurface, FillsOutToTheRowStride) {
  Bitmap b(EngCreateBitmap({10, 2}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
  SURFOBJ* pso = b.obj();
  const BYTE* bits = static_cast<const BYTE*>(pso->pvScan0);
  // Pixels 3 and 4 are the bits 0x10 and 0x08, which gives 0x18; byte 4 starts row 1 and must stay
  // untouched.
  RECTL few{3, 0, 5, 1};
  ASSERT_TRUE(EngEraseSurface(pso, &few, 1));
  EXPECT_EQ(bits[0], 0x18);
  EXPECT_EQ(bits[4], 0x00);
  RECTL beyond{0, 0, 1000, 1000};  // clipped to the 32-pixel stride and 2 rows
  ASSERT_TRUE(EngEraseSurface(pso, &beyond, 1));
  // Eight bytes are two rows of 4, including the 22 padding pixels after the 10 visible ones in
  // each.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bits[i], 0xFF) << i;
  // Clearing pixels 4 to 27 of the second row leaves the high nibble of its first byte and the low
  // nibble of its last.
  RECTL middle{4, 1, 28, 2};
  ASSERT_TRUE(EngEraseSurface(pso, &middle, 0));
  const BYTE row1[4] = {0xF0, 0x00, 0x00, 0x0F};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bits[4 + i], row1[i]) << i;
  RECTL empty{5, 0, 5, 2};
  EXPECT_TRUE(EngEraseSurface(pso, &empty, 0));

  Bitmap grey(EngCreateBitmap({3, 2}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr));
  // Three 8-bit pixels are padded to a 4-byte stride, so a right edge of 4 takes in the padding
  // byte.
  RECTL all{0, 0, 4, 2};
  ASSERT_TRUE(EngEraseSurface(grey.obj(), &all, 200));
  const BYTE* g = static_cast<const BYTE*>(grey.obj()->pvScan0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g[i], 200) << i;

  // A zeroed SURFOBJ has no scan pointer and is refused before its format is considered.
  SURFOBJ none{};
  EXPECT_FALSE(EngEraseSurface(&none, &all, 1));
  EXPECT_FALSE(EngEraseSurface(pso, nullptr, 1));
}

TEST(EngCreateDeviceSurface, HasNoBits) {
  HSURF s = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(0x10), {100, 50}, BMF_1BPP);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(EngLockSurface(s)->iType, STYPE_DEVICE);
  EXPECT_EQ(EngLockSurface(s)->pvScan0, nullptr);
  EXPECT_TRUE(EngDeleteSurface(s));
  // The zero width is refused, so there is no handle to delete.
  EXPECT_EQ(EngCreateDeviceSurface(nullptr, {0, 50}, BMF_1BPP), nullptr);
}

}  // namespace
