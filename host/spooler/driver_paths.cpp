// The driver directory under the host root, one folder per model, and the
// way from a platform DLL path to the built shared library behind it.
#include "spooler/driver_paths.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "kernel/paths.h"
#include "kernel/text.h"

namespace host::spooler {
namespace {

namespace fs = std::filesystem;

// Builds platform paths for driver files, maps them to shared libraries on the host, and finds the
// build folder those libraries come from. ModelDriverFile extends ModelDriverFolder, while the two
// Built functions hang their folders below whatever BuildDirectory picks. Nothing is cached, so a
// changed environment variable takes effect on the next call.
bool HasExtension(std::u16string_view name) {
  size_t dot = name.rfind(u'.');
  size_t slash = name.find_last_of(u"\\/");
  // A dot inside a folder name does not count: "a.b\file" has no extension.
  return dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash);
}

std::string ExecutableDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

bool LooksLikeBuild(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "drivers", ec) || fs::is_directory(dir / "system", ec);
}

}  // namespace

std::u16string ModelDriverFolder(std::u16string_view modelName) {
  return std::u16string(kPlatformDriverDirectory) + u"\\3\\" + std::u16string(modelName);
}

std::u16string ModelDriverFile(std::u16string_view modelName, std::u16string_view fileName) {
  std::u16string path = ModelDriverFolder(modelName) + u"\\" + std::u16string(fileName);
  // "Q7XPD12" becomes "Q7XPD12.DLL"; a name with its own extension is kept.
  if (!HasExtension(fileName)) path += u".DLL";
  return path;
}

std::string ModuleFileForPlatformPath(std::u16string_view platformPath) {
  std::string host = ToHostPath(platformPath);
  // Shorter paths would make size() - 4 wrap around.
  if (host.size() >= 4) {
    std::string ext = host.substr(host.size() - 4);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".dll") host = host.substr(0, host.size() - 4) + ".so";
  }
  return host;
}

std::string BuildDirectory() {
  // An empty variable counts as unset.
  if (const char* env = std::getenv("Q7_BUILD_DIR"); env && *env) return env;
  std::string exeDir = ExecutableDirectory();
  if (!exeDir.empty()) {
    // A program in <build>/bin yields <build>, if that holds drivers or system; otherwise its own
    // folder is tried.
    fs::path parent = fs::path(exeDir).parent_path();
    if (LooksLikeBuild(parent)) return parent.string();
    if (LooksLikeBuild(exeDir)) return exeDir;
  }
#ifdef Q7_DEFAULT_DRIVER_DIR
  return fs::path(Q7_DEFAULT_DRIVER_DIR).parent_path().string();
#else
  return exeDir;
#endif
}

std::string BuiltDriverFolder(std::u16string_view modelName) {
  return BuildDirectory() + "/drivers/" + Utf16ToUtf8(modelName);
}

std::string BuiltSystemFolder() { return BuildDirectory() + "/system"; }

}  // namespace host::spooler
