// The wsprintf family, the lstr* helpers, code-page conversions, the system
// information calls and the debug channel.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "kernel/debug_output.h"
#include "plat/kernel.h"

namespace {

// Compares the results of the formatting, string, code-page, system-information and debug-output
// calls with fixed expected values. The wide formatting tests go through FormatW, which passes its
// arguments on to wvsprintfW as a va_list and cuts the result at the returned count, after
// checking that the terminator sits exactly there. The buffer starts full of '#', so a missing
// terminator cannot hide behind a stray zero. The other tests call the platform functions
// directly, and the debug test swaps the host's sink and puts the old one back.
std::u16string FormatW(const char16_t* format, ...) {
  WCHAR buf[1100];
  std::fill(std::begin(buf), std::end(buf), u'#');
  va_list args;
  va_start(args, format);
  INT n = wvsprintfW(buf, format, args);
  va_end(args);
  EXPECT_EQ(buf[n], u'\0');
  return std::u16string(buf, size_t(n));
}

TEST(Wsprintf, ConversionsOfThePackage) {
  EXPECT_EQ(FormatW(u"%d|%u|%x|%X|%ld", -12, 4000000000u, 0xbeef, 0xbeef, 7), u"-12|4000000000|beef|BEEF|7");
  // The sign counts toward a zero-padded width: -3 under %05d gives "-0003", five characters in
  // all.
  EXPECT_EQ(FormatW(u"%02d:%04d|%5d|%-5d|%05d", 7, 42, 3, 3, -3), u"07:0042|    3|3    |-0003");
  EXPECT_EQ(FormatW(u"%s|%ls|%hs|%S", u"wide", u"long", "narrow", "upper"), u"wide|long|narrow|upper");
  EXPECT_EQ(FormatW(u"%c%hc%C", u'W', 'n', 'x'), u"Wnx");
  EXPECT_EQ(FormatW(u"%.3s|%6s|%-6s|", u"abcdef", u"ab", u"ab"), u"abc|    ab|ab    |");
  EXPECT_EQ(FormatW(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
  // An unknown conversion takes no argument and prints its letter without the percent sign, so %q
  // gives "q".
  EXPECT_EQ(FormatW(u"100%%|%#x|%q", 255), u"100%|0xff|q");
  EXPECT_EQ(FormatW(u"[%d/%02d/%02d %02d:%02d:%02d.%03d]  %s, %d\r\n", 2024, 1, 2, 3, 4, 5, 6, u"COM1", 12),
            u"[2024/01/02 03:04:05.006]  COM1, 12\r\n");
}

TEST(Wsprintf, OutputEndsAt1024Characters) {
  std::u16string big(3000, u'x');
  // Of 3000 units 1023 are kept, which with the terminator fills the 1024 limit.
  std::u16string out = FormatW(u"%s", big.c_str());
  EXPECT_EQ(out.size(), 1023u);
  char narrow[1100];
  std::string fmt(2000, 'y');
  // Here the format itself is the long text, so the limit is shown to hold for literal characters
  // too.
  EXPECT_EQ(wsprintfA(narrow, fmt.c_str()), 1023);
  EXPECT_EQ(narrow[1023], '\0');
  // %S means the other width than the format's own: wide text here, narrow text in the wide
  // formats above.
  EXPECT_EQ(wsprintfA(narrow, "%s=%d %S", "key", 5, u"wide"), 10);
  EXPECT_STREQ(narrow, "key=5 wide");
}

TEST(WideStrings, CopiesAndComparisons) {
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(u"abc"), 3);
  WCHAR buf[8];
  // The count includes the terminator, so 5 copies four characters.
  lstrcpynW(buf, u"abcdefghij", 5);
  EXPECT_EQ(std::u16string(buf), u"abcd");
  lstrcpynW(buf, nullptr, 5);
  EXPECT_EQ(buf[0], u'\0');
  lstrcpyW(buf, u"ab");
  lstrcatW(buf, u"cd");
  EXPECT_EQ(std::u16string(buf), u"abcd");
  EXPECT_EQ(lstrcmpiW(u"Q7PORT_1", u"q7port_1"), 0);
  // Only a comparison that ignores case gives this sign: by raw code 'a' (0x61) would sort after
  // 'A' (0x41).
  EXPECT_LT(lstrcmpiW(u"abc", u"ABD"), 0);
  EXPECT_GT(lstrcmpiW(u"abcd", u"ABC"), 0);
  EXPECT_NE(lstrcmpW(u"abc", u"ABC"), 0);
  EXPECT_EQ(lstrcmpiW(nullptr, u""), 0);
}

TEST(CodePages, AnsiIsJapanese) {
  EXPECT_EQ(GetACP(), 932u);
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  // The rows mix one-byte and two-byte characters: the four bytes of the second become two units,
  // while the three half-width kana bytes of the third become three. Each row must survive the way
  // back unchanged.
  const Case cases[] = {
      {"192.168.0.10", u"192.168.0.10"},
      {"\x93\xfa\x96\x7b", u"日本"},
      {"\xb6\xaf\xc0", u"ｶｯﾀ"},
      {"Q7-12 \x83\x65\x83\x58\x83\x67", u"Q7-12 テスト"},
  };
  for (const Case& c : cases) {
    WCHAR wide[32] = {};
    INT n = MultiByteToWideChar(CP_ACP, 0, c.bytes.data(), INT(c.bytes.size()), wide, 32);
    EXPECT_EQ(std::u16string(wide, size_t(n)), c.text);
    char back[32] = {};
    n = WideCharToMultiByte(CP_ACP, 0, c.text.data(), INT(c.text.size()), back, 32, nullptr, nullptr);
    EXPECT_EQ(std::string(back, size_t(n)), c.bytes);
  }
}

TEST(CodePages, CountingRulesAndReplacements) {
  // A length of -1 reads up to the terminator and counts it, and an output size of 0 only asks for
  // the room needed: 3 + 1 = 4.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);  // with the terminator
  WCHAR small[2];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, small, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char out[16] = {};
  BOOL used = FALSE;
  INT n = WideCharToMultiByte(CP_ACP, 0, u"a\u20ACb", 3, out, 16, nullptr, &used);  // no euro in 932
  EXPECT_EQ(std::string(out, size_t(n)), "a?b");
  EXPECT_TRUE(used);
  n = WideCharToMultiByte(CP_UTF8, 0, u"é", -1, out, 16, nullptr, nullptr);
  // The explicit length 3 keeps the zero byte in the expected string: two bytes for the letter and
  // the converted terminator.
  EXPECT_EQ(std::string(out, size_t(n)), std::string("\xc3\xa9\0", 3));
  WCHAR wide[8];
  n = MultiByteToWideChar(CP_ACP, 0, "a\x82", 2, wide, 8);  // a lead byte with nothing behind it
  EXPECT_EQ(n, 2);
  EXPECT_EQ(wide[0], u'a');
  // With this flag the same cut-off lead byte makes the call fail instead of yielding a unit.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0x08, "a\x82", 2, wide, 8), 0);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, wide, 8), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(SystemInfo, ReportsWindowsXp) {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(&v));
  EXPECT_EQ(v.dwMajorVersion, 5u);
  EXPECT_EQ(v.dwMinorVersion, 1u);
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  OSVERSIONINFOEXW ex{};
  ex.dwOSVersionInfoSize = sizeof ex;
  EXPECT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&ex)));
  EXPECT_EQ(ex.wServicePackMajor, 3);
  v.dwOSVersionInfoSize = 12;
  EXPECT_FALSE(GetVersionExW(&v));
}

