// A stand-in for the language monitor's newer file (TWZRNW2.dll) for the
// Information page's tests: only its Japanese version block, with a version
// of its own so the page shows which file it read.
#include "plat/resource_script.h"

namespace {

constexpr q7res::VersionString kJapanese[] = {{u"ProductVersion", u"2.0.0.7"}};
constexpr q7res::VersionBlock kBlocks[] = {{u"041104B0", kJapanese}};
constexpr q7res::VersionResource kVersion{
    .fileVersion = {2, 0, 0, 7},
    .productVersion = {2, 0, 0, 7},
    .fileOS = VOS_NT_WINDOWS32,
    .fileType = VFT_DLL,
    .blocks = kBlocks,
};

}  // namespace

Q7_RESOURCES(q7res::ResourceScript{.version = kVersion});
