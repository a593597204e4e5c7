// The narrowing copy every text of the library goes through: UTF-16 and
// 8-bit sources, one character, texts cut at the buffer, an empty buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsheet/test_page_library.h"

namespace testsheet {
namespace {

struct NarrowCase {
  const char* name;
  std::vector<unsigned char> source;  // with its terminator
  size_t size;
  std::string expected;  // the destination's bytes, all `size` of them
  BOOL whole;
};

std::vector<unsigned char> Utf16(std::u16string_view text) {
  std::vector<unsigned char> bytes;
  for (char16_t c : text) bytes.push_back(uint8_t(c)), bytes.push_back(uint8_t(c >> 8));
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

std::vector<unsigned char> Bytes(std::string_view text) {
  std::vector<unsigned char> bytes(text.begin(), text.end());
  bytes.insert(bytes.end(), {0, 0});  // a one-character text needs its second zero; nothing after it is read
  return bytes;
}

std::string Padded(std::string text, size_t size) {
  text.resize(size, '\0');
  return text;
}

class NarrowCopyTable : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowCopyTable, YieldsEightBitTextCutToTheBuffer) {
  const NarrowCase& c = GetParam();
  std::string destination(c.size + 4, '#');  // bytes past the buffer must stay
  EXPECT_EQ(NarrowCopy(c.source.data(), destination.data(), c.size), c.whole);
  EXPECT_EQ(destination.substr(0, c.size), c.expected);
  EXPECT_EQ(destination.substr(c.size), "####");
}

INSTANTIATE_TEST_SUITE_P(
    Table, NarrowCopyTable,
    ::testing::Values(NarrowCase{"Utf16Ascii", Utf16(u"Label"), 8, Padded("Label", 8), TRUE},
                      NarrowCase{"Utf16Latin1", Utf16(u"\u00e9t\u00e9"), 8, Padded("\xe9t\xe9", 8), TRUE},
                      // Above U+00FF: the low byte, then the high byte.
                      NarrowCase{"Utf16Katakana", Utf16(u"\u30e9"), 4, Padded("\xe9\x30", 4), TRUE},
                      // A unit with a zero low byte ends the text, first or later.
                      NarrowCase{"Utf16IdeographicSpaceFirst", Utf16(u"\u3000A"), 6, Padded("", 6), TRUE},
                      NarrowCase{"Utf16IdeographicSpaceLater", Utf16(u"A\u3000B"), 6, Padded("A", 6), TRUE},
                      NarrowCase{"EightBit", Bytes("TM1"), 16, Padded("TM1", 16), TRUE},
                      NarrowCase{"EightBitShiftJis", Bytes("\x83\x89\x83\x78\x83\x8b"), 8,
                                 Padded("\x83\x89\x83\x78\x83\x8b", 8), TRUE},
                      NarrowCase{"OneCharacterReadsAsUtf16", Bytes("A"), 4, Padded("A", 4), TRUE},
                      NarrowCase{"Empty", Bytes(""), 4, Padded("", 4), TRUE},
                      NarrowCase{"Utf16CutAtTheBuffer", Utf16(u"ABCDEFG"), 4, Padded("ABC", 4), FALSE},
                      NarrowCase{"Utf16CutInsideACharacter", Utf16(u"A\u30e9"), 3, Padded("A\xe9", 3), FALSE},
                      NarrowCase{"EightBitCutAtTheBuffer", Bytes("TM1234567890123456789"), 16,
                                 Padded("TM1234567890123", 16), FALSE},
                      NarrowCase{"FitsExactly", Bytes("TM1"), 4, Padded("TM1", 4), TRUE},
                      NarrowCase{"OneByteHoldsOnlyTheTerminator", Bytes("TM1"), 1, Padded("", 1), FALSE},
                      NarrowCase{"NoBufferWritesNothing", Bytes("TM1"), 0, "", FALSE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NarrowCopy, ANullSourceGivesAnEmptyText) {
  char destination[4] = {'#', '#', '#', '#'};
  EXPECT_TRUE(NarrowCopy(nullptr, destination, sizeof destination));
  EXPECT_EQ(std::string(destination, 4), std::string(4, '\0'));
  EXPECT_FALSE(NarrowCopy("TM1", nullptr, 4));
}

}  // namespace
}  // namespace testsheet
