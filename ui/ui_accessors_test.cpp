// The interface driver's list accessors at the edges of their lists and
// buffers: names cut to the buffer and always ended, rows outside a list
// empty, and the fixed answers.
#include <string>

#include "ui/ui_accessors.h"
#include "ui/ui_test_fixture.h"

namespace {

std::u16string Name(void (*get)(const SelfDMode*, LONG, LPWSTR, LONG), LONG row, LONG size) {
  WCHAR buffer[80];
  std::char_traits<WCHAR>::assign(buffer, 80, u'#');
  get(nullptr, row, buffer, size);
  return std::u16string(buffer, std::char_traits<WCHAR>::length(buffer));
}

TEST(Accessors, NamesAreCutToTheBufferAndEnded) {
  const struct {
    void (*get)(const SelfDMode*, LONG, LPWSTR, LONG);
    LONG row, size;
    std::u16string name;
  } cases[] = {
      {UduGetBinListName, 0, 24, u"標準"},
      {UduGetBinListName, 0, 2, u"標"},
      {UduGetBinListName, 0, 1, u""},
      {UduGetBinListName, 1, 24, u""},
      {UduGetBinListName, -1, 24, u""},
      {UduGetMediaTypeListName, 2, 64, u"Glossy paper"},
      {UduGetMediaTypeListName, 2, 6, u"Gloss"},
      {UduGetMediaTypeListName, 3, 64, u""},
      {UduGetMediaListName, 10, 64, u"User Define"},
  };
  for (const auto& c : cases) EXPECT_EQ(Name(c.get, c.row, c.size), c.name) << c.row << "/" << c.size;
}

TEST(Accessors, CountsIdsAndFixedAnswers) {
  EXPECT_EQ(UduGetBinListCount(nullptr), 1);
  EXPECT_EQ(UduGetBinListResource(nullptr, 0), 14);
  EXPECT_EQ(UduGetBinListResource(nullptr, 1), 0);
  EXPECT_EQ(UduGetMediaListCount(nullptr), 11);
  EXPECT_EQ(UduGetMediaTypeListCount(nullptr), 3);
  EXPECT_EQ(UduGetMediaTypeListResource(nullptr, 0), 1);
  EXPECT_EQ(UduGetMediaTypeListResource(nullptr, -1), 0);
  EXPECT_EQ(UduGetCopiesMaxCount(nullptr), 9999);
  PaperSizePair min{}, max{};
  EXPECT_TRUE(UduGetPaperMinSize(nullptr, &min));
  EXPECT_TRUE(UduGetPaperMaxSize(nullptr, &max));
  EXPECT_EQ(min.Width, 40);
  EXPECT_EQ(max.Length, g_ModelProfile.MaxPaperLength);
  EXPECT_FALSE(UduGetPaperMaxSize(nullptr, nullptr));
  for (auto none : {UduSupportStaple, UduSupportCollate, UduSupportColor, UduSupportDuplex})
    EXPECT_EQ(none(nullptr), 0);
  for (auto minus : {UduGetBinAdjust, UduGetFileDepListCount, UduGetMultiPageListCount, UduGetPersonalityListCount,
                     UduGetPrinterManufacturer, UduGetPrinterMemory, UduGetPrinterModel, UduGetPrintRate,
                     UduGetPrintRatePPM})
    EXPECT_EQ(minus(nullptr), -1);
  EXPECT_EQ(UduGetOrientation(nullptr), 90);
}

}  // namespace
