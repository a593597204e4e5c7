// Profile files and win.ini: reading files of any encoding or of no sense at
// all, the platform's integer parsing, and writes that keep what they did not change.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "kernel/kernel_test_root.h"
#include "plat/profile.h"

namespace {

using Profiles = KernelRoot;

// Puts the FF FE byte order mark first, then each code unit low byte first, so 値 (U+5024) becomes
// 24 50.
std::string Utf16File(std::u16string_view text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}

// Fills the buffer with '#' beforehand, so a NUL at the returned length can only come from the
// call itself. A result of "dflt" means that the section or key was not found.
std::u16string Get(const char16_t* section, const char16_t* key, const char16_t* file, DWORD size = 64) {
  std::u16string buf(size, u'#');
  DWORD n = GetPrivateProfileStringW(section, key, u"dflt", buf.data(), size, file);
  EXPECT_EQ(buf[n], u'\0');
  return buf.substr(0, n);
}

TEST_F(Profiles, ReadsFilesOfEveryEncoding) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each row hides the same entry behind a different difficulty and must give 250; the decoys hold
  // 1, 2, 9 and 8. The last row passes its length, 37, because a plain literal would end at the
  // first NUL.
  const Case cases[] = {
      {"ANSI, CRLF", "[Time]\r\nStatusCheck=250\r\n"},
      {"LF only, no final line end", "[Time]\nStatusCheck=250"},
      {"CR only", "[Time]\rStatusCheck=250\r"},
      {"UTF-8 with BOM", "\xEF\xBB\xBF[Time]\r\nStatusCheck=250\r\n"},
      {"UTF-16 with BOM", Utf16File(u"[Time]\r\nStatusCheck=250\r\n")},
      {"blanks and case", "  [ time ]  \r\n\t statuscheck \t=   250   \r\n"},
      {"other sections and comments", "[Other]\r\nStatusCheck=1\r\n;StatusCheck=2\r\n[Time]\r\n;x=y\r\nStatusCheck=250\r\n"},
      {"duplicates: the first wins", "[Time]\r\nStatusCheck=250\r\n[Time]\r\nStatusCheck=9\r\nStatusCheck=8\r\n"},
      {"Latin-1 bytes elsewhere", "[\xE9t\xE9]\r\nk=\xFF\xFE\r\n[Time]\r\nStatusCheck=250\r\n"},
      {"NUL bytes elsewhere", std::string("[X]\r\na=\0\0b\r\n[Time]\r\nStatusCheck=250\r\n", 37)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A name without slash or colon is looked up in the Windows directory, so the bare TWZRN.INI
    // below finds this file.
    WriteHostFile("windows/TWZRN.INI", c.bytes);
    EXPECT_EQ(GetPrivateProfileIntW(u"Time", u"StatusCheck", 10, u"TWZRN.INI"), 250u);
    EXPECT_EQ(Get(u"Time", u"StatusCheck", u"TWZRN.INI"), u"250");
  }
}

TEST_F(Profiles, DefaultsWhenFileSectionOrKeyIsMissing) {
  EXPECT_EQ(GetPrivateProfileIntW(u"Time", u"StatusCheck", 10, u"TWZRN.INI"), 10u);  // no file
  EXPECT_EQ(Get(u"Time", u"StatusCheck", u"TWZRN.INI"), u"dflt");
  // StatusCheck stands only under [Else], so a lookup that ignored the section would give 3
  // instead of the default.
  WriteHostFile("windows/TWZRN.INI", "[Time]\r\nOther=5\r\nEmpty=\r\n[Else]\r\nStatusCheck=3\r\n");
  EXPECT_EQ(GetPrivateProfileIntW(u"Nope", u"StatusCheck", 10, u"TWZRN.INI"), 10u);
  EXPECT_EQ(GetPrivateProfileIntW(u"Time", u"StatusCheck", 10, u"TWZRN.INI"), 10u);
  // An empty value counts as missing for the integer call but as present for the string call,
  // which returns "" and not "dflt".
  EXPECT_EQ(GetPrivateProfileIntW(u"Time", u"Empty", 10, u"TWZRN.INI"), 10u);
  EXPECT_EQ(Get(u"Time", u"Empty", u"TWZRN.INI"), u"");
  std::u16string buf(8, u'#');
  // With a null default a missing key still writes the terminator, giving an empty text of length
  // 0.
  EXPECT_EQ(GetPrivateProfileStringW(u"Time", u"Missing", nullptr, buf.data(), 8, u"TWZRN.INI"), 0u);
  EXPECT_EQ(buf[0], u'\0');
}

TEST_F(Profiles, IntegersAreParsedAsThePlatformDoes) {
  struct Case {
    const char* value;
    UINT expected;
  };
  // Parsing stops at the first character that is no digit, and text without digits gives 0, not
  // the default 10. 4294967297 is 2^32 + 1 and wraps to 1; in "- 5" the blank after the sign ends
  // the number at once. The quotes around 99 are removed before parsing.
  const Case cases[] = {
      {"42", 42},          {"  42", 42},         {"+7", 7},           {"-1", 0xFFFFFFFFu}, {"-250", UINT(-250)},
      {"12abc", 12},       {"abc", 0},           {"0x1F", 31},        {"0X10", 16},        {"4294967297", 1},
      {"\"99\"", 99},      {"3.9", 3},           {"0009", 9},         {"- 5", 0},          {"60000", 60000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    WriteHostFile("windows/TWZRN.INI", std::string("[Time]\r\nStatusCheck=") + c.value + "\r\n");
    EXPECT_EQ(GetPrivateProfileIntW(u"Time", u"StatusCheck", 10, u"TWZRN.INI"), c.expected);
  }
}

TEST_F(Profiles, ArbitraryBytesNeverBreakTheReader) {
  // The fixed seed makes the same files on every run, so a failing round can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(size_t(rng() % 600), '\0');
    // About a quarter of the bytes are drawn from the characters that give a file its structure,
    // so that sections, keys and comments really turn up in the noise.
    for (char& b : bytes) b = char(rng() % 4 == 0 ? "[]=\r\n;"[rng() % 6] : rng());
    // Every third round starts with the UTF-16 mark, which also brings odd lengths and broken code
    // units to the decoder.
    if (round % 3 == 0) bytes = "\xFF\xFE" + bytes;
    WriteHostFile("windows/junk.ini", bytes);
    GetPrivateProfileIntW(u"a", u"b", 1, u"junk.ini");
    std::u16string buf(32, u'#');
    DWORD n = GetPrivateProfileStringW(nullptr, nullptr, u"", buf.data(), 32, u"junk.ini");
    // A list that fits returns at most 31, leaving room for the final NUL; a cut one returns 30.
    EXPECT_LE(n, 31u);
    ASSERT_TRUE(WritePrivateProfileStringW(u"a", u"b", u"c", u"junk.ini"));
    // "c" has no digits and parses to 0, while the default is 1, so 0 shows that the written key
    // was found among the junk.
    EXPECT_EQ(GetPrivateProfileIntW(u"a", u"b", 1, u"junk.ini"), 0u);
    EXPECT_EQ(Get(u"a", u"b", u"junk.ini"), u"c");
  }
}

TEST_F(Profiles, BuffersAreCutAndTerminated) {
  WriteHostFile("windows/p.ini", "[S]\r\nLong=abcdefghij\r\nQuoted=\"in quotes\"\r\nOne='x\r\n[T]\r\n[U]\r\n");
  // Size 5 leaves room for four characters and the terminator.
  EXPECT_EQ(Get(u"S", u"Long", u"p.ini", 5), u"abcd");
  EXPECT_EQ(Get(u"S", u"Quoted", u"p.ini"), u"in quotes");
  // Quotes are dropped only as a matching pair, so a lone opening one stays.
  EXPECT_EQ(Get(u"S", u"One", u"p.ini"), u"'x");
  std::u16string list(64, u'#');
  DWORD n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, list.data(), 64, u"p.ini");
  // The returned length, 6, counts the NUL after each name but not the closing one; taking n + 1
  // characters checks that one too.
  EXPECT_EQ(list.substr(0, n + 1), std::u16string(u"S\0T\0U\0", 7));
  n = GetPrivateProfileStringW(u"s", nullptr, nullptr, list.data(), 64, u"p.ini");
  EXPECT_EQ(list.substr(0, n + 1), std::u16string(u"Long\0Quoted\0One\0", 17));
  // The full list needs 7 characters. With room for 4, the first size - 2 = 2 are copied (S and
  // its NUL) and two NULs follow.
  n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, list.data(), 4, u"p.ini");  // S\0T cut
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(list.substr(0, 4), std::u16string(u"S\0\0\0", 4));
  EXPECT_EQ(GetPrivateProfileStringW(u"S", u"Long", u"", nullptr, 10, u"p.ini"), 0u);
}

