// The model tables and their accessors, checked against the values each
// model must carry. Every test binary is one model build, so the expectations
// are picked by the build's model index.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/model_tables.h"
#include "model/self_dmode.h"
#include "model/tests/case_names.h"

namespace {

// Copies into a string so that EXPECT_EQ compares characters; two bare pointers would be compared
// by address. A null pointer turns into an empty string, so a null list entry and an empty one
// both match u"".
std::u16string Text(const WCHAR* s) { return s ? std::u16string(s) : std::u16string(); }

// One model's expected column. Only values that differ between models belong here; those shared by
// all five builds stand as literals in the tests. `dpi` is checked against both Horz and Vert.
struct Expected {
  const char* model;
  bool zk;
  const char16_t* resolutionName;
  LONG dpi, hv, icon;
  LONG speedRows, lastDensity, defaultDensity, maxLength;
  const char16_t* device;
  const char16_t* deviceUser;
  const char16_t* files[3];
};
// The order of the rows is the numbering of Q7_MODEL_INDEX, so a new or moved row must match the
// build's index. The ZK and plain builds of one resolution share their device names but not their
// speed rows: 6 against 8 at 12 dots.
constexpr Expected kExpected[5] = {
    {"Q-7700-12ZK", true, u"12dots/mm", 305, 431, 64036, 6, 100, 95, 4000, u"VORTAN Q-7700-12",
     u"VORTAN Q-7700-12 with UserMode", {u"Q7XPD12", u"Q7XPD12UI", u"Q7XPD12UM"}},
    {"Q-7700-8ZK", true, u"8dots/mm", 203, 287, 64035, 8, 100, 95, 5000, u"VORTAN Q-7700-8",
     u"VORTAN Q-7700-8 with UserMode", {u"Q7XPD8", u"Q7XPA8UI", u"Q7XPD8UM"}},
    {"Q-7700-12", false, u"12dots/mm", 305, 431, 64036, 8, 100, 95, 4000, u"VORTAN Q-7700-12",
     u"VORTAN Q-7700-12 with UserMode", {u"Q7XPD12", u"Q7XPD12UI", u"Q7XPD12UM"}},
    {"Q-7700-24", false, u"24dots/mm", 610, 862, 64037, 3, 5, 5, 2000, u"VORTAN Q-7700-24",
     u"VORTAN Q-7700-24 with UserMode", {u"Q7XPD24", u"Q7XPD24UI", u"Q7XPD24UM"}},
    {"Q-7700-8", false, u"8dots/mm", 203, 287, 64035, 10, 100, 95, 5000, u"VORTAN Q-7700-8",
     u"VORTAN Q-7700-8 with UserMode", {u"Q7XPD8", u"Q7XPD8UI", u"Q7XPD8UM"}},
};
const Expected& E() { return kExpected[Q7_MODEL_INDEX]; }

TEST(ModelProfile, CarriesThisModelsColumn) {
  // EXPECT_STREQ because both sides are plain char pointers, which EXPECT_EQ would compare by
  // address. This check comes first and shows at once when the build index picks another model's
  // row.
  EXPECT_STREQ(g_ModelProfile.ModelName, E().model);
  EXPECT_EQ(kZkOption, E().zk);
  EXPECT_EQ(Text(g_ResolutionList[0].Name), E().resolutionName);
  EXPECT_EQ(g_ResolutionList[0].Horz, E().dpi);
  EXPECT_EQ(g_ResolutionList[0].Vert, E().dpi);
  EXPECT_EQ(g_ResolutionList[0].HV, E().hv);
  EXPECT_EQ(g_ResolutionList[0].IconId, E().icon);
  EXPECT_EQ(g_MaxPaperSize.Width, 1120);
  EXPECT_EQ(g_MaxPaperSize.Length, E().maxLength);
  EXPECT_EQ(Text(g_DeviceList[0]), E().device);
  EXPECT_EQ(Text(g_DeviceList[1]), E().deviceUser);
  EXPECT_EQ(Text(g_DeviceList[2]), u"");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(g_DriverFileName[i]), E().files[i]) << i;
}

