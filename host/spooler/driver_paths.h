// Where drivers live: the platform's driver directory mapped under the host
// root, one folder per model, and the built shared libraries behind the
// platform's DLL names.
//
//   platform  C:\WINDOWS\system32\spool\drivers\w32x86\3\<model>\Q7XPD12.DLL
//   host      <root>/windows/system32/spool/drivers/w32x86/3/<model>/Q7XPD12.so
//             (a symbolic link to <build>/drivers/<model>/Q7XPD12.so)
#pragma once

#include <string>
#include <string_view>

namespace host::spooler {

// "C:\WINDOWS\system32\spool\drivers\w32x86" (no trailing backslash).
inline constexpr std::u16string_view kPlatformDriverDirectory = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86";

// Platform folder of a model's driver files: "<driver dir>\3\<model>".
std::u16string ModelDriverFolder(std::u16string_view modelName);
// Platform path of one driver file of a model: "<driver dir>\3\<model>\<FILE>.DLL"
// for a base name "FILE" (a name that has an extension keeps it).
std::u16string ModelDriverFile(std::u16string_view modelName, std::u16string_view fileName);

// The host file that stands behind a platform path of a shared library:
// host::ToHostPath with a ".DLL" extension (any case) turned into ".so"; other
// paths map through ToHostPath unchanged.
std::string ModuleFileForPlatformPath(std::u16string_view platformPath);

// The build folder whose drivers/ and system/ hold the built deliverables:
// $Q7_BUILD_DIR, else the parent of the running executable's folder when it
// has a drivers/ or system/ folder, else the folder the host was built in.
std::string BuildDirectory();
// <build>/drivers/<model>   and   <build>/system
std::string BuiltDriverFolder(std::u16string_view modelName);
std::string BuiltSystemFolder();

}  // namespace host::spooler
