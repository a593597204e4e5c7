// Memory device contexts and resource bitmaps: what a dialog's owner drawing
// uses, checked handle by handle, and blits only between memory contexts.
#include <gtest/gtest.h>

#include "gdi/gdi_call_log.h"
#include "gdi/gdi_objects.h"
#include "gdi/memory_dcs.h"
#include "plat/errors.h"
#include "plat/kernel.h"

namespace host::gdi {
namespace {

// The first 16 bytes of a BITMAPINFOHEADER: 40, width 32, height -8 (top-down), 1 plane, 1 bit.
constexpr BYTE kHeader[] = {40, 0, 0, 0, 32, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF, 1, 0, 1, 0};

TEST(MemoryDC, ABitmapIsSelectedDescribedAndBlitted) {
  const size_t objects = LiveObjectCount();
  HGDIOBJ bitmap = AddResourceBitmap(kHeader, sizeof kHeader);
  ASSERT_NE(bitmap, nullptr);
  BITMAP b{};
  HGDIOBJ stub = AddResourceBitmap(kHeader, 15);  // too short to say its size
  ASSERT_EQ(GetObjectW(stub, sizeof b, &b), INT(sizeof b));
  EXPECT_EQ(b.bmWidth, 0);
  EXPECT_TRUE(DeleteObject(stub));
  EXPECT_EQ(AddResourceBitmap(nullptr, 16), nullptr);
  ASSERT_EQ(GetObjectW(bitmap, sizeof b, &b), INT(sizeof b));
  EXPECT_EQ(b.bmWidth, 32);
  EXPECT_EQ(b.bmHeight, 8);
  EXPECT_EQ(b.bmWidthBytes, 4);
  EXPECT_EQ(GetObjectW(bitmap, 4, &b), 0);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_EQ(GetObjectW(pen, sizeof b, &b), 0);  // only bitmaps are described here

  HDC target = CreateCompatibleDC(nullptr);
  HDC source = CreateCompatibleDC(target);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(CreateCompatibleDC(reinterpret_cast<HDC>(0x1234)), nullptr);
  EXPECT_FALSE(BitBlt(target, 0, 0, 32, 8, source, 0, 0, SRCCOPY));  // nothing selected
  EXPECT_EQ(SelectObject(source, pen), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SelectObject(source, bitmap), nullptr);  // no bitmap was selected before
  GdiCallRecorder calls;
  EXPECT_TRUE(BitBlt(target, 3, 4, 32, 8, source, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(reinterpret_cast<HDC>(0x1234), 0, 0, 1, 1, source, 0, 0, SRCCOPY));
  ASSERT_EQ(calls.Calls("BitBlt").size(), 1u);
  EXPECT_EQ(calls.Calls("BitBlt")[0].args, (std::vector<LONG>{3, 4, 32, 8, 0, 0, LONG(SRCCOPY)}));

  EXPECT_TRUE(DeleteDC(source));
  EXPECT_FALSE(DeleteDC(source));
  EXPECT_TRUE(DeleteDC(target));
  EXPECT_EQ(LiveMemoryDCCount(), 0u);
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(LiveObjectCount(), objects);
}

}  // namespace
}  // namespace host::gdi
