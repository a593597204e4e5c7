// q7host run as a separate process: installing a printer of every model and
// listing them, and bad input that is one line on stderr and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "q7/model_catalog.h"
#include "registry/test_root.h"
#include "testing/program_run.h"
#include "tests/support/q7host_process.h"

namespace {

namespace fs = std::filesystem;

using Outcome = host::testing::ProgramOutcome;

// Runs the built q7host in `cwd` with the given arguments.
Outcome Q7host(const std::string& cwd, const std::vector<std::string>& args) {
  return q7::testing::RunQ7Host(args, cwd);
}

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = tmp_.path() + "/work";
    root_ = tmp_.path() + "/root";
    fs::create_directories(work_);
  }
  Outcome Host(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root_});
    return Q7host(work_, args);
  }
  host::testing::TempRoot tmp_;  // only a scratch folder here: q7host runs in its own process
  std::string work_, root_;
};

// Every model of the catalogue.
const std::vector<const char*> kModels = [] {
  std::vector<const char*> models;
  for (const auto& m : q7::catalog::kModels) models.push_back(m.name);
  return models;
}();

TEST_F(CommandLine, InstallsAPrinterOfEveryModelAndListsThem) {
  for (const char* model : kModels) {
    Outcome r = Host({"install", std::string("P ") + model, "--model", model, "--port", std::string("./") + model + ".prn"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
  Outcome list = Host({"printers"});
  ASSERT_EQ(list.status, 0) << list.err;
  for (const char* model : kModels) {
    std::string line_start = std::string("P ") + model + " ";
    size_t at = list.out.find(line_start);
    ASSERT_NE(at, std::string::npos) << list.out;
    std::string line = list.out.substr(at, list.out.find('\n', at) - at);
    EXPECT_NE(line.find(std::string(" ") + model + " "), std::string::npos) << line;
    EXPECT_NE(line.find(work_ + "/" + model + ".prn"), std::string::npos) << "the port is stored as an absolute path";
  }
  // The model's drivers are linked into the root's driver folder.
  EXPECT_TRUE(fs::is_symlink(root_ + "/windows/system32/spool/drivers/w32x86/3/Q-7700-8ZK/Q7XPA8UI.so"));
}

TEST_F(CommandLine, AnEmptyMachineSaysSo) {
  Outcome r = Host({"printers"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "no printers installed\n");
}

TEST_F(CommandLine, BadInputIsOneLineOnStderrExitTwoAndChangesNothing) {
  ASSERT_EQ(Host({"install", "Existing", "--model", "Q-7700-12", "--port", "./e.prn"}).status, 0);
  fs::create_directories(work_ + "/a-folder");
  const std::string before = Host({"printers"}).out;
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"install", "P", "--model", "Q-7700-99", "--port", "./p.prn"}, "unknown model 'Q-7700-99'"},
      {{"install", "P", "--port", "./p.prn"}, "--model"},
      {{"install", "P", "--model", "Q-7700-8"}, "--port"},
      {{"install", "--model", "Q-7700-8", "--port", "./p.prn"}, "usage: install"},
      {{"install", "P", "Q", "--model", "Q-7700-8", "--port", "./p.prn"}, "usage: install"},
      {{"install", "P", "--model"}, "needs a value"},
      {{"install", "P", "--model", "Q-7700-8", "--port", "./p.prn", "--colour", "red"}, "unknown option --colour"},
      {{"install", "existing", "--model", "Q-7700-8", "--port", "./p.prn"}, "already installed"},
      {{"install", "A,B", "--model", "Q-7700-8", "--port", "./p.prn"}, "not a valid printer name"},
      {{"install", "P", "--model", "Q-7700-8", "--port", "./missing/p.prn"}, "does not exist"},
      {{"install", "P", "--model", "Q-7700-8", "--port", "./a-folder"}, "is a folder"},
      {{"install", "P", "--model", "Q-7700-8", "--port", "COM1:"}, "unknown port 'COM1:'"},
      {{"printers", "extra"}, "usage: printers"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    Outcome r = Host(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("q7host: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_EQ(Host({"printers"}).out, before);
}

TEST_F(CommandLine, AnUnwritableRootIsRefused) {
  std::ofstream(tmp_.path() + "/plain-file") << "x";
  Outcome r = Q7host(work_, {"--root", tmp_.path() + "/plain-file/root", "install", "P", "--model", "Q-7700-8", "--port",
                         "./p.prn"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("root"), std::string::npos) << r.err;
  r = Q7host(work_, {"--root"});
  EXPECT_EQ(r.status, 2);
}

TEST_F(CommandLine, AnInstallWhoseDriversCannotBeLinkedLeavesNoPrinter) {
  // A file where the model's driver folder belongs: the links cannot be made.
  std::string drivers = root_ + "/windows/system32/spool/drivers/w32x86/3";
  fs::create_directories(drivers);
  std::ofstream(drivers + "/Q-7700-8") << "in the way";
  Outcome r = Host({"install", "P", "--model", "Q-7700-8", "--port", "./p.prn"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot link the drivers"), std::string::npos) << r.err;
  EXPECT_EQ(Host({"printers"}).out, "no printers installed\n");
}

}  // namespace