TEST_F(Profiles, WritesChangeOnlyTheirKey) {
  const std::string original = "; settings\r\n[windows]\r\nDevice=Q7\r\nTransmissionRetryTimeout=45\r\n\r\n[ports]\r\nCOM1:=9600\r\n";
  WriteHostFile("windows/win.ini", original);
  EXPECT_EQ(GetProfileIntW(u"windows", u"TransmissionRetryTimeout", 0), 45u);
  // Names match without regard to case, and the file keeps its own spelling of section and key.
  ASSERT_TRUE(WriteProfileStringW(u"Windows", u"transmissionretrytimeout", u"120"));
  EXPECT_EQ(ReadHostFile("windows/win.ini"),
            "; settings\r\n[windows]\r\nDevice=Q7\r\nTransmissionRetryTimeout=120\r\n\r\n[ports]\r\nCOM1:=9600\r\n");
  // A new key goes after the last entry of its section, ahead of the blank line; a new section
  // goes to the end, set off by a blank line.
  ASSERT_TRUE(WriteProfileStringW(u"windows", u"New", u"1"));
  ASSERT_TRUE(WriteProfileStringW(u"Fresh", u"Key", u"v"));
  EXPECT_EQ(ReadHostFile("windows/win.ini"),
            "; settings\r\n[windows]\r\nDevice=Q7\r\nTransmissionRetryTimeout=120\r\nNew=1\r\n\r\n[ports]\r\n"
            "COM1:=9600\r\n\r\n[Fresh]\r\nKey=v\r\n");
  // A null value removes one key; a null key, as in the next call, removes the whole section.
  ASSERT_TRUE(WriteProfileStringW(u"windows", u"Device", nullptr));
  ASSERT_TRUE(WriteProfileStringW(u"ports", nullptr, nullptr));
  EXPECT_EQ(ReadHostFile("windows/win.ini"),
            "; settings\r\n[windows]\r\nTransmissionRetryTimeout=120\r\nNew=1\r\n\r\n[Fresh]\r\nKey=v\r\n");
  std::u16string buf(16, u'\0');
  EXPECT_EQ(GetProfileStringW(u"fresh", u"KEY", u"", buf.data(), 16), 1u);
  EXPECT_EQ(buf[0], u'v');
  int files = 0;
  // Temporary files are made beside their target, so one left over would raise this count above 1.
  for (const auto& entry : std::filesystem::directory_iterator(root_ + "/windows")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);  // no temporary file left behind
}

