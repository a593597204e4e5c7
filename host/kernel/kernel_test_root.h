// Test fixture: a fresh host root per test, so tests running in parallel never
// meet in files or in the shared-object namespace; named objects are removed after.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kernel/paths.h"
#include "kernel/shared_segment.h"

class KernelRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/q7-kernel-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    host::SetRootDirectory(root_);
  }
  void TearDown() override {
    host::RemoveAllSharedObjects();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // Writes bytes to a host path below the root, making its folders.
  void WriteHostFile(const std::string& relative, const std::string& bytes) {
    std::filesystem::path p = root_ + "/" + relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string ReadHostFile(const std::string& relative) {
    std::ifstream in(root_ + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string root_;
};
