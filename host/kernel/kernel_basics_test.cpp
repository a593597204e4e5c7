/*
 * Checks three foundations of the platform layer: the last-error code of each thread, the
 * translation of paths between platform and host form, and the conversion of text to UTF-8 and
 * back. The path test sets the root directory first, because every host path it expects lies below
 * it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "plat/errors.h"

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_INVALID_PARAMETER);
  DWORD other = 0;
  std::thread t([&] {
    other = GetLastError();
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  });
  // The join makes the other thread's write to `other` visible before it is read.
  t.join();
  EXPECT_EQ(other, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

#include "kernel/paths.h"
#include "kernel/text.h"

TEST(Paths, PlatformPathsMapBelowTheRoot) {
  host::SetRootDirectory("/tmp/q7-paths-test");
  EXPECT_EQ(host::ToHostPath(u"C:\\WINDOWS\\system32\\TWZRN.INI"), "/tmp/q7-paths-test/windows/system32/TWZRN.INI");
  EXPECT_EQ(host::ToHostPath(u"c:\\windows"), "/tmp/q7-paths-test/windows");
  EXPECT_EQ(host::ToHostPath(u"D:\\x\\y"), "/tmp/q7-paths-test/d/x/y");
  EXPECT_EQ(host::ToPlatformPath("/tmp/q7-paths-test/windows/system32/a.dll"), u"C:\\WINDOWS\\system32\\a.dll");
  EXPECT_EQ(host::ToPlatformPath("/tmp/q7-paths-test/d/x"), u"D:\\x");
}

TEST(Text, Utf8RoundTripIncludingJapanese) {
  std::u16string w = u"ユーザー定義1 ｶｯﾀ \U0001F600";
  EXPECT_EQ(host::Utf8ToUtf16(host::Utf16ToUtf8(w)), w);
  EXPECT_TRUE(host::EqualsNoCase(u"Private DevMode", u"PRIVATE devmode"));
}
