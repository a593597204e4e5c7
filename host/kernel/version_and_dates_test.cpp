// The platform version the host stands for, and dates and times in the
// user's locale formats.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kernel/os_version_setting.h"
#include "kernel/text.h"
#include "kernel/user_locale_setting.h"
#include "plat/kernel.h"

namespace {

TEST(PlatformVersion, AnswersTheVersionItIsSetToInBothRecords) {
  host::PlatformVersion nt4;
  nt4.major = 4, nt4.minor = 0, nt4.build = 1381, nt4.servicePack = u"Service Pack 5", nt4.servicePackMajor = 5;
  nt4.answersExtended = false;  // before Service Pack 6 the extended record is unknown
  host::ScopedPlatformVersion scoped(nt4);
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  // The size is a recognised one, so the refusal is reported as a bad parameter and not as a short
  // buffer.
  EXPECT_FALSE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwMajorVersion, 4u);
  EXPECT_EQ(v.dwMinorVersion, 0u);
  EXPECT_EQ(v.dwBuildNumber, 1381u);
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(std::u16string(v.szCSDVersion), u"Service Pack 5");

  host::PlatformVersion me;
  me.platformId = VER_PLATFORM_WIN32_WINDOWS, me.major = 4, me.minor = 90;
  // Replaces the version while `scoped` is still alive; the 5.1 expected by the next test depends
  // on this being undone when the scope ends.
  host::SetPlatformVersion(me);
  // `ex` can be reused without setting its size again, because the refused call above returned
  // before writing to the record.
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
  EXPECT_EQ(ex.dwMinorVersion, 90u);
  // With both flags off, even a correctly sized basic record is refused.
  me.answersBasic = me.answersExtended = false;
  host::SetPlatformVersion(me);
  EXPECT_FALSE(GetVersionExW(&v));
}

// The scoped version is gone before the query, so this checks both the default of 5.1 and that
// leaving the scope brings it back.
TEST(PlatformVersion, IsWindowsXpUnlessSetOtherwise) {
  { host::ScopedPlatformVersion scoped(host::PlatformVersion{.major = 6, .minor = 0}); }
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 5u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
}

// Monday, 4 January 2027.
constexpr SYSTEMTIME kMorning{2027, 1, 0, 4, 9, 5, 7, 0};
// A Friday. The weekday field is 0 here and in `kMorning`, yet the table expects 金曜日 and Monday,
// so the formatter has to work the weekday out from the date.
constexpr SYSTEMTIME kEvening{2027, 12, 0, 31, 21, 45, 0, 0};

// One table row: `date` picks GetDateFormatW or GetTimeFormatW, and a null `picture` asks for the
// locale's own format, shaped by `flags`.
struct FormatCase {
  LCID locale;
  bool date;
  DWORD flags;
  const char16_t* picture;
  SYSTEMTIME when;
  std::u16string expected;
};

// Found by GoogleTest through argument-dependent lookup, so a failing row is shown by its expected
// text instead of raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << host::Utf16ToUtf8(c.expected); }

class DateTimeFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DateTimeFormats, FollowTheLocalesPictures) {
  const FormatCase& c = GetParam();
  WCHAR out[64] = {};
  const INT n = c.date ? GetDateFormatW(c.locale, c.flags, &c.when, c.picture, out, 64)
                       : GetTimeFormatW(c.locale, c.flags, &c.when, c.picture, out, 64);
  EXPECT_EQ(std::u16string(out), c.expected);
  // The returned count includes the terminator: the row expecting "9" must return 2.
  EXPECT_EQ(n, INT(c.expected.size() + 1));
}

