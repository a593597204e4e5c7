// Device names cut out of printer names, wide text into code page 932, and
// the bounded formatter, with the buffer limits that keep them safe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/tests/case_names.h"
#include "model/text_services.h"
#if defined(Q7_SIDE_KERNEL)
#include "engine/codepage_control.h"
#else
#include "plat/kernel.h"
#endif

namespace {

// Runs the text services against tables of inputs and expected results, with separate tests for a
// null name, a zero-sized conversion and the ANSI code page. In the table tests the output buffer
// is one unit longer than the size the function is told, and is filled with '#'. That extra unit
// must still be '#' after the call, which shows up a write past the limit, while the text before
// it is compared with the expected value.
struct NameCase {
  const char* what;
  const char16_t* printerName;
  DWORD mode;
  DWORD units;
  const char16_t* expected;
};
class DeviceName : public testing::TestWithParam<NameCase> {};

TEST_P(DeviceName, Cuts) {
  const NameCase& c = GetParam();
  std::vector<WCHAR> out(c.units + 1, u'#');
  EXPECT_EQ(RtcGetCmnDModeDeviceName(out.data(), c.printerName, c.units, c.mode), out.data());
  EXPECT_EQ(std::u16string(out.data()), c.expected);
  // The unused tail must be zero too, not just one NUL: for "bare" the text is 5 units long, so
  // units 5 to 31 are checked.
  for (DWORD i = std::char_traits<char16_t>::length(c.expected); i < c.units; ++i) EXPECT_EQ(out[i], 0) << i;
  EXPECT_EQ(out[c.units], u'#') << "wrote past the buffer";
}

// Sizes include the NUL, so the 5-unit rows keep four characters and the 1-unit row has room for
// the NUL alone. In "commaFirst" the comma is at index 0, so the name is empty.
INSTANTIATE_TEST_SUITE_P(
    Text, DeviceName,
    testing::Values(NameCase{"whole", u"\\\\srv\\Label,Extra", 0, 32, u"\\\\srv\\Label,Extra"},
                    NameCase{"devmode", u"\\\\srv\\Label,Extra", 1, 32, u"\\\\srv\\Label"},
                    NameCase{"bare", u"\\\\srv\\Label,Extra", 2, 32, u"Label"},
                    NameCase{"otherModeIsDevmode", u"\\\\srv\\Label,Extra", 7, 32, u"\\\\srv\\Label"},
                    NameCase{"bareWithoutPrefix", u"Label,Extra", 2, 32, u"Label"},
                    NameCase{"wholeCut", u"ABCDEFGHIJ", 0, 5, u"ABCD"},
                    NameCase{"devmodeCut", u"ABCDEFGHIJ", 1, 5, u"ABCD"},
                    NameCase{"bareCut", u"x\\ABCDEFGHIJ", 2, 5, u"ABCD"},
                    NameCase{"commaFirst", u",Label", 1, 32, u""},
                    NameCase{"oneUnit", u"Label", 1, 1, u""}),
    CaseName());

// A null name still clears the buffer, so a caller that ignores the null result reads an empty
// string instead of stale text.
TEST(DeviceName, NoNameGivesNullAndAZeroedBuffer) {
  WCHAR out[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(RtcGetCmnDModeDeviceName(out, nullptr, 4, 1), nullptr);
  for (WCHAR c : out) EXPECT_EQ(c, 0);
  WCHAR untouched = u'#';
  RtcGetCmnDModeDeviceName(&untouched, u"Label", 0, 0);
  EXPECT_EQ(untouched, u'#');
}

struct ConvertCase {
  const char* what;
  std::u16string text;
  int outSize;
  std::string expected;
};
class ToMultiByte : public testing::TestWithParam<ConvertCase> {};

TEST_P(ToMultiByte, ConvertsWithinTheOutput) {
  const ConvertCase& c = GetParam();
  std::vector<char> out(size_t(c.outSize) + 1, '#');
  INT n = RtcUnicodeToMultiByte(c.text.data(), INT(c.text.size()), out.data(), c.outSize, 932);
  EXPECT_EQ(n, INT(c.expected.size()));
  EXPECT_EQ(std::string(out.data(), size_t(n)), c.expected);
  // Rows need an outSize of at least 1, because 0 would make this index wrap around. Size 0 has
  // its own test below.
  EXPECT_EQ(out[size_t(c.outSize) - 1], 0);
  EXPECT_EQ(out[size_t(c.outSize)], '#') << "wrote past the output";
}

// In "noHalfCharacter" 4 bytes leave 3 for text: the first character takes 2, the second would
// bring it to 4, so the result stops at 2 bytes.
INSTANTIATE_TEST_SUITE_P(
    Text, ToMultiByte,
    testing::Values(ConvertCase{"ascii", u"ABC", 8, "ABC"},
                    ConvertCase{"japanese", u"標準", 8, "\x95\x57\x8F\x80"},
                    ConvertCase{"halfWidthKatakana", u"ｶｯﾀ", 8, "\xB6\xAF\xC0"},
                    // A text that fills the whole output: the last byte becomes the NUL.
                    ConvertCase{"fillsOutput", u"ABCD", 4, "ABC"},
                    // Never half of a two-byte character before the NUL.
                    ConvertCase{"noHalfCharacter", u"標準", 4, "\x95\x57"},
                    ConvertCase{"unmappable", u"A\u00C5B", 8, "A?B"}),
    CaseName());

TEST(ToMultiByte, ZeroSizeAndAnsiCodePage) {
  char untouched = '#';
  EXPECT_EQ(RtcUnicodeToMultiByte(u"ABC", 3, &untouched, 0, 932), 0);
  EXPECT_EQ(untouched, '#');
  char out[8];
#if defined(Q7_SIDE_KERNEL)
  // The engine's ANSI code page is a setting of the system.
  UINT saved = host::engine::AnsiCodePage();
  // The character does not exist in code page 1252 and becomes one '?', while 932 gives two bytes.
  // The same call with -1 must therefore follow the setting in force when it is made.
  ASSERT_TRUE(host::engine::SetAnsiCodePage(1252));
  EXPECT_EQ(RtcUnicodeToMultiByte(u"標", 1, out, 8, -1), 1);
  EXPECT_EQ(std::string(out), "?");
  ASSERT_TRUE(host::engine::SetAnsiCodePage(932));
  EXPECT_EQ(RtcUnicodeToMultiByte(u"標", 1, out, 8, -1), 2);
  EXPECT_EQ(std::string(out), "\x95\x57");
  host::engine::SetAnsiCodePage(saved);
#else
  // The test does not set the page here, so the process must already run with 932 as its ANSI code
  // page.
  ASSERT_EQ(GetACP(), 932u);
  EXPECT_EQ(RtcUnicodeToMultiByte(u"標", 1, out, 8, -1), 2);
  EXPECT_EQ(std::string(out), "\x95\x57");
#endif
}

// Rows pass arguments of different types, so each call sits in a lambda without captures, which
// converts to the plain function pointer. size comes last and may be left out to get 64.
struct FormatCase {
  const char* what;
  std::string expected;
  std::string (*run)(size_t size);
  size_t size = 64;
};

template <typename... Args>
std::string FormatA(size_t size, const char* format, Args... args) {
  std::vector<char> out(size + 1, '#');
  INT n = RtcSPrintfA(out.data(), size, format, args...);
  if (size == 0) return out[0] == '#' && n == 0 ? "<nothing>" : "<written>";
  EXPECT_EQ(out[size], '#');
  EXPECT_EQ(size_t(n), std::string(out.data()).size());
  return out.data();
}
// Each unit is narrowed to a char for the comparison, so wide rows should expect only characters
// below 0x80. size must be at least 1, or there is no NUL for s to stop at.
template <typename... Args>
std::string FormatW(size_t size, const char16_t* format, Args... args) {
  std::vector<char16_t> out(size + 1, u'#');
  INT n = RtcSPrintfW(out.data(), size, format, args...);
  EXPECT_EQ(out[size], u'#');
  std::u16string s(out.data());
  EXPECT_EQ(size_t(n), s.size());
  return std::string(s.begin(), s.end());
}

class Formatter : public testing::TestWithParam<FormatCase> {};
TEST_P(Formatter, Formats) { EXPECT_EQ(GetParam().run(GetParam().size), GetParam().expected); }

// The count returned is what was kept: 123456 in 5 characters gives "1234" and 4, where the
// standard snprintf would return 6.
INSTANTIATE_TEST_SUITE_P(
    Text, Formatter,
    testing::Values(
        FormatCase{"userPaperName", "50.0 x 30.0 mm (User3)",
                   [](size_t s) { return FormatW(s, u"%d.%d x %d.%d mm (User%d)", 50, 0, 30, 0, 3); }},
        FormatCase{"zeroPadded", "07|0042|-5", [](size_t s) { return FormatA(s, "%02d|%04d|%d", 7, 42, -5); }},
        FormatCase{"negativePadded", "-05", [](size_t s) { return FormatA(s, "%03d", -5); }},
        FormatCase{"leftAligned", "12  |", [](size_t s) { return FormatA(s, "%-4d|", 12); }},
        FormatCase{"unsignedLongHex", "4294967295 123456 1b 0A",
                   [](size_t s) { return FormatA(s, "%u %ld %x %02X", 0xFFFFFFFFu, 123456L, 0x1B, 10); }},
        FormatCase{"byteChar", "\x1b" "A", [](size_t s) { return FormatA(s, "%hc%c", 0x1B, 'A'); }},
        // %hc is one byte, whatever else the value holds.
        FormatCase{"wideByteChar", "A\x1b", [](size_t s) { return FormatW(s, u"A%hc", 0x11B); }},
        FormatCase{"strings", "[ab][xy]", [](size_t s) { return FormatA(s, "[%s][%s]", "ab", "xy"); }},
        FormatCase{"wideString", "Q-5500", [](size_t s) { return FormatW(s, u"%s", u"Q-5500"); }},
        FormatCase{"percent", "100%", [](size_t s) { return FormatA(s, "%d%%", 100); }},
        FormatCase{"cutToBuffer", "1234", [](size_t s) { return FormatA(s, "%d", 123456); }, 5},
        FormatCase{"cutWide", "Q-5", [](size_t s) { return FormatW(s, u"%s", u"Q-5500"); }, 4},
        FormatCase{"oneCharBuffer", "", [](size_t s) { return FormatA(s, "abc"); }, 1},
        FormatCase{"zeroBuffer", "<nothing>", [](size_t s) { return FormatA(s, "abc"); }, 0}),
    CaseName());

}  // namespace
