// A module for the window tests: one dialog with a control of every kind the
// drivers' templates use, a second one as a property-sheet page, a bitmap
// and an icon.
#include "plat/resource_script.h"

namespace {

using namespace q7res;

constexpr DialogControl kControls[] = {
    Text(-1, u"名前", 5, 5, 40, 8),
    Edit(10, 50, 5, 60, 12),
    Spin(11, 110, 5, 10, 12),
    DropList(20, 5, 20, 80, 60),
    ListBox(21, 90, 20, 80, 40),
    Check(30, u"チェック", 5, 70, 60, 10),
    Radio(31, u"縦", 5, 85, 30, 10, kGroup),
    Radio(32, u"横", 40, 85, 30, 10),
    Group(33, u"グループ", 0, 60, 120, 40),
    OwnerDrawn(34, 130, 60, 20, 20),
    Icon(35, 7, 160, 60, 20, 20),
    Hidden(Edit(36, 5, 100, 40, 12)),
    Button(1, u"OK", 5, 120, 50, 14, 0x1),
    Button(2, u"Cancel", 60, 120, 50, 14),
};
constexpr DialogControl kPageControls[] = {
    Edit(40, 5, 5, 60, 12),
};
constexpr DialogTemplate kDialogs[] = {
    {.id = 200, .caption = u"Test Dialog", .style = 0x80C80080 /* popup, caption, sysmenu, modal frame */,
     .cx = 200, .cy = 140, .fontSize = 9, .font = u"ＭＳ Ｐゴシック", .controls = kControls},
    {.id = 201, .caption = u"ページ", .cx = 100, .cy = 50, .fontSize = 9, .font = u"ＭＳ Ｐゴシック",
     .controls = kPageControls},
};

constexpr BYTE kBitmap[] = {'B', 'M', 0, 0};
constexpr BYTE kIcon[] = {0, 0, 1, 0, 1, 0};
constexpr RawResource kRaw[] = {
    {kTypeBitmap, 5, 0, kBitmap},
    {kTypeGroupIcon, 7, 0, kIcon},
};

}  // namespace

Q7_RESOURCES((ResourceScript{.raw = kRaw, .dialogs = kDialogs}));

Q7_EXPORT int DialogModuleMarker() { return 1; }
