// A host root for a fuzz target: made once per process in shared memory (so
// the registry store's syncs cost nothing), made current, and removed when the
// process ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "kernel/paths.h"
#include "registry/store.h"

namespace q7fuzz {

class FuzzRootDir {
 public:
  FuzzRootDir() {
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    std::string pattern = (base / "q7fuzz-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    path_ = made ? made : pattern;
    host::registry::CloseStore();
    host::SetRootDirectory(path_);
  }
  ~FuzzRootDir() {
    host::registry::CloseStore();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  FuzzRootDir(const FuzzRootDir&) = delete;
  FuzzRootDir& operator=(const FuzzRootDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The process's root, made at the first call.
inline const std::string& FuzzRoot() {
  static FuzzRootDir root;
  return root.path();
}

}  // namespace q7fuzz