// The LOCALE_USER_DEFAULT rows expect Japanese, so they need the user locale to be at its default.
// In the quoted picture, text between single quotes is literal and a doubled quote inside it
// stands for one quote, so 'o''clock''' yields o'clock'. The same row shows that both yy and y
// give 27 for 2027. In the last row hh pads 9 to 09, and t keeps just the first letter of the AM
// marker that tt writes whole.
INSTANTIATE_TEST_SUITE_P(
    Table, DateTimeFormats,
    ::testing::Values(FormatCase{LOCALE_USER_DEFAULT, true, DATE_LONGDATE, nullptr, kMorning, u"2027年1月4日"},
                      FormatCase{0x0411, true, DATE_SHORTDATE, nullptr, kMorning, u"2027/01/04"},
                      FormatCase{LOCALE_USER_DEFAULT, false, TIME_NOSECONDS, nullptr, kMorning, u"9:05"},
                      FormatCase{0x0411, false, 0, nullptr, kEvening, u"21:45:00"},
                      FormatCase{0x0409, true, DATE_LONGDATE, nullptr, kMorning, u"Monday, January 04, 2027"},
                      FormatCase{0x0409, true, DATE_SHORTDATE, nullptr, kEvening, u"12/31/2027"},
                      FormatCase{0x0409, false, TIME_NOSECONDS, nullptr, kMorning, u"9:05 AM"},
                      FormatCase{0x0409, false, TIME_NOSECONDS, nullptr, kEvening, u"9:45 PM"},
                      FormatCase{0x0409, false, TIME_NOMINUTESORSECONDS | TIME_NOTIMEMARKER, nullptr, kEvening,
                                 u"9"},
                      FormatCase{0x0409, false, TIME_FORCE24HOURFORMAT | TIME_NOTIMEMARKER, nullptr, kEvening,
                                 u"21:45:00"},
                      FormatCase{0x0411, true, 0, u"ddd dddd MMM yy y 'o''clock'''", kEvening,
                                 u"金 金曜日 12 27 27 o'clock'"},
                      FormatCase{0x0409, false, 0, u"hh 'h' mm tt t", kMorning, u"09 h 05 AM A"}));

// The expected literal is split after \x4e because a hex escape would otherwise swallow the digit
// 1 that follows it.
TEST(DateTimeFormat, AnsiFormsAnswerInTheAnsiCodePage) {
  char out[32] = {};
  // "2027年1月4日" in code page 932.
  const std::string expected = "2027\x94\x4e" "1\x8c\x8e" "4\x93\xfa";
  // The count is in bytes, not characters: six digits and three two-byte characters make 12, plus
  // the terminator 13.
  EXPECT_EQ(GetDateFormatA(LOCALE_USER_DEFAULT, DATE_LONGDATE, &kMorning, nullptr, out, 32), INT(expected.size() + 1));
  EXPECT_EQ(std::string(out), expected);
  EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &kEvening, nullptr, out, 32), 6);
  EXPECT_EQ(std::string(out), "21:45");
  // The unquoted H becomes the 24-hour 21 and the quoted h stays a letter, giving three characters
  // and a terminator.
  EXPECT_EQ(GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &kEvening, "H'h'", out, 32), 4);
  EXPECT_EQ(std::string(out), "21h");
}

TEST(DateTimeFormat, SizesLocalesFlagsAndDatesAreChecked) {
  WCHAR out[8];
  EXPECT_EQ(GetTimeFormatW(0x0411, 0, &kMorning, nullptr, nullptr, 0), 8);  // "9:05:07" and its terminator
  // One short of the 8 reported above: the text alone would fit, but its terminator would not.
  EXPECT_EQ(GetTimeFormatW(0x0411, 0, &kMorning, nullptr, out, 7), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(GetDateFormatW(0x0407, DATE_LONGDATE, &kMorning, nullptr, out, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The long and short forms exclude each other, so asking for both is a flag error.
  EXPECT_EQ(GetDateFormatW(0x0411, DATE_LONGDATE | DATE_SHORTDATE, &kMorning, nullptr, out, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  // A picture already fixes the format, so combining it with a format flag is refused too.
  EXPECT_EQ(GetDateFormatW(0x0411, DATE_LONGDATE, &kMorning, u"d", out, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  // Each field is within its own range; only a check against the length of the month can reject
  // it, as February 2027 has 28 days.
  const SYSTEMTIME february30{2027, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_EQ(GetDateFormatW(0x0411, DATE_SHORTDATE, &february30, nullptr, out, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Hour 24 is the first value past the valid range of 0 to 23.
  const SYSTEMTIME late{2027, 1, 0, 1, 24, 0, 0, 0};
  EXPECT_EQ(GetTimeFormatW(0x0411, 0, &late, nullptr, out, 8), 0);
  // No date given: today, in the form of the user's locale.
  EXPECT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, nullptr, 0), 10);
}

TEST(UserLocale, IsJapaneseUnlessSetToAKnownOther) {
  // Holds only while Q7_USER_LOCALE does not name US English and no earlier test has left another
  // locale set.
  EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
  EXPECT_FALSE(host::SetUserLocale(0x0407));
  ASSERT_TRUE(host::SetUserLocale(0x0409));
  WCHAR out[40];
  EXPECT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &kMorning, nullptr, out, 40), 0);
  EXPECT_EQ(std::u16string(out), u"Monday, January 04, 2027");
  // The locale is shared by the whole process, so it is put back for other tests that expect
  // Japanese from LOCALE_USER_DEFAULT.
  ASSERT_TRUE(host::SetUserLocale(0x0411));
}

}  // namespace
