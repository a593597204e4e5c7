// The port monitor's version resource. The printer interface driver shows its
// ProductVersion, read from the US-English block of this file.
#include "plat/resource_script.h"
#include "portmon/monitor_texts.h"

namespace {

constexpr q7res::VersionString kUsEnglish[] = {
    {u"CompanyName", u"VORTAN"},
    {u"FileDescription", u"Spooler Sub System DLL"},
    {u"FileVersion", portmon::kProductVersion},
    {u"InternalName", u"q7monnt.dll"},
    {u"LegalCopyright", u"Copyright (C) VORTAN"},
    {u"OriginalFilename", u"q7monnt.dll"},
    {u"ProductName", portmon::kMonitorName},
    {u"ProductVersion", portmon::kProductVersion},
};
constexpr q7res::VersionBlock kBlocks[] = {{u"040904B0", kUsEnglish}};
constexpr q7res::VersionResource kVersion{
    .fileVersion = {1, 1, 0, 3},
    .productVersion = {1, 1, 0, 3},
    .fileOS = VOS_NT_WINDOWS32,
    .fileType = VFT_DLL,
    .blocks = kBlocks,
};

}  // namespace

Q7_RESOURCES(q7res::ResourceScript{.version = kVersion});
