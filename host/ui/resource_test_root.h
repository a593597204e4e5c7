// Test fixture for resources: a fresh host root whose system directory holds
// copies of the built monitors and of the resource test modules.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/kernel_test_root.h"
#include "kernel/paths.h"

#ifndef Q7_UI_TEST_MODULES
#define Q7_UI_TEST_MODULES ""
#endif
#ifndef Q7_UI_BUILD_DIR
#define Q7_UI_BUILD_DIR ""
#endif

class ResourceRoot : public KernelRoot {
 protected:
  static std::string BuildDir() {
    const char* env = std::getenv("Q7_BUILD_DIR");
    return env && *env ? env : Q7_UI_BUILD_DIR;
  }
  static std::string TestModule(const std::string& file) { return std::string(Q7_UI_TEST_MODULES) + "/" + file; }
  static std::string Monitor(const std::string& file) { return BuildDir() + "/system/" + file; }

  // Copies a built file into the root's system directory under the given name.
  void InstallSystemFile(const std::string& from, const std::string& name) {
    ASSERT_TRUE(std::filesystem::exists(from)) << from << " is not built";
    std::filesystem::path to = std::filesystem::path(host::SystemDirectory()) / name;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  }
  std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteSystemFile(const std::string& name, const std::string& bytes) {
    std::ofstream(std::filesystem::path(host::SystemDirectory()) / name, std::ios::binary) << bytes;
  }
};
