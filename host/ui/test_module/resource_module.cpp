// A module for the resource tests: a version resource with two string blocks,
// string tables in two languages (some ids in one only), texts that are cut,
// double-byte and outside the basic plane, and a few raw resources.
#include "plat/resource_script.h"

namespace {

constexpr q7res::VersionString kEnglish[] = {
    {u"FileDescription", u"Resource test module"},
    {u"ProductVersion", u"2.5.1.7"},
    {u"Comments", u""},
};
constexpr q7res::VersionString kJapanese[] = {
    {u"ProductVersion", u"2.50"},
};
constexpr q7res::VersionBlock kBlocks[] = {{u"040904B0", kEnglish}, {u"041104b0", kJapanese}};
constexpr q7res::VersionResource kVersion{
    .fileVersion = {2, 5, 1, 7},
    .productVersion = {2, 50, 0, 0},
    .fileFlags = VS_FF_PRERELEASE,
    .fileType = VFT_DRV,
    .fileSubtype = VFT2_DRV_PRINTER,
    .blocks = kBlocks,
};

constexpr q7res::StringEntry kEnglishStrings[] = {
    {300, u"Q-7700 TCP/IP Port"},
    {1, u"one"},
    {15, u"fifteen"},
    {16, u"sixteen"},
    {301, u"hidden by the Japanese bundle"},
    {307, u"English only"},
    {400, u"%s is %d"},
};
constexpr q7res::StringEntry kJapaneseStrings[] = {
    {300, u"ポート"},
    {346, u"\u3000\u3000\u3000ﾌｧｰﾑ： "},
    {349, u"プリンタ名： "},
    {500, u"a\U0001F600b"},
    {0xFFEF, u"last"},
};
constexpr q7res::StringTable kStrings[] = {{0x0409, kEnglishStrings}, {0x0411, kJapaneseStrings}};

constexpr BYTE kBitmap[] = {'B', 'M', 1, 2, 3, 4, 5};
constexpr BYTE kNeutralData[] = {10, 20};
constexpr BYTE kGermanData[] = {30, 40, 50};
constexpr q7res::RawResource kRaw[] = {
    {q7res::kTypeBitmap, 120, 0, kBitmap},
    {q7res::kTypeRcData, 7, 0x0407, kGermanData},
    {q7res::kTypeRcData, 7, 0, kNeutralData},
    {q7res::kTypeRcData, 8, 0x0409, {}},
};

}  // namespace

Q7_RESOURCES((q7res::ResourceScript{.version = kVersion, .strings = kStrings, .raw = kRaw}));

// Gives the module without resources something to link to.
Q7_EXPORT int ResourceModuleMarker() { return 7; }
