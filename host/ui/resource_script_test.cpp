// The table a deliverable declares, laid out at compile time, against lengths
// and offsets worked out by hand from the version tree's and the string
// bundle's formats.
#include <gtest/gtest.h>

#include <array>

#include "plat/resource_script.h"

namespace {

constexpr WORD WordAt(std::span<const BYTE> b, size_t at) { return WORD(b[at] | b[at + 1] << 8); }

// One block "040904B0" holding Name = Value.
template <size_t N>
struct OneString {
  static constexpr q7res::VersionString kStrings[] = {{u"A", std::u16string_view(u"BC", N)}};
  static constexpr q7res::VersionBlock kBlocks[] = {{u"040904B0", kStrings}};
  static constexpr q7res::VersionResource kVersion{.fileVersion = {1, 2, 3, 4}, .blocks = kBlocks};
  static constexpr q7res::ResourceScript kScript{.version = kVersion};
  static constexpr auto kTable = q7res::Table<q7res::TableSize(kScript)>(kScript);
};

// Where the version tree starts: after the header and its one entry.
constexpr size_t kTree = q7res::kHeaderSize + q7res::kEntrySize;

TEST(ResourceScript, VersionTreeWithAnEvenValue) {
  // Root: 6 + 32 (key) = 38, padded to 40, + 52 = 92. StringFileInfo: 6 + 30 =
  // 36. Table: 6 + 18 = 24. String "A" = "B": 6 + 4 = 10, padded to 12, + 4 =
  // 16. VarFileInfo: 6 + 24 = 30, padded to 32; Translation likewise, + 4 = 36.
  const auto& t = OneString<1>::kTable;
  EXPECT_EQ(t.size(), kTree + 236);
  EXPECT_EQ(WordAt(t, 8), t.size()) << "total size in the header";
  EXPECT_EQ(WordAt(t, kTree), 236);              // root
  EXPECT_EQ(WordAt(t, kTree + 92), 76);          // StringFileInfo = 36 + 40
  EXPECT_EQ(WordAt(t, kTree + 128), 40);         // table = 24 + 16
  EXPECT_EQ(WordAt(t, kTree + 152), 16);         // string
  EXPECT_EQ(WordAt(t, kTree + 152 + 2), 2);      // value length: "B" and its terminator
  EXPECT_EQ(WordAt(t, kTree + 152 + 12), u'B');  // value after the padded key
  EXPECT_EQ(WordAt(t, kTree + 168), 68);         // VarFileInfo = 32 + 36
  EXPECT_EQ(WordAt(t, kTree + 200), 36);         // Translation
  EXPECT_EQ(WordAt(t, kTree + 200 + 2), 4);      // one pair, in bytes
  EXPECT_EQ(WordAt(t, kTree + 232), 0x0409);
  EXPECT_EQ(WordAt(t, kTree + 234), 0x04B0);
}

TEST(ResourceScript, PaddingAfterAnOddValueBelongsToTheParent) {
  // "BC" ends the string at 18 bytes; the parents count up to there, and the
  // next sibling of StringFileInfo starts at the next multiple of 4.
  const auto& t = OneString<2>::kTable;
  EXPECT_EQ(WordAt(t, kTree + 152), 18);  // string: 12 + 6
  EXPECT_EQ(WordAt(t, kTree + 128), 42);  // table
  EXPECT_EQ(WordAt(t, kTree + 92), 78);   // StringFileInfo, ending at 170
  EXPECT_EQ(WordAt(t, kTree + 170), 0) << "padding";
  EXPECT_EQ(WordAt(t, kTree + 172), 68);  // VarFileInfo
  EXPECT_EQ(WordAt(t, kTree), 240);       // root
}

TEST(ResourceScript, EntriesAndStringBundles) {
  static constexpr q7res::StringEntry kStrings[] = {{17, u"ab"}, {1, u"x"}};
  static constexpr q7res::StringTable kTables[] = {{0x0411, kStrings}};
  static constexpr BYTE kData[] = {9, 8, 7};
  static constexpr q7res::RawResource kRaw[] = {{q7res::kTypeBitmap, 120, 0, kData}};
  static constexpr q7res::ResourceScript kScript{.strings = kTables, .raw = kRaw};
  constexpr auto t = q7res::Table<q7res::TableSize(kScript)>(kScript);
  EXPECT_EQ(WordAt(t, 12), 3) << "bundles 2 and 1, then the bitmap";
  const size_t data = q7res::kHeaderSize + 3 * q7res::kEntrySize;  // 64
  // type, id, language, offset, size of each entry
  struct {
    WORD type, id, language;
    size_t offset, size;
  } expected[] = {
      {6, 2, 0x0411, data, 16 * 2 + 2 * 2},        // strings 16 to 31: only 17
      {6, 1, 0x0411, data + 36, 16 * 2 + 1 * 2},   // strings 0 to 15: only 1
      {2, 120, 0, data + 36 + 36, 3},              // 34 bytes, padded to 36
  };
  for (size_t i = 0; i < 3; ++i) {
    size_t e = q7res::kHeaderSize + i * q7res::kEntrySize;
    EXPECT_EQ(WordAt(t, e), expected[i].type);
    EXPECT_EQ(WordAt(t, e + 2), expected[i].id);
    EXPECT_EQ(WordAt(t, e + 4), expected[i].language);
    EXPECT_EQ(WordAt(t, e + 8), expected[i].offset);
    EXPECT_EQ(WordAt(t, e + 12), expected[i].size);
  }
  EXPECT_EQ(WordAt(t, data + 2), 2) << "count of string 17, the second of its bundle";
  EXPECT_EQ(WordAt(t, data + 4), u'a');
  EXPECT_EQ(WordAt(t, data + 36 + 2), 1);
  EXPECT_EQ(t[data + 72], 9);
  EXPECT_EQ(t.size(), data + 72 + 3);
}

}  // namespace
