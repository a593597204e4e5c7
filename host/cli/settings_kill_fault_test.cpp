// q7host killed while it stores a printer's settings: started many times and
// killed at random points, the store must afterwards hold the old or the new
// settings whole (the DEVMODE and its "Private DevMode" tail from the same
// change), never a mixture and never a torn value that falls back to defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "registry/test_root.h"
#include "testing/killed_run.h"
#include "tests/support/q7host_process.h"
#include "testing/program_run.h"

namespace {

struct Shown {
  long copies = -1;      // the private part, stored with the DEVMODE
  std::string infoText;  // DefaultInfoText[0], stored in the tail
};

class KilledSettings : public testing::Test {
 protected:
  void SetUp() override {
    work_ = tmp_.path() + "/work";
    root_ = tmp_.path() + "/root";
    std::filesystem::create_directories(work_);
    auto r = Host({"install", "Label", "--model", "Q-7700-12ZK", "--port", "./label.prn"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  host::testing::ProgramOutcome Host(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root_});
    return q7::testing::RunQ7Host(args, work_);
  }
  std::vector<std::string> Change(int generation) const {
    return {"--root", root_, "settings", "Label", "--set", "Copies=" + std::to_string(generation),
            "--set", "DefaultInfoText[0]=gen" + std::to_string(generation)};
  }
  // The settings as the model's own code reads them back.
  Shown Read() {
    auto r = Host({"settings", "Label"});
    EXPECT_EQ(r.status, 0) << r.err;
    Shown s;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("  Copies = ", 0) == 0) s.copies = std::stol(line.substr(11));
      if (line.rfind("  DefaultInfoText[0] = ", 0) == 0) s.infoText = line.substr(23);
    }
    return s;
  }

  host::testing::TempRoot tmp_;
  std::string work_, root_;
};

TEST_F(KilledSettings, TheStoreHoldsTheOldOrTheNewSettingsWhole) {
  int status = 0;
  const auto whole = host::testing::TimeProgram(q7::testing::kQ7HostPath, Change(2), &status);
  ASSERT_EQ(status, 0);
  int current = 2;
  std::mt19937 random(20240611);
  // The store is written at the end of the command: most kills fall there.
  std::uniform_int_distribution<long> at(long(whole.count() * 5 / 10), long(whole.count() * 11 / 10));
  int killed = 0;
  for (int round = 0; round < 60; ++round) {
    const int next = current + 1;
    killed += host::testing::KillProgramAfter(q7::testing::kQ7HostPath, Change(next), std::chrono::microseconds(at(random)));
    const Shown s = Read();
    const bool old = s.copies == current && s.infoText == "gen" + std::to_string(current);
    const bool changed = s.copies == next && s.infoText == "gen" + std::to_string(next);
    ASSERT_TRUE(old || changed) << "round " << round << ": Copies " << s.copies << " with text '" << s.infoText
                                << "' after generation " << current;
    current = int(s.copies);
  }
  RecordProperty("killed", killed);
}

}  // namespace
