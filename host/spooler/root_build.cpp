// The root's build record and the relinking of a root that another build set
// up: driver links left pointing at the other build's libraries would load
// code built against another runtime (a sanitizer's, for one) into this
// process, which fails inside that runtime rather than with a message.
#include "spooler/root_build.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "spooler/driver_paths.h"
#include "spooler/errno_map.h"
#include "spooler/printer_store.h"

namespace host::spooler {
namespace {

namespace fs = std::filesystem;

std::string ReadRecord() {
  std::ifstream in(RootBuildRecordPath());
  std::string line;
  std::getline(in, line);
  return line;
}

// Written aside and renamed, so a reader sees the old record or the new one.
DWORD WriteRecord(const std::string& build) {
  const std::string path = RootBuildRecordPath();
  const std::string temp = path + ".q7tmp-" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::trunc);
    out << build << "\n";
    if (!out.flush()) {
      ::unlink(temp.c_str());
      return ERROR_WRITE_FAULT;
    }
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const DWORD rc = ErrorFromErrno(errno);
    ::unlink(temp.c_str());
    return rc;
  }
  return ERROR_SUCCESS;
}

// Links in `folder` that point outside this build's `built` folder and that
// the relinking did not replace: another build's extra libraries.
void DropForeignLinks(const std::string& folder, const std::string& built) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_symlink(ec)) continue;
    const fs::path target = fs::read_symlink(entry.path(), ec);
    if (ec || target.parent_path() == fs::path(built)) continue;
    fs::remove(entry.path(), ec);
  }
}

}  // namespace

std::string RootBuildRecordPath() { return RootDirectory() + "/build-of-root"; }

DWORD AdoptRootForThisBuild(std::string* recorded) {
  *recorded = ReadRecord();
  const std::string build = BuildDirectory();
  if (*recorded == build) return ERROR_SUCCESS;
  std::error_code ec;
  for (const ModelDriver& model : InstallableModels()) {
    const std::string folder = ToHostPath(ModelDriverFolder(model.model));
    if (!fs::is_directory(folder, ec)) continue;
    if (DWORD rc = LinkModelDrivers(model.model)) return rc;
    DropForeignLinks(folder, BuiltDriverFolder(model.model));
  }
  if (fs::is_directory(SystemDirectory(), ec)) {
    if (DWORD rc = LinkSystemLibraries()) return rc;
    DropForeignLinks(SystemDirectory(), BuiltSystemFolder());
  }
  return WriteRecord(build);
}

}  // namespace host::spooler
