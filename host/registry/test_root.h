// For tests: a fresh host root in a temporary folder, made the current root
// for the test's lifetime (with the registry store reopened there) and
// removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "kernel/paths.h"
#include "registry/store.h"

namespace host::testing {

class TempRoot {
 public:
  TempRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "q7root-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    path_ = made ? made : pattern;
    registry::CloseStore();
    SetRootDirectory(path_);
  }
  ~TempRoot() {
    registry::CloseStore();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace host::testing
