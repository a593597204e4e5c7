// The host's machine on disk: one root folder holds the registry store, the
// Windows and system directories, the driver directories and the spool files.
// The package sees platform paths ("C:\WINDOWS\..."); the host maps them here.
#pragma once

#include <string>
#include <string_view>

namespace host {

// The root folder: set by the command line's --root, else $Q7_ROOT, else ./q7root.
void SetRootDirectory(const std::string& dir);
std::string RootDirectory();

// Platform view of the machine: the drive and folders the package is told about.
inline constexpr std::u16string_view kPlatformWindowsDir = u"C:\\WINDOWS";
inline constexpr std::u16string_view kPlatformSystemDir = u"C:\\WINDOWS\\system32";

// Host folders under the root (created on first use).
std::string WindowsDirectory();  // <root>/windows
std::string SystemDirectory();   // <root>/windows/system32

// "C:\WINDOWS\x\y" (any case, either slash) -> "<root>/windows/x/y"; a path on
// any other drive, or a relative one, maps below <root>/c or the current folder.
std::string ToHostPath(std::u16string_view platformPath);
// The inverse for paths below the root; other paths are returned with '/' -> '\'.
std::u16string ToPlatformPath(std::string_view hostPath);

// Makes sure a folder exists (with its parents); false when it cannot be made.
bool EnsureDirectory(const std::string& dir);

}  // namespace host
