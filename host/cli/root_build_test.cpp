// A root set up by one build and used by another: q7host points the root's
// driver and system links at its own build's deliverables on start, so a
// label prints, or says in one line why it cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "registry/test_root.h"
#include "testing/program_run.h"
#include "tests/support/q7host_process.h"

namespace {

namespace fs = std::filesystem;

class RootOfAnotherBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tmp_.path() + "/root";
    other_ = tmp_.path() + "/other-build";
    // The other build's deliverables: libraries this process cannot load.
    for (const std::string& dir : {other_ + "/drivers/Q-7700-12", other_ + "/system"}) fs::create_directories(dir);
    for (const char* file : {"/drivers/Q-7700-12/Q7XPD12.so", "/drivers/Q-7700-12/Q7Extra.so", "/system/q7monnt.so",
                             "/system/TWZRN.so"})
      std::ofstream(other_ + file) << "not a library of this build";
    // Installing tells the printer's interface driver: that one must load.
    const char* build = std::getenv("Q7_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    fs::copy_file(std::string(build) + "/drivers/Q-7700-12/Q7XPD12UI.so", other_ + "/drivers/Q-7700-12/Q7XPD12UI.so");
    const auto r = Host({"install", "Label", "--model", "Q-7700-12", "--port", "./label.prn"}, "Q7_BUILD_DIR=" + other_);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(fs::read_symlink(Drivers() + "/Q7XPD12.so"), fs::path(other_ + "/drivers/Q-7700-12/Q7XPD12.so"));
    std::ofstream(tmp_.path() + "/label.q7s") << "brush black\nfill 1mm 1mm 10mm 10mm\n";
  }
  host::testing::ProgramOutcome Host(std::vector<std::string> args, const std::string& environment = "") {
    args.insert(args.begin(), {"--root", root_});
    return q7::testing::RunQ7Host(args, tmp_.path(), environment);
  }
  std::string Drivers() const { return root_ + "/windows/system32/spool/drivers/w32x86/3/Q-7700-12"; }
  std::string Record() const { return host::testing::ReadWholeFile(root_ + "/build-of-root"); }

  host::testing::TempRoot tmp_;
  std::string root_, other_;
};

TEST_F(RootOfAnotherBuild, IsTakenOverAndPrints) {
  EXPECT_EQ(Record(), other_ + "\n");
  const auto printed = Host({"print", "Label", "--script", "label.q7s"});
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_GT(fs::file_size(tmp_.path() + "/label.prn"), 0u);
  // Every link now leads into this build; the other build's extra library is gone.
  const std::string build = Record().substr(0, Record().size() - 1);
  EXPECT_NE(build, other_);
  for (const std::string& folder : {Drivers(), root_ + "/windows/system32"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_symlink()) continue;
      EXPECT_EQ(fs::read_symlink(entry.path()).string().rfind(build + "/", 0), 0u) << entry.path();
    }
  }
  EXPECT_FALSE(fs::is_symlink(Drivers() + "/Q7Extra.so"));
  // Back to the other build: it takes the root over again.
  EXPECT_EQ(Host({"printers"}, "Q7_BUILD_DIR=" + other_).status, 0);
  EXPECT_EQ(Record(), other_ + "\n");
}

TEST_F(RootOfAnotherBuild, ThatCannotBeRelinkedIsRefusedInOneLine) {
  // A folder where a driver's link must go: the link cannot be replaced.
  fs::remove(Drivers() + "/Q7XPD12.so");
  fs::create_directories(Drivers() + "/Q7XPD12.so/in-the-way");
  const auto r = Host({"print", "Label", "--script", "label.q7s"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("q7host: the root " + root_ + " was set up by the build in " + other_ +
                            " and its driver links cannot be pointed at this build's (error ",
                        0),
            0u)
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  EXPECT_EQ(Record(), other_ + "\n");
}

}  // namespace
