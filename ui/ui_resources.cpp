// The resources of the printer interface driver: its string table (item
// names, list texts and labels of the pages, in Japanese where the pages are),
// its dialog templates and pictures, laid out into the deliverable's resource
// table.
#include "plat/resource_script.h"
#include "plat/resources.h"
#include "ui/page_templates.h"
#include "ui/ui_strings.h"

namespace {

constexpr q7res::StringEntry kStrings[] = {
    {IDS_SURFACE_TO_PRINT, u"Surface To Print"},
    {IDS_MONO_TO_MONO, u"Mono -> Mono"},
    {IDS_GRAY_TO_MONO, u"Gray -> Mono"},
    {IDS_LANDSCAPE_ROTATE, u"Landscape Rotate"},
    {IDS_ROTATE_90, u"90"},
    {IDS_ROTATE_270, u"270"},
    {IDS_COLOR_TEXT, u"Color Text"},
    {IDS_COLOR_MODE, u"Color Mode"},
    {IDS_RGB, u"RGB"},
    {IDS_BGR, u"BGR"},
    {IDS_CONTROL_DIALOG, u"Control Dialog"},
    {IDS_PROPERTY_SHEET, u"PropertySheet"},
    {IDS_TREE_VIEW, u"TreeView"},
    {IDS_DIALOG, u"Dialog"},
    {IDS_DITHER_NONE, u"なし"},
    {IDS_DITHER_COARSE, u"粗く"},
    {IDS_DITHER_FINE, u"細かく"},
    {IDS_DITHER_LINE_ART, u"ﾗｲﾝ ｱｰﾄ"},
    {IDS_COPIES_ERROR, u"Copies  Parameter Error!! ( min.%d - max.%d )"},
    {IDS_CUSTOM_WIDTH_ERROR, u"Custom Paper Size Error!! ( Width : min.%d - max.%d )"},
    {IDS_CUSTOM_LENGTH_ERROR, u"Custom Paper Size Error!! ( Hight : min.%d - max.%d )"},
    {IDS_SEND_DRAW_AREA_ONLY, u"Send Draw Area Only"},
    {IDS_SEND_FORM_NO_COMP, u"No Comp PCL"},
    {IDS_SEND_FORM_TIFF, u"Tiff PCL(Standard)"},
    {IDS_SEND_FORM_ADAPTIVE, u"Adaptive PCL"},
    {IDS_SEND_FORM_VIEWER, u"Adaptive Viewer"},
    {IDS_LABEL_FIRMWARE, u"\u3000\u3000\u3000ﾌｧｰﾑ： "},
    {IDS_LABEL_OS, u"         OS： "},
    {IDS_LABEL_RESOLUTION, u"    分解能： "},
    {IDS_LABEL_PRINTER_NAME, u"プリンタ名： "},
    {IDS_SETTINGS_NOT_SAVED, u"プリンタの設定を保存できませんでした。"},
};
constexpr q7res::StringTable kStringTables[] = {{LANG_JAPANESE_JP, kStrings}};

}  // namespace

Q7_RESOURCES((q7res::ResourceScript{
    .strings = kStringTables, .raw = ui_templates::kPictures, .dialogs = ui_templates::kDialogs}));