TEST(ModelTables, ResolutionListHasOneRowAndItsEnd) {
  // The accessors are called without a settings block here, so they must answer from the model's
  // own table. The count leaves out the end record; with one row, UdcSanitizeSelfDMode accepts
  // ResolutionIndex 0 alone.
  EXPECT_EQ(UduGetDevResoListCount(nullptr), 1);
  EXPECT_EQ(UduGetDevResoListHorz(nullptr, 0), E().dpi);
  EXPECT_EQ(UduGetDevResoListVert(nullptr, 0), E().dpi);
  EXPECT_EQ(UduGetDevResoListHV(nullptr, 0), E().hv);
  // The record after the last row ends the list: an empty name, with -1 in the numeric fields but
  // 0 for the icon.
  const ResolutionListEntry& end = g_ResolutionList[1];
  EXPECT_EQ(end.Name[0], 0);
  EXPECT_EQ(end.Horz, -1);
  EXPECT_EQ(end.Vert, -1);
  EXPECT_EQ(end.HV, -1);
  EXPECT_EQ(end.IconId, 0);
}

TEST(ModelTables, PaperListRows) {
  for (int k = 0; k < 10; ++k) {
    const PaperListEntry& row = g_PaperList[k];
    // One character is enough for 1 to 9 (k = 0 to 8), but the tenth name needs two, so it is
    // spelled out. The cast is needed because u'1' + k is an int.
    EXPECT_EQ(Text(row.Name), u"ユーザー定義" + (k == 9 ? std::u16string(u"10") : std::u16string(1, char16_t(u'1' + k))));
    EXPECT_EQ(row.Id, 257 + k);
    EXPECT_EQ(row.Width, 1120);
    EXPECT_EQ(row.Length, 800);
    EXPECT_EQ(row.Gap, 500);
  }
  // The custom paper has the lowest id, 256, yet stands after ids 257 to 266. Row numbers
  // therefore can't be derived from ids by subtraction alone; 256 is row 10.
  EXPECT_EQ(Text(g_PaperList[10].Name), u"User Define");
  EXPECT_EQ(g_PaperList[10].Id, 256);
  EXPECT_EQ(g_PaperList[10].Width, 1120);
  EXPECT_EQ(g_PaperList[10].Length, 1120);
  EXPECT_EQ(g_PaperList[10].Gap, 500);
  // Row 11 closes the paper list, and the size and name accessors are tested below to treat that
  // index as outside it.
  EXPECT_EQ(g_PaperList[11].Name[0], 0);
}

TEST(ModelTables, SmallListsAndTheirTexts) {
  struct Row {
    const char16_t* name;
    LONG id;
  };
  const Row media[] = {{u"Plain paper", 1}, {u"Transparency", 2}, {u"Glossy paper", 3}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Text(g_MediaTypeList[i].Name), media[i].name);
    EXPECT_EQ(g_MediaTypeList[i].Id, media[i].id);
  }
  EXPECT_EQ(g_MediaTypeList[3].Name[0], 0);
  EXPECT_EQ(Text(g_BinList[0].Name), u"標準");
  EXPECT_EQ(g_BinList[0].Id, 14);
  EXPECT_EQ(g_BinList[0].IconId, 64026);
  EXPECT_EQ(g_BinList[1].Name[0], 0);
}

// One value list with the rows it must hold, end record excluded. `list` also becomes the test's
// name, so it must be unique and made of letters, digits or underscores.
struct ValueListCase {
  const char* list;
  const ValueListEntry* entries;
  std::vector<std::pair<std::u16string, LONG>> rows;
};

// The case has no `what` field, so the shared PrintTo for named cases does not apply. Without this
// overload GoogleTest would print the raw bytes of the case.
void PrintTo(const ValueListCase& c, std::ostream* os) { *os << c.list; }

class ValueLists : public testing::TestWithParam<ValueListCase> {};

TEST_P(ValueLists, RowsAndEndRecord) {
  const ValueListCase& c = GetParam();
  // ASSERT, not EXPECT: the loop and the end check index the real list by the expected row count,
  // and would run past its end if the list were shorter.
  ASSERT_EQ(UduGetValueListCount(c.entries), LONG(c.rows.size()));
  for (size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_EQ(Text(c.entries[i].Name), c.rows[i].first) << i;
    EXPECT_EQ(c.entries[i].Value, c.rows[i].second) << i;
  }
  // With n rows, index n is the end record: an empty name and the value -1, which none of the
  // expected rows uses.
  EXPECT_EQ(c.entries[c.rows.size()].Name[0], 0);
  EXPECT_EQ(c.entries[c.rows.size()].Value, -1);
}

