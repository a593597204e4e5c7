// The language monitor's version resource. Its string block is the Japanese
// one, under which the printer interface driver reads the ProductVersion.
#include "langmon/version_info.h"
#include "plat/resource_script.h"

namespace {

constexpr q7res::VersionString kJapanese[] = {
    {u"CompanyName", u"VORTAN"},
    {u"FileDescription", u"Q-7700 Status Language Monitor"},
    {u"FileVersion", kProductVersion},
    {u"InternalName", u"TWZRN"},
    {u"LegalCopyright", u"Copyright (C) VORTAN"},
    {u"OriginalFilename", u"TWZRN.dll"},
    {u"ProductName", u"Q-7700 Status Language Monitor"},
    {u"ProductVersion", kProductVersion},
};
constexpr q7res::VersionBlock kBlocks[] = {{kVersionStringBlock, kJapanese}};
constexpr q7res::VersionResource kVersion{
    .fileVersion = {1, 2, 0, 0},
    .productVersion = {1, 2, 0, 0},
    .fileOS = VOS_NT_WINDOWS32,
    .fileType = VFT_DLL,
    .blocks = kBlocks,
};

}  // namespace

Q7_RESOURCES(q7res::ResourceScript{.version = kVersion});
