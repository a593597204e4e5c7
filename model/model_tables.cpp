// The model's constant tables. The paper, density and speed lists are built at
// compile time (their texts follow a rule); the rest are written out. Only the
// resolution row, the speed list and the last density value differ by model.
#include "model/model_tables.h"

namespace {

// Builds and publishes the option lists, dither patterns and halftone defaults. Each Make function
// starts from a zeroed ListRows, fills its rows through the text helpers and returns it by value
// into a constexpr object, so no start-up code has to run before a list is read. The public names
// are then bound to those objects, while the hand-written lists carry their own end rows. Row
// counts come from the header, so a list and its count have to change together.
template <size_t N>
constexpr void CopyName(WCHAR (&field)[N], const WCHAR* text) {
  size_t i = 0;
  // Stops one unit short of N, so a text that is too long is cut and the fill below still stores a
  // NUL.
  for (; text[i] != 0 && i + 1 < N; ++i) field[i] = text[i];
  for (; i < N; ++i) field[i] = 0;
}

// Appends the decimal digits of a positive value; returns the next position.
template <size_t N>
constexpr size_t AppendNumber(WCHAR (&field)[N], size_t at, LONG value) {
  WCHAR digits[12] = {};
  size_t n = 0;
  // The test comes last so that 0 still yields one digit. Digits come out lowest first, 25 giving
  // 5 then 2, and are copied back in reverse.
  do {
    digits[n++] = WCHAR(u'0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0) field[at++] = digits[--n];
  return at;
}
// Like AppendNumber, this writes no NUL and checks no bound: the field must be zeroed beforehand
// and long enough. In a constexpr table a write past the field fails to compile.
template <size_t N>
constexpr size_t AppendText(WCHAR (&field)[N], size_t at, const WCHAR* text) {
  for (; *text; ++text) field[at++] = *text;
  return at;
}

// A list's rows with its end record, built at compile time.
template <typename Entry, int Rows>
struct ListRows {
  // The extra element is the end record; the value-initialised tables leave it all zero unless a
  // builder sets it.
  Entry rows[Rows + 1];
};

constexpr ListRows<PaperListEntry, kPaperListRows> MakePaperList() {
  ListRows<PaperListEntry, kPaperListRows> t{};
  // "ユーザー定義1" to "ユーザー定義10": the ten user papers, ids 257..266.
  for (int k = 0; k < kUserPaperCount; ++k) {
    PaperListEntry& e = t.rows[k];
    // The inner call runs first and returns 6, the position after the prefix, where the digits
    // start. For k = 9 the number is 10 and the id below becomes 266.
    AppendNumber(e.Name, AppendText(e.Name, 0, u"ユーザー定義"), k + 1);
    e.Id = kFirstUserPaperId + k;
    // In 0.1 mm units: 112 mm wide, 80 mm long, with a 50 mm gap.
    e.Width = 1120;
    e.Length = 800;
    e.Gap = 500;
  }
  // Row 10 follows the user papers, so this index has to move with kUserPaperCount. The custom id
  // 256 is below the user ids although its row is last, so a row index can't be derived from the
  // id. Row 11 stays zero as the end record.
  PaperListEntry& custom = t.rows[10];
  CopyName(custom.Name, u"User Define");
  custom.Id = kCustomPaperId;
  custom.Width = 1120;
  custom.Length = 1120;
  custom.Gap = 500;
  return t;
}

// A value list whose row i reads the number first + step * i and then `unit`;
// `valueOf(i, number)` is the row's value. The end record's value is -1.
template <int Rows, typename ValueOf>
constexpr ListRows<ValueListEntry, Rows> MakeNumberedList(LONG first, LONG step, const WCHAR* unit, ValueOf valueOf) {
  ListRows<ValueListEntry, Rows> t{};
  for (int i = 0; i < Rows; ++i) {
    ValueListEntry& e = t.rows[i];
    LONG number = first + step * i;
    // The number is written first and its end position tells AppendText where the unit goes.
    AppendText(e.Name, AppendNumber(e.Name, 0, number), unit);
    e.Value = valueOf(i, number);
  }
  // Zeroing would leave 0 here, which is a real value in other value lists such as the label
  // sensor's, so the end value is set explicitly.
  t.rows[Rows].Value = -1;
  return t;
}

// Seventeen rows run from 20% to 100%, as 20 + 5 * 16 = 100. The name is made from the number and
// not from the value, so the last text stays the same whatever the profile supplies.
constexpr ListRows<ValueListEntry, kDensityListRows> MakeDensityList() {
  return MakeNumberedList<kDensityListRows>(20, 5, u"%", [](int i, LONG percent) {
    // The last row reads "100%" in every model; the 24 dots/mm model sends 5 for it.
    return i + 1 == kDensityListRows ? g_ModelProfile.DensityLastValue : percent;
  });
}

constexpr ListRows<ValueListEntry, kSpeedListRows> MakeSpeedList() {
  // The value is the row's position counted from 1, not the speed: row 3 reads "100mm/sec" and has
  // the value 4.
  return MakeNumberedList<kSpeedListRows>(25, 25, u"mm/sec", [](int i, LONG) { return LONG(i + 1); });
}

constexpr ListRows<ResolutionListEntry, kResolutionListRows> MakeResolutionList() {
  ListRows<ResolutionListEntry, kResolutionListRows> t{};
  ResolutionListEntry& e = t.rows[0];
  CopyName(e.Name, g_ModelProfile.ResolutionName);
  e.Horz = g_ModelProfile.ResolutionHorz;
  e.Vert = g_ModelProfile.ResolutionVert;
  e.HV = g_ModelProfile.ResolutionHV;
  e.IconId = g_ModelProfile.ResolutionIconId;
  t.rows[1] = {{}, -1, -1, -1, 0};
  return t;
}

constexpr auto kPaperTable = MakePaperList();
constexpr auto kDensityTable = MakeDensityList();
constexpr auto kSpeedTable = MakeSpeedList();
constexpr auto kResolutionTable = MakeResolutionList();

}  // namespace

// The referenced objects have static storage, so the binding stays valid for the whole run. The
// array bound is part of the type, so a row count that disagrees with the table does not compile.
const PaperListEntry (&g_PaperList)[kPaperListRows + 1] = kPaperTable.rows;
const ValueListEntry (&g_DensityList)[kDensityListRows + 1] = kDensityTable.rows;
const ValueListEntry (&g_SpeedList)[kSpeedListRows + 1] = kSpeedTable.rows;
// This one is a real array, copied row by row. Raising kResolutionListRows needs another
// initialiser here, or the added element is silently zero.
const ResolutionListEntry g_ResolutionList[kResolutionListRows + 1] = {kResolutionTable.rows[0],
                                                                       kResolutionTable.rows[1]};

// The end record's id is 0 here, not the -1 of the value lists.
const MediaTypeListEntry g_MediaTypeList[kMediaTypeListRows + 1] = {
    {u"Plain paper", 1}, {u"Transparency", 2}, {u"Glossy paper", 3}, {u"", 0}};

const BinListEntry g_BinList[kBinListRows + 1] = {{u"標準", 14, 64026}, {u"", 0, 0}};

const ValueListEntry g_LabelSensorList[kLabelSensorListRows + 1] = {
    {u"反射", 0}, {u"透過", 1}, {u"なし", 2}, {u"", -1}};
const ValueListEntry g_RunModeList[kRunModeListRows + 1] = {{u"連続", 0}, {u"ｶｯﾀ", 1}, {u"", -1}};
const ValueListEntry g_PrintModeList[kPrintModeListRows + 1] = {{u"転写", 0}, {u"感熱", 1}, {u"", -1}};
#if Q7_ZK_OPTION
const ValueListEntry g_ZKModeList[kZKModeListRows + 1] = {
    {u"通常", 0}, {u"印字のみ", 1}, {u"印字貼り付け", 2}, {u"", -1}};
#endif

// Threshold 255: only pure white stays white.
const BYTE g_Dither_Nashi[4] = {255, 0, 0, 0};

// 8 x 8 threshold matrices, row by row.
const BYTE g_Dither_So[64] = {
    255, 179, 113, 47,  4,   9,   27,  165,  //
    221, 197, 122, 45,  1,   14,  32,  153,  //
    143, 133, 79,  59,  41,  36,  54,  87,   //
    17,  21,  50,  70,  100, 108, 76,  62,   //
    4,   7,   25,  171, 255, 187, 117, 47,   //
    1,   12,  30,  158, 237, 207, 127, 43,   //
    39,  34,  54,  91,  147, 137, 83,  57,   //
    96,  104, 73,  64,  19,  23,  52,  67,
};
// Row 4 nearly repeats row 0 shifted by four columns, with 255 at column 0 and then at column 4;
// g_Dither_So is laid out the same way.
const BYTE g_Dither_Mitsu[64] = {
    255, 231, 181, 94,  8,   19,  52,  223,  //
    249, 239, 189, 85,  1,   27,  60,  214,  //
    206, 198, 148, 119, 77,  69,  110, 156,  //
    31,  39,  98,  135, 169, 177, 144, 123,  //
    8,   14,  48,  227, 255, 235, 185, 89,   //
    1,   23,  56,  219, 249, 243, 194, 81,   //
    73,  64,  106, 160, 210, 202, 152, 114,  //
    164, 173, 139, 127, 35,  44,  102, 131,
};

// 32 groups of 8 row bytes: group g covers grey levels 8g to 8g+7.
const BYTE g_Dither_LineArt[256] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 0-7
    0x00, 0x02, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00,  // 8-15
    0x00, 0x40, 0x00, 0x04, 0x00, 0x40, 0x00, 0x04,  // 16-23
    0x00, 0x8A, 0x00, 0x54, 0x00, 0x8A, 0x00, 0x54,  // 24-31
    0x00, 0x6D, 0x00, 0x55, 0x00, 0xD6, 0x00, 0xAA,  // 32-39
    0x00, 0x6D, 0x00, 0x77, 0x00, 0xD6, 0x00, 0xDD,  // 40-47
    0x00, 0x6D, 0x00, 0xDD, 0x00, 0x6B, 0x00, 0xDD,  // 48-55
    0x00, 0x77, 0x00, 0xDD, 0x00, 0x77, 0x00, 0xDD,  // 56-63
    0x33, 0x8C, 0x33, 0xC8, 0x33, 0x8C, 0x33, 0xC8,  // 64-71
    0x00, 0x6F, 0x00, 0xFF, 0x00, 0xF6, 0x00, 0xFF,  // 72-79
    0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF,  // 80-87
    0x80, 0xFF, 0x00, 0xFF, 0x08, 0xFF, 0x00, 0xFF,  // 88-95
    0x88, 0xFF, 0x00, 0xFF, 0x22, 0xFF, 0x00, 0xFF,  // 96-103
    0x88, 0xFF, 0x10, 0xFF, 0x22, 0xFF, 0x01, 0xFF,  // 104-111
    0x55, 0x77, 0x55, 0xDD, 0x55, 0x77, 0x55, 0xDD,  // 112-119
    0x2A, 0xFF, 0xA2, 0xFF, 0x8A, 0xFF, 0xA8, 0xFF,  // 120-127
    0xCB, 0xF9, 0x2F, 0xE5, 0xBC, 0x9F, 0xF2, 0x5E,  // 128-135
    0x2A, 0xFF, 0xA2, 0xFF, 0x8A, 0xFF, 0xA8, 0xFF,  // 136-143
    0x2A, 0xFF, 0xAA, 0xFF, 0xA2, 0xFF, 0xAA, 0xFF,  // 144-151
    0xBB, 0x77, 0xDD, 0xEE, 0xBB, 0x77, 0xDD, 0xEE,  // 152-159
    0xAA, 0xFF, 0xAA, 0xFF, 0xAA, 0xFF, 0xAA, 0xFF,  // 160-167
    0xF3, 0x7E, 0xCB, 0xF9, 0x3F, 0xE7, 0x6C, 0x9F,  // 168-175
    0xF9, 0x3F, 0xE7, 0xFC, 0x9F, 0xF3, 0x7E, 0xCF,  // 176-183
    0xF9, 0x3F, 0xF7, 0xFC, 0x9F, 0xF3, 0x7F, 0xCF,  // 184-191
    0xEF, 0xFD, 0xAF, 0x77, 0xFE, 0xDF, 0xFA, 0x77,  // 192-199
    0xEF, 0xFD, 0xBF, 0xE7, 0xFE, 0xDF, 0xFB, 0x7E,  // 200-207
    0xEF, 0xFD, 0xBF, 0xF7, 0xFE, 0xDF, 0xFB, 0x7F,  // 208-215
    0xBF, 0xDF, 0xFB, 0xFD, 0xBF, 0xDF, 0xFB, 0xFD,  // 216-223
    0xF7, 0xFF, 0x7F, 0xEF, 0xFD, 0xFF, 0xDF, 0xFE,  // 224-231
    0xBF, 0xFF, 0xFB, 0xFF, 0xBF, 0xFF, 0xFB, 0xFF,  // 232-239
    0xFF, 0xEF, 0xDF, 0xFF, 0xFF, 0xFE, 0xFD, 0xFF,  // 240-247
    0xFF, 0xFF, 0xDF, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF,  // 248-254
};

// Pattern carries no length, so Kind must fit the array: 1 goes with 4 bytes, 3 with 64 and 2 with
// 256.
const DitherListEntry g_DitherList[kDitherListRows + 1] = {
    {g_Dither_Nashi, 1, 317, 64041},
    {g_Dither_So, 3, 318, 64042},
    {g_Dither_Mitsu, 3, 319, 64043},
    {g_Dither_LineArt, 2, 320, 64044},
    {nullptr, 0, 0, 0},
};

// The leading 24 is the structure's own size in bytes, twelve 16-bit fields. A gamma of 10000
// means 1.0, no correction.
const COLORADJUSTMENT g_HTColorAdjDefault = {24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};

// Chromaticities and gammas are scaled by 10000, so red's 6810 is x = 0.6810.
const DEVHTINFO g_DevHTInfoDefault = {
    2,  // HT_FLAG_HAS_BLACK_DYE
    7,  // HT_PATSIZE_8x8_M
    0,
    {
        {6810, 3050, 0},     // Red
        {2260, 6550, 0},     // Green
        {1810, 500, 0},      // Blue
        {2000, 2450, 0},     // Cyan
        {5210, 2100, 0},     // Magenta
        {4750, 5100, 0},     // Yellow
        {3324, 3474, 10000}, // AlignmentWhite
        10000, 10000, 10000, // Red, Green, Blue gamma
        1422, 952,           // MagentaInCyanDye, YellowInCyanDye
        787, 495,            // CyanInMagentaDye, YellowInMagentaDye
        324, 248,            // CyanInYellowDye, MagentaInYellowDye
    },
};

const WCHAR* const g_DeviceList[3] = {g_ModelProfile.DeviceName, g_ModelProfile.DeviceNameUserMode, u""};
// Unlike g_DeviceList, no row is reserved as an end mark, so readers must stop by count.
const WCHAR* const g_DriverFileName[3] = {g_ModelProfile.DriverFileName[0], g_ModelProfile.DriverFileName[1],
                                          g_ModelProfile.DriverFileName[2]};