TEST(SystemInfo, DirectoriesAndComputerNameFollowTheBufferRules) {
  WCHAR buf[64];
  EXPECT_EQ(GetWindowsDirectoryW(buf, 64), 10u);
  EXPECT_EQ(std::u16string(buf), u"C:\\WINDOWS");
  EXPECT_EQ(GetSystemDirectoryW(buf, 64), 19u);
  EXPECT_EQ(std::u16string(buf), u"C:\\WINDOWS\\system32");
  // Success returns the length without the terminator (19), a short buffer the size with it (20),
  // so a result above the size passed in means failure.
  EXPECT_EQ(GetSystemDirectoryW(buf, 19), 20u);  // too small: the size needed with the terminator
  DWORD size = 64;
  ASSERT_TRUE(GetComputerNameW(buf, &size));
  EXPECT_EQ(size, std::u16string(buf).size());
  EXPECT_GT(size, 0u);
  EXPECT_LE(size, MAX_COMPUTERNAME_LENGTH);
  DWORD tiny = 1;
  EXPECT_FALSE(GetComputerNameW(buf, &tiny));
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  // The size is both input and output: the length alone on success, the length plus one when the
  // buffer is too small.
  EXPECT_EQ(tiny, size + 1);
  SYSTEMTIME t{};
  GetLocalTime(&t);
  EXPECT_GE(t.wYear, 2024);
  EXPECT_LE(t.wMilliseconds, 999);
}

TEST(DebugOutput, GoesToTheHostChannel) {
  std::u16string seen;
  // The sink holds a reference to `seen`, so it has to be replaced before this test returns.
  auto previous = host::SetDebugSink([&](std::u16string_view t) { seen += t; });
  OutputDebugStringW(u"select time 12\n");
  OutputDebugStringA("\x93\xfa\x96\x7b\n");
  OutputDebugStringW(nullptr);
  host::SetDebugSink(previous);
  EXPECT_EQ(seen, u"select time 12\n日本\n");
}

}  // namespace
