// The dialog templates of the driver: the Paper, Operation and Information
// pages (the ZK builds have their own of each), the control dialog, the About
// box and the custom paper size dialog. Included once, by ui_resources.cpp.
#pragma once

#include "model/model_profile.h"
#include "plat/resource_script.h"
#include "plat/windows.h"
#include "ui/sheet_pages.h"

namespace ui_templates {

using namespace q7res;

// Positions and sizes in the control tables are dialog units, which scale with the dialog font.
// Changing this face, or a fontSize in kDialogs, therefore resizes every control that uses it.
inline constexpr std::u16string_view kPageFont = u"ＭＳ Ｐゴシック";
// A property-sheet page lives inside the sheet, hence WS_CHILD. Its template caption serves as the
// tab's title, and DS_CONTROL lets the keyboard move between the sheet's controls and the page's.
inline constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_3DLOOK | DS_CONTROL;
// The small dialogs are windows of their own. DS_CENTER places them, which is why their kDialogs
// entries give a size but no position.
inline constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;

// Paper page: paper, size, orientation, copies and the printer operation of the paper.
inline constexpr DialogControl kPaperZk[] = {
    Text(-1, u"用紙名", 7, 9, 40, 8),        DropList(2009, 50, 7, 120, 120),
    Text(-1, u"横", 7, 27, 20, 8),            Edit(3020, 30, 25, 40, 12, ES_NUMBER),
    Spin(2033, 70, 25, 10, 12, UDS_WRAP),     Text(-1, u"0.1mm単位", 85, 27, 40, 8),
    Text(-1, u"縦", 130, 27, 20, 8),          Edit(3017, 150, 25, 40, 12, ES_NUMBER),
    Spin(2034, 190, 25, 10, 12, UDS_WRAP),    Group(-1, u"印刷向き", 7, 45, 253, 50),
    Icon(2015, 112, 15, 58, 32, 32),          Radio(2002, u"縦", 60, 58, 40, 10, kGroup | kTabStop),
    Radio(2004, u"横", 60, 72, 40, 10),       Check(1016, u"180度", 120, 58, 50, 10),
    Text(-1, u"印刷部数", 7, 104, 40, 8),     Edit(1004, 50, 102, 40, 12, ES_NUMBER),
    Spin(1005, 90, 102, 10, 12),              Check(1013, u"共通プリンタ動作使用", 7, 122, 120, 10),
    Group(-1, u"プリンタ動作", 7, 136, 253, 100), Text(-1, u"印字濃度", 15, 152, 50, 8),
    DropList(3015, 70, 150, 80, 100),         Text(-1, u"印字速度", 15, 170, 50, 8),
    DropList(3016, 70, 168, 80, 100),         Text(-1, u"動作モード", 15, 188, 50, 8),
    DropList(3018, 70, 186, 80, 100),
};
// Differs from kPaperZk in more than layout. The list beside "動作モード" is 3026 here and 3018 there,
// and the cutter, start position, sensor, method and offset controls exist only here. Controls
// wrapped in Hidden are still part of the template and keep their ids, unlike those the ZK table
// leaves out. Radio 2004 has to stay directly after 2002, which opens their group.
inline constexpr DialogControl kPaper[] = {
    Text(-1, u"用紙名", 7, 9, 40, 8),        DropList(2009, 50, 7, 120, 120),
    Text(-1, u"横", 7, 27, 20, 8),            Edit(3020, 30, 25, 40, 12, ES_NUMBER),
    Spin(2033, 70, 25, 10, 12, UDS_WRAP),     Text(-1, u"0.1mm単位", 85, 27, 40, 8),
    Text(-1, u"縦", 130, 27, 20, 8),          Edit(3017, 150, 25, 40, 12, ES_NUMBER),
    Spin(2034, 190, 25, 10, 12, UDS_WRAP),    Hidden(Text(-1, u"ギャップ", 205, 27, 30, 8)),
    Hidden(Edit(3023, 205, 37, 30, 12, ES_NUMBER)), Hidden(Spin(2035, 235, 37, 10, 12, UDS_WRAP)),
    Group(-1, u"印刷向き", 7, 45, 253, 50),   Icon(2015, 112, 15, 58, 32, 32),
    Radio(2002, u"縦", 60, 58, 40, 10, kGroup | kTabStop), Radio(2004, u"横", 60, 72, 40, 10),
    Check(1016, u"180度", 120, 58, 50, 10),   Text(-1, u"印刷部数", 7, 104, 40, 8),
    Edit(1004, 50, 102, 40, 12, ES_NUMBER),   Spin(1005, 90, 102, 10, 12),
    Check(1013, u"共通プリンタ動作使用", 7, 122, 120, 10), Group(-1, u"プリンタ動作", 7, 136, 253, 128),
    Text(-1, u"印字濃度", 15, 152, 50, 8),    DropList(3015, 70, 150, 80, 100),
    Text(-1, u"印字速度", 15, 170, 50, 8),    DropList(3016, 70, 168, 80, 100),
    Text(-1, u"動作モード", 15, 188, 50, 8),  DropList(3026, 70, 186, 80, 100),
    Group(-1, u"ｶｯﾀ", 160, 150, 95, 50),      Text(3007, u"ｶｯﾄ枚数:", 165, 164, 40, 8),
    Edit(3004, 205, 162, 25, 12, ES_NUMBER),  Spin(3005, 230, 162, 10, 12),
    Check(3008, u"印刷終了ｶｯﾄ", 165, 182, 80, 10), Hidden(Text(3029, u"ﾗﾍﾞﾙｾﾝｻｰ", 15, 206, 50, 8)),
    Hidden(DropList(3024, 70, 204, 80, 100)), Text(3034, u"印字方式", 15, 224, 50, 8),
    DropList(3027, 70, 222, 80, 100),         Group(3031, u"開始位置(ﾄﾞｯﾄ）", 160, 204, 95, 40),
    Text(1042, u"横", 165, 216, 15, 8),       Edit(3036, 180, 214, 35, 12),
    Spin(3038, 215, 214, 10, 12),             Text(1047, u"縦", 165, 230, 15, 8),
    Edit(3037, 180, 228, 35, 12),             Spin(3039, 215, 228, 10, 12),
    Hidden(Text(3025, u"動作ｵﾌｾｯﾄ", 15, 244, 50, 8)), Hidden(Edit(3028, 70, 242, 30, 12, ES_NUMBER)),
    Hidden(Spin(3014, 100, 242, 10, 12)),     Hidden(Text(3035, u"ドット単位", 115, 244, 40, 8)),
};

// Operation page: graphics and the common printer operation.
inline constexpr DialogControl kOperationZk[] = {
    Group(-1, u"グラフィックス", 7, 7, 207, 60), Text(-1, u"解像度", 15, 21, 50, 8),
    DropList(2007, 70, 19, 100, 60),           Text(-1, u"印刷品質", 15, 39, 50, 8),
    DropList(2032, 70, 37, 100, 80),           Check(1045, u"圧縮しない", 15, 53, 80, 10),
    Group(-1, u"プリンタ動作", 7, 75, 207, 80), Text(-1, u"印字濃度", 15, 91, 50, 8),
    DropList(3015, 70, 89, 80, 100),           Text(-1, u"印字速度", 15, 109, 50, 8),
    DropList(3016, 70, 107, 80, 100),          Text(-1, u"動作モード", 15, 127, 50, 8),
    DropList(3018, 70, 125, 80, 100),
};
// The operation controls carry the same ids as in kPaper, which lets one set of functions
// (init_PrinterSetData, edit_PrinterSetData, notify_PrinterSetData) serve both pages. Only
// captions differ, such as 3033, 1044 and 1049 here against 3031, 1042 and 1047 there. Lists 2007
// and 2032 and check box 1045 are the ids DocOptionSheetProc works with. Edits 3036 and 3037 go
// without ES_NUMBER, which would keep a minus sign from being typed.
inline constexpr DialogControl kOperation[] = {
    Group(-1, u"グラフィックス", 7, 7, 245, 60), Text(-1, u"解像度", 15, 21, 50, 8),
    DropList(2007, 70, 19, 100, 60),           Text(-1, u"印刷品質", 15, 39, 50, 8),
    DropList(2032, 70, 37, 100, 80),           Check(1045, u"圧縮しない", 15, 53, 80, 10),
    Group(-1, u"プリンタ動作", 7, 75, 245, 128), Text(-1, u"印字濃度", 15, 91, 50, 8),
    DropList(3015, 70, 89, 80, 100),           Text(-1, u"印字速度", 15, 109, 50, 8),
    DropList(3016, 70, 107, 80, 100),          Text(-1, u"動作モード", 15, 127, 50, 8),
    DropList(3026, 70, 125, 80, 100),          Group(-1, u"ｶｯﾀ", 160, 89, 88, 50),
    Text(3007, u"ｶｯﾄ枚数:", 165, 103, 40, 8),  Edit(3004, 205, 101, 25, 12, ES_NUMBER),
    Spin(3005, 230, 101, 10, 12),              Check(3008, u"印刷終了ｶｯﾄ", 165, 121, 80, 10),
    Hidden(Text(3029, u"ﾗﾍﾞﾙｾﾝｻｰ", 15, 145, 50, 8)), Hidden(DropList(3024, 70, 143, 80, 100)),
    Text(3034, u"印字方式", 15, 163, 50, 8),   DropList(3027, 70, 161, 80, 100),
    Group(3033, u"開始位置(ﾄﾞｯﾄ）", 160, 143, 88, 40), Text(1044, u"横", 165, 155, 15, 8),
    Edit(3036, 180, 153, 35, 12),              Spin(3038, 215, 153, 10, 12),
    Text(1049, u"縦", 165, 169, 15, 8),        Edit(3037, 180, 167, 35, 12),
    Spin(3039, 215, 167, 10, 12),              Hidden(Text(3025, u"動作ｵﾌｾｯﾄ", 15, 185, 50, 8)),
    Hidden(Edit(3028, 70, 183, 30, 12, ES_NUMBER)), Hidden(Spin(3014, 100, 183, 10, 12)),
    Hidden(Text(3035, u"ドット単位", 115, 185, 40, 8)),
};

// Information page: model, versions, the printer's firmware data and the tests.
inline constexpr DialogControl kInformationZk[] = {
    OwnerDrawn(1050, 85, 7, 100, 30),         Text(1041, {}, 7, 42, 257, 8, SS_CENTER),
    Text(1001, u"Version", 7, 54, 257, 8, SS_CENTER), Text(1000, {}, 7, 66, 257, 8, SS_CENTER),
    Text(1002, {}, 7, 78, 257, 8, SS_CENTER), Text(-1, {}, 7, 90, 257, 2, SS_ETCHEDHORZ),
    Group(1052, u"ファーム情報", 7, 98, 257, 60), Text(1035, u"Farm Version", 15, 110, 240, 8),
    Text(1037, u"OS Version", 15, 122, 240, 8), Text(1040, u"Resolution", 15, 134, 240, 8),
    Text(1046, u"Q-5500", 15, 146, 240, 8),    Button(1038, u"印刷ﾃｽﾄ", 7, 166, 80, 14),
    Button(1039, u"印刷張付けﾃｽﾄ", 95, 166, 80, 14), Button(1020, u"情報取得", 184, 166, 80, 14),
};
// Unlike the ZK table this one has no button 1039, and 1038 bears another label, so code for 1039
// must not count on finding it. Control 1050 is owner-drawn: its area stays empty unless the
// page's procedure answers WM_DRAWITEM. Texts 1000, 1002 and 1041 start out blank.
inline constexpr DialogControl kInformation[] = {
    OwnerDrawn(1050, 85, 7, 100, 30),         Text(1041, {}, 7, 42, 257, 8, SS_CENTER),
    Text(1001, u"Version", 7, 54, 257, 8, SS_CENTER), Text(1000, {}, 7, 66, 257, 8, SS_CENTER),
    Text(1002, {}, 7, 78, 257, 8, SS_CENTER), Text(-1, {}, 7, 90, 257, 2, SS_ETCHEDHORZ),
    Group(1052, u"ファーム情報", 7, 98, 257, 60), Text(1035, u"Farm Version", 15, 110, 240, 8),
    Text(1037, u"OS Version", 15, 122, 240, 8), Text(1040, u"Resolution", 15, 134, 240, 8),
    Text(1046, u"Q-5500", 15, 146, 240, 8),    Button(1038, u"印刷テスト", 7, 166, 80, 14),
    Button(1020, u"情報取得", 184, 166, 80, 14),
};

// The order matters for the keyboard: the mnemonic in "&Send Form" belongs to a static text, so
// Alt+S moves on to the next control that takes the focus, the list 1029. Enter presses the
// default button IDOK and Esc arrives as IDCANCEL.
inline constexpr DialogControl kControlDialog[] = {
    Group(-1, u"Control Parameter", 7, 7, 247, 130), Text(1032, u"&Send Form", 15, 25, 60, 8),
    DropList(1029, 80, 23, 150, 80),           Button(IDOK, u"OK", 140, 146, 50, 14, BS_DEFPUSHBUTTON),
    Button(IDCANCEL, u"Cancel", 200, 146, 50, 14),
};
// Picture 122 has to be filed in kPictures for the icon to load. Ids 1000 and 1001 are also those
// of the version lines on the Information pages. There is no Cancel button, but Esc still reaches
// the dialog procedure as IDCANCEL.
inline constexpr DialogControl kAbout[] = {
    Icon(-1, 122, 7, 7, 32, 32),              Text(2031, u"VORTAN Q-7700", 40, 10, 144, 8, SS_CENTER),
    Text(1001, u"Version", 40, 22, 144, 8, SS_CENTER), Text(1000, {}, 40, 34, 144, 8, SS_CENTER),
    Text(-1, {}, 40, 46, 144, 8, SS_CENTER),  Button(IDOK, u"OK", 70, 78, 50, 14, BS_DEFPUSHBUTTON),
};
// Sizes are entered in tenths of a millimetre, so 1000 means 100.0 mm. Each mnemonic text stands
// directly before its edit, which makes Alt+W lead to 1031 and Alt+H to 1034. Control ids are
// unique only within a dialog: 1033, 1034 and 1036 here have nothing to do with equal numbers
// elsewhere.
inline constexpr DialogControl kCustomPaper[] = {
    Text(-1, u"&Width:", 15, 20, 40, 8),      Edit(1031, 60, 18, 50, 12, ES_NUMBER),
    Spin(1033, 110, 18, 10, 12),              Text(-1, u"0.1mm", 125, 20, 30, 8),
    Text(-1, u"&Height:", 15, 40, 40, 8),     Edit(1034, 60, 38, 50, 12, ES_NUMBER),
    Spin(1036, 110, 38, 10, 12),              Text(-1, u"0.1mm", 125, 40, 30, 8),
    Button(IDOK, u"OK", 110, 188, 50, 14, BS_DEFPUSHBUTTON), Button(IDCANCEL, u"Cancel", 170, 188, 50, 14),
};

// kZkOption picks one table of each pair at compile time, so a build files either the ZK pages or
// the plain ones under the same template ids. One arm of each choice is spelled as a span because
// the two arrays have different lengths and need a common type. The Operation page also changes
// its size with the option, to fit its groups: 7 + 207 + 7 = 221 wide for ZK, 7 + 245 + 7 = 259
// otherwise.
inline constexpr DialogTemplate kDialogs[] = {
    {.id = kPaperPageTemplate, .caption = u"用紙", .style = kPageStyle, .cx = 267, .cy = 271, .fontSize = 9,
     .font = kPageFont, .controls = kZkOption ? std::span<const DialogControl>(kPaperZk) : kPaper},
    {.id = kOperationPageTemplate, .caption = u"動作", .style = kPageStyle, .cx = kZkOption ? 221 : 259,
     .cy = kZkOption ? 171 : 209, .fontSize = 9, .font = kPageFont,
     .controls = kZkOption ? std::span<const DialogControl>(kOperationZk) : kOperation},
    {.id = kInformationPageTemplate, .caption = u"情報", .style = kPageStyle, .cx = 271, .cy = 193, .fontSize = 10,
     .font = kPageFont, .controls = kZkOption ? std::span<const DialogControl>(kInformationZk) : kInformation},
    {.id = 101, .caption = u"Control Dialog", .style = kDialogStyle, .cx = 261, .cy = 169, .fontSize = 9,
     .font = kPageFont, .controls = kControlDialog},
    {.id = 100, .caption = u"About...", .style = kDialogStyle, .cx = 191, .cy = 99, .fontSize = 9,
     .font = kPageFont, .controls = kAbout},
    {.id = 115, .caption = u"Custom Paper Size", .style = kDialogStyle, .cx = 231, .cy = 209, .fontSize = 9,
     .font = kPageFont, .controls = kCustomPaper},
};

// Pictures: the preview icons of the Paper page, the About icon and the
// Information page's bitmap. The host shows no pictures; what is filed is a
// valid header the loader finds.
inline constexpr BYTE kIconGroup[] = {0, 0, 1, 0, 0, 0};
inline constexpr BYTE kBitmap[] = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0};
// Ids must match the pictures the templates ask for: 112 is the icon of both Paper tables and 122
// that of kAbout. The five icon entries share the same bytes and differ only by id, so a test can
// tell that a picture was found but not which one it was.
inline constexpr RawResource kPictures[] = {
    {kTypeGroupIcon, 112, 0, kIconGroup}, {kTypeGroupIcon, 114, 0, kIconGroup},
    {kTypeGroupIcon, 122, 0, kIconGroup}, {kTypeGroupIcon, 123, 0, kIconGroup},
    {kTypeGroupIcon, 124, 0, kIconGroup}, {kTypeBitmap, 120, 0, kBitmap},
};

}  // namespace ui_templates