std::vector<std::pair<std::u16string, LONG>> DensityRows() {
  std::vector<std::pair<std::u16string, LONG>> rows;
  const char16_t* names[] = {u"20%", u"25%", u"30%", u"35%", u"40%", u"45%", u"50%", u"55%", u"60%",
                             u"65%", u"70%", u"75%", u"80%", u"85%", u"90%", u"95%"};
  // Sixteen rows in steps of 5: i = 0 gives 20 and i = 15 gives 95, so here the value equals the
  // percentage in the name.
  for (int i = 0; i < 16; ++i) rows.emplace_back(names[i], 20 + 5 * i);
  // The last row keeps the text "100%" in every model, but its value comes from the model's
  // column, because it is not the same in all of them.
  rows.emplace_back(u"100%", E().lastDensity);
  return rows;
}
// The value is the row's position counted from 1, not the speed: "150mm/sec" is row 5 and has the
// value 6. A model with fewer speeds takes the first names of the same list, so speedRows must not
// exceed the ten names here.
std::vector<std::pair<std::u16string, LONG>> SpeedRows() {
  const char16_t* names[] = {u"25mm/sec",  u"50mm/sec",  u"75mm/sec",  u"100mm/sec", u"125mm/sec",
                             u"150mm/sec", u"175mm/sec", u"200mm/sec", u"225mm/sec", u"250mm/sec"};
  std::vector<std::pair<std::u16string, LONG>> rows;
  for (int i = 0; i < E().speedRows; ++i) rows.emplace_back(names[i], i + 1);
  return rows;
}

std::vector<ValueListCase> AllValueLists() {
  std::vector<ValueListCase> cases = {
      {"density", g_DensityList, DensityRows()},
      {"speed", g_SpeedList, SpeedRows()},
      {"labelsensor", g_LabelSensorList, {{u"反射", 0}, {u"透過", 1}, {u"なし", 2}}},
      {"runmode", g_RunModeList, {{u"連続", 0}, {u"ｶｯﾀ", 1}}},
      {"printmode", g_PrintModeList, {{u"転写", 0}, {u"感熱", 1}}},
  };
#if Q7_ZK_OPTION
  // Builds without the ZK option stop at the five lists above and never refer to this one.
  cases.push_back({"zkmode", g_ZKModeList, {{u"通常", 0}, {u"印字のみ", 1}, {u"印字貼り付け", 2}}});
#endif
  return cases;
}
// CaseName asks for a `what` field, so these cases bring their own name generator.
INSTANTIATE_TEST_SUITE_P(Model, ValueLists, testing::ValuesIn(AllValueLists()),
                         [](const auto& info) { return std::string(info.param.list); });

TEST(ModelTables, DitherListRowsPatternsAndEnd) {
  struct Row {
    const BYTE* pattern;
    LONG kind, nameId, iconId;
  };
  const Row rows[] = {{g_Dither_Nashi, 1, 317, 64041},
                      {g_Dither_So, 3, 318, 64042},
                      {g_Dither_Mitsu, 3, 319, 64043},
                      {g_Dither_LineArt, 2, 320, 64044}};
  for (int i = 0; i < 4; ++i) {
    // Compares addresses, not contents: the row must point at the shared matrix itself, and a copy
    // with equal bytes would fail.
    EXPECT_EQ(g_DitherList[i].Pattern, rows[i].pattern);
    EXPECT_EQ(g_DitherList[i].Kind, rows[i].kind);
    EXPECT_EQ(g_DitherList[i].NameId, rows[i].nameId);
    EXPECT_EQ(g_DitherList[i].IconId, rows[i].iconId);
  }
  // This list ends with a null pattern and a Kind of 0, not with an empty name and -1 as the value
  // lists do.
  EXPECT_EQ(g_DitherList[4].Pattern, nullptr);
  EXPECT_EQ(g_DitherList[4].Kind, 0);
  EXPECT_EQ(g_Dither_Nashi[0], 255);
  // Corners and a few inner cells of the matrices, and line-art groups.
  EXPECT_EQ(g_Dither_So[0], 255);
  // The matrices are read as rows of 8 cells, so the index is row * 8 + column: 1 * 8 + 4 is cell
  // 12, and 63 is the last cell of an 8 by 8 matrix.
  EXPECT_EQ(g_Dither_So[1 * 8 + 4], 1);
  EXPECT_EQ(g_Dither_So[5 * 8 + 0], 1);
  EXPECT_EQ(g_Dither_So[63], 67);
  EXPECT_EQ(g_Dither_Mitsu[3 * 8 + 5], 177);
  EXPECT_EQ(g_Dither_Mitsu[63], 131);
  // The line-art pattern is longer than 64 cells: row 16 begins at cell 128, and row 31, column 6
  // is cell 254.
  EXPECT_EQ(g_Dither_LineArt[16 * 8 + 0], 0xCB);
  EXPECT_EQ(g_Dither_LineArt[31 * 8 + 6], 0xFD);
  EXPECT_EQ(g_Dither_LineArt[8 * 8 + 1], 0x8C);
}

