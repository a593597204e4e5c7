// The system's name for each platform version, with the record that the
// system understands, and no name when the version cannot be read.
#include <gtest/gtest.h>

#include <string>

#include "kernel/os_version_setting.h"
#include "plat/kernel.h"
#include "testsheet/test_page_library.h"

namespace testsheet {
namespace {

// Puts platform versions in place through host::ScopedPlatformVersion and compares the text
// GetOsName writes with the expected name. The table runs each version twice, with and without the
// extended record, so the name may not depend on which record answered. A separate test covers a
// short buffer and a system that answers neither record.
struct OsCase {
  const char* name;
  DWORD platform, major, minor;
  std::string expected;
};

class OsNames : public ::testing::TestWithParam<OsCase> {};

TEST_P(OsNames, FollowThePlatformAndVersion) {
  const OsCase& c = GetParam();
  host::PlatformVersion v;
  v.platformId = c.platform, v.major = c.major, v.minor = c.minor;
  for (bool extended : {true, false}) {  // systems that know only the basic record answer the same
    v.answersExtended = extended;
    host::ScopedPlatformVersion scoped(v);
    char name[64];
    // Filling with '#' means the comparison passes only if GetOsName writes its own terminator
    // right after the name.
    std::fill(std::begin(name), std::end(name), '#');
    ASSERT_TRUE(GetOsName(name, sizeof name));
    EXPECT_EQ(std::string(name), c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OsNames,
    ::testing::Values(OsCase{"Windows31", VER_PLATFORM_WIN32_WINDOWS, 3, 10, "Microsoft Windows 95 "},
                      OsCase{"Windows95", VER_PLATFORM_WIN32_WINDOWS, 4, 0, "Microsoft Windows 95 "},
                      OsCase{"Windows98", VER_PLATFORM_WIN32_WINDOWS, 4, 10, "Microsoft Windows 98 "},
                      OsCase{"WindowsMe", VER_PLATFORM_WIN32_WINDOWS, 4, 90, "Microsoft Windows ME"},
                      OsCase{"LaterWindows", VER_PLATFORM_WIN32_WINDOWS, 5, 0, "Microsoft Windows 98 "},
                      OsCase{"Nt351", VER_PLATFORM_WIN32_NT, 3, 51, "Microsoft Windows NT "},
                      OsCase{"Nt4", VER_PLATFORM_WIN32_NT, 4, 0, "Microsoft Windows NT "},
                      OsCase{"Windows2000", VER_PLATFORM_WIN32_NT, 5, 0, "Microsoft Windows 2000 "},
                      OsCase{"WindowsXp", VER_PLATFORM_WIN32_NT, 5, 1, "Microsoft Windows XP"},
                      OsCase{"Server2003", VER_PLATFORM_WIN32_NT, 5, 2, "Microsoft Windows"},
                      OsCase{"LaterNt", VER_PLATFORM_WIN32_NT, 6, 0, ""},
                      OsCase{"Win32s", VER_PLATFORM_WIN32s, 3, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Eight bytes hold seven characters and the terminator, so "Microsoft..." becomes "Microso" and
// the call still succeeds.
TEST(OsName, IsCutToTheBufferAndMissingWhenNoRecordIsUnderstood) {
  char name[8];
  ASSERT_TRUE(GetOsName(name, sizeof name));
  EXPECT_EQ(std::string(name), "Microso");
  host::PlatformVersion v;
  v.answersExtended = v.answersBasic = false;
  host::ScopedPlatformVersion scoped(v);
  // The first call left text here; the refill lets the last check show that a failed call writes
  // nothing.
  std::fill(std::begin(name), std::end(name), '#');
  EXPECT_FALSE(GetOsName(name, sizeof name));
  EXPECT_EQ(name[0], '#');
}

}  // namespace
}  // namespace testsheet