TEST_F(Profiles, WritesKeepUtf16FilesUtf16AndMakeMissingFiles) {
  WriteHostFile("windows/w.ini", Utf16File(u"[A]\r\nk=名前\r\n"));
  ASSERT_TRUE(WritePrivateProfileStringW(u"A", u"j", u"値", u"w.ini"));
  EXPECT_EQ(ReadHostFile("windows/w.ini"), Utf16File(u"[A]\r\nk=名前\r\nj=値\r\n"));
  EXPECT_EQ(Get(u"a", u"K", u"w.ini"), u"名前");

  // A path with a folder is mapped from its Windows form instead of being placed in the Windows
  // directory; here both lead to the same folder.
  ASSERT_TRUE(WritePrivateProfileStringW(u"Time", u"StatusCheck", u"20", u"C:\\WINDOWS\\new.ini"));
  EXPECT_EQ(ReadHostFile("windows/new.ini"), "[Time]\r\nStatusCheck=20\r\n");
  // Removing from a file that does not exist succeeds without writing, so no empty file appears.
  EXPECT_TRUE(WritePrivateProfileStringW(u"Time", u"StatusCheck", nullptr, u"absent.ini"));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/windows/absent.ini"));
}

TEST_F(Profiles, LineBreaksCannotAddLinesOfTheirOwn) {
  // The check comes before the file is opened, so a refused write leaves nothing on disk, as the
  // exists test below confirms.
  EXPECT_FALSE(WriteProfileStringW(u"windows", u"Device", u"x\r\n[evil]\r\nk=v"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(WriteProfileStringW(u"windows\n", u"Device", u"x"));
  EXPECT_FALSE(std::filesystem::exists(root_ + "/windows/win.ini"));
  // A null section is accepted only when key and value are null as well.
  EXPECT_FALSE(WritePrivateProfileStringW(nullptr, u"k", u"v", u"x.ini"));
  EXPECT_TRUE(WritePrivateProfileStringW(nullptr, nullptr, nullptr, u"x.ini"));  // a flush
}

}  // namespace