TEST(ModelTables, ScalarsAndHalftoneDefaults) {
  EXPECT_EQ(UdcGetDriverVersion(), 0x0328);
  EXPECT_EQ(g_MinPaperSize.Width, 40);
  EXPECT_EQ(g_MinPaperSize.Length, 40);
  EXPECT_EQ(g_MaxCopies, 9999);
  EXPECT_EQ(g_PageMemSize, 16u * 1024 * 1024);
  EXPECT_EQ(Text(g_HelpFileName), u"Q7XPD.HLP");
  const COLORADJUSTMENT& ca = g_HTColorAdjDefault;
  // The structure's own size in bytes: twelve 16-bit fields make 24.
  EXPECT_EQ(ca.caSize, 24);
  EXPECT_EQ(ca.caRedGamma, 10000);
  EXPECT_EQ(ca.caBlueGamma, 10000);
  EXPECT_EQ(ca.caReferenceBlack, 0);
  EXPECT_EQ(ca.caReferenceWhite, 10000);
  EXPECT_EQ(ca.caContrast, 0);
  const DEVHTINFO& ht = g_DevHTInfoDefault;
  EXPECT_EQ(ht.HTFlags, 2u);
  EXPECT_EQ(ht.HTPatternSize, 7u);
  // The chromaticities are integers with four implied decimals, so 6810 stands for 0.6810.
  EXPECT_EQ(ht.ColorInfo.Red.x, 6810);
  EXPECT_EQ(ht.ColorInfo.Blue.y, 500);
  EXPECT_EQ(ht.ColorInfo.AlignmentWhite.Y, 10000);
  EXPECT_EQ(ht.ColorInfo.BlueGamma, 10000);
  EXPECT_EQ(ht.ColorInfo.MagentaInCyanDye, 1422);
  EXPECT_EQ(ht.ColorInfo.MagentaInYellowDye, 248);
}

// The paper, media type and bin lookups share one signature, so a function pointer lets a single
// test cover all three.
struct IndexCase {
  const char* what;
  LONG (*lookup)(const SelfDMode*, LONG);
  LONG id;
  LONG index;
};
class IndexLookups : public testing::TestWithParam<IndexCase> {};
TEST_P(IndexLookups, FirstMatchingRowOrMinusOne) {
  // The merge and the sanitizing step take any negative result as "not in the list", so a miss
  // must give -1 and never a usable row.
  EXPECT_EQ(GetParam().lookup(nullptr, GetParam().id), GetParam().index);
}
// The paper ids probe both edges of the user papers, 257 and 266, and the first id past them, 267.
// Id 256 shows that the search reaches the last row, and 0 must miss in each of the three lists.
INSTANTIATE_TEST_SUITE_P(Model, IndexLookups,
                         testing::Values(IndexCase{"paper256", UduGetPaperListIndex, 256, 10},
                                         IndexCase{"paper9", UduGetPaperListIndex, 9, -1},
                                         IndexCase{"paper257", UduGetPaperListIndex, 257, 0},
                                         IndexCase{"paper266", UduGetPaperListIndex, 266, 9},
                                         IndexCase{"paper267", UduGetPaperListIndex, 267, -1},
                                         IndexCase{"paper0", UduGetPaperListIndex, 0, -1},
                                         IndexCase{"media1", UduGetMediaTypeListIndex, 1, 0},
                                         IndexCase{"media3", UduGetMediaTypeListIndex, 3, 2},
                                         IndexCase{"media4", UduGetMediaTypeListIndex, 4, -1},
                                         IndexCase{"media0", UduGetMediaTypeListIndex, 0, -1},
                                         IndexCase{"bin14", UduGetBinListIndex, 14, 0},
                                         IndexCase{"bin15", UduGetBinListIndex, 15, -1},
                                         IndexCase{"bin0", UduGetBinListIndex, 0, -1}),
                         CaseName());

