// The port monitor's resources: its version (the printer interface driver
// shows its ProductVersion, read from the US-English block of this file), its
// English string table and the templates of its two dialogs.
#include "plat/resource_script.h"
#include "plat/resources.h"
#include "plat/windows.h"
#include "portmon/monitor_texts.h"

namespace {

using namespace portmon;

constexpr q7res::VersionString kUsEnglish[] = {
    {u"CompanyName", u"VORTAN"},
    {u"FileDescription", u"Spooler Sub System DLL"},
    {u"FileVersion", kProductVersion},
    {u"InternalName", u"q7monnt.dll"},
    {u"LegalCopyright", u"Copyright (C) VORTAN"},
    {u"OriginalFilename", u"q7monnt.dll"},
    {u"ProductName", kMonitorName},
    {u"ProductVersion", kProductVersion},
};
constexpr q7res::VersionBlock kBlocks[] = {{u"040904B0", kUsEnglish}};
constexpr q7res::VersionResource kVersion{
    .fileVersion = {1, 1, 0, 3},
    .productVersion = {1, 1, 0, 3},
    .fileOS = VOS_NT_WINDOWS32,
    .fileType = VFT_DLL,
    .blocks = kBlocks,
};

constexpr q7res::StringEntry kStrings[] = {
    {IDS_PORT_TYPE, kPortTypeName},
    {IDS_INVALID_PORT_NAME, u"'%s' is an invalid port name."},
    {IDS_PORT_EXISTS, u"Port %s already exists."},
    {IDS_MONITOR_NAME, kMonitorName},
};
constexpr q7res::StringTable kStringTables[] = {{LANG_ENGLISH_US, kStrings}};

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

constexpr q7res::DialogControl kPortNameControls[] = {
    q7res::Text(-1, u"&Port name:", 14, 10, 76, 8),
    q7res::Edit(IDC_PORT_NAME, 14, 23, 134, 12, ES_AUTOHSCROLL),
    q7res::Button(IDOK, u"OK", 168, 6, 40, 14, BS_DEFPUSHBUTTON),
    q7res::Button(IDCANCEL, u"Cancel", 168, 23, 40, 14),
    q7res::Text(-1, u"&IP address:", 14, 47, 76, 8),
    q7res::Edit(IDC_PORT_ADDRESS, 14, 60, 134, 12, ES_AUTOHSCROLL),
};
constexpr q7res::DialogControl kConfigureLptControls[] = {
    q7res::Group(-1, u"Timeout (seconds)", 6, 7, 123, 32),
    q7res::Text(-1, u"&Transmission Retry:", 15, 22, 72, 8),
    q7res::Edit(IDC_TRANSMISSION_RETRY, 89, 20, 32, 12, ES_AUTOHSCROLL),
    q7res::Button(IDOK, u"OK", 147, 6, 40, 14, BS_DEFPUSHBUTTON),
    q7res::Button(IDCANCEL, u"Cancel", 147, 23, 40, 14),
    q7res::Button(IDC_LPT_HELP, u"&Help", 147, 40, 40, 14),
};
constexpr q7res::DialogTemplate kDialogs[] = {
    {.id = IDD_PORTNAME, .language = LANG_ENGLISH_US, .caption = u"Port Name", .style = kDialogStyle, .x = 12,
     .y = 18, .cx = 215, .cy = 98, .fontSize = 8, .font = u"ＭＳ Ｐゴシック", .controls = kPortNameControls},
    {.id = IDD_CONFIGURE_LPT, .language = LANG_ENGLISH_US, .caption = u"Configure LPT Port", .style = kDialogStyle,
     .x = 10, .y = 25, .cx = 193, .cy = 59, .fontSize = 8, .font = u"MS Shell Dlg",
     .controls = kConfigureLptControls},
};

}  // namespace

Q7_RESOURCES((q7res::ResourceScript{.version = kVersion, .strings = kStringTables, .dialogs = kDialogs}));
