// Host file names for platform paths. Platform file names compare without
// case; a host file system does not, so a path whose exact spelling does not
// exist is matched component by component against what is on disk.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The host path of a platform path, with each component that exists under
// another case spelled as on disk; components that exist nowhere are kept.
std::string HostFileName(std::u16string_view platformPath);
// The same for a path already on the host side.
std::string ResolveCase(const std::string& hostPath);

}  // namespace host