TEST(PaperAccessors, ResourceAndNameCutToTheBuffer) {
  EXPECT_EQ(UduGetPaperListResource(nullptr, 0), 257);
  EXPECT_EQ(UduGetPaperListResource(nullptr, 10), 256);
  struct Case {
    LONG index;
    LONG size;
    std::u16string name;
  };
  // The size counts the closing NUL. The first name has 7 units and fits 8 exactly; the tenth has
  // 8 units, so at size 8 it loses its last digit and reads like the first. Size 1 leaves room for
  // the NUL alone.
  const Case cases[] = {
      {0, 64, u"ユーザー定義1"}, {9, 64, u"ユーザー定義10"},
      {9, 8, u"ユーザー定義1"},  // 8 units: the first 7 and a NUL
      {0, 8, u"ユーザー定義1"},  // 7 units fit whole
      {0, 4, u"ユーザ"},        {10, 8, u"User De"}, {10, 1, u""},
      {11, 8, u""},  // outside the list: empty
  };
  for (const Case& c : cases) {
    WCHAR buffer[70];
    // The filler makes writes visible. The buffer has 70 units and the largest size tried is 64,
    // so the unit just past the stated size can still be inspected.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    UduGetPaperListName(nullptr, c.index, buffer, c.size);
    EXPECT_EQ(std::u16string(buffer), c.name) << c.index << "/" << c.size;
    // The last unit must be zero even when the name is far shorter: at size 64 a 7-unit name would
    // otherwise leave the filler in unit 63.
    EXPECT_EQ(buffer[c.size - 1], 0);
    EXPECT_EQ(buffer[c.size], u'#') << "wrote past the buffer";
  }
  // With size 0 there is no room even for a NUL, so nothing may be written; an unguarded write to
  // size - 1 would land before the buffer.
  WCHAR untouched[2] = {u'#', u'#'};
  UduGetPaperListName(nullptr, 0, untouched, 0);
  EXPECT_EQ(untouched[0], u'#');
}

// Sizes come from the caller's own settings, never from the shared tables.
TEST(PaperAccessors, SizesFromTheSettingsBlock) {
  // Both blocks start zeroed, so a slot that is not filled below reads as unset. `b` stays that
  // way to show that sizes stored in `a` do not leak into another block.
  SelfDMode a{}, b{};
  a.PrivDModeArea.CustomWidth = 700;
  a.PrivDModeArea.CustomLength = 333;
  // User papers are numbered from 1 here but from 0 in the list: number 3 is list index 2, and
  // number 10 is index 9.
  PrinterSetForUserPaperSize(a.PrivDModeArea, 3)->UserPaperWidth = 500;
  PrinterSetForUserPaperSize(a.PrivDModeArea, 3)->UserPaperLength = 300;
  PrinterSetForUserPaperSize(a.PrivDModeArea, 10)->UserPaperWidth = 640;
  PrinterSetForUserPaperSize(a.PrivDModeArea, 10)->UserPaperLength = 480;
  struct Case {
    const SelfDMode* block;
    LONG index;
    LONG width, length;
  };
  // An unset slot falls back to the list row's own size, 1120 by 800, so the caller still gets a
  // usable size.
  const Case cases[] = {
      {&a, 10, 700, 333},  // custom paper: CustomWidth / CustomLength
      {&a, 2, 500, 300},   // user paper 3: slot in PrinterSet[4]
      {&a, 9, 640, 480},   // user paper 10: slot in the common record
      {&a, 0, 1120, 800},  // user paper 1: slot unset
      {&b, 2, 1120, 800},  // another printer's block knows nothing of a's sizes
  };
  for (const Case& c : cases) {
    // Cleared for each case, so a call that wrote nothing could not pass on the previous case's
    // numbers.
    PaperSizePair size{};
    EXPECT_TRUE(UduGetPaperListSize(c.block, c.index, &size));
    EXPECT_EQ(size.Width, c.width) << c.index;
    EXPECT_EQ(size.Length, c.length) << c.index;
  }
  // Number n lives in PrinterSet[n + 1], as 3 in [4] and 9 in [10]; number 10 goes to the common
  // record instead. Stored settings rely on this mapping, so moving a slot would misread them.
  EXPECT_EQ(&a.PrivDModeArea.PrinterSet[4], PrinterSetForUserPaperSize(a.PrivDModeArea, 3));
  EXPECT_EQ(&a.PrivDModeArea.PrinterSet[10], PrinterSetForUserPaperSize(a.PrivDModeArea, 9));
  // Numbering starts at 1, so 0 has no slot and gives a null pointer, which a caller must test
  // before use.
  EXPECT_EQ(nullptr, PrinterSetForUserPaperSize(a.PrivDModeArea, 0));
  PaperSizePair size{};
  // Index 11 is the end record. The call reports failure there instead of handing out that
  // record's contents as a size.
  EXPECT_FALSE(UduGetPaperListSize(&a, 11, &size));
}

}  // namespace
