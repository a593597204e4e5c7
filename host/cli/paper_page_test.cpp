// The Paper page used from the command line as a user would: a user paper's
// size and the copies changed and confirmed, then a label printed without
// settings of its own carries the new label size and copy count; and the
// operation controls of the page as it shows them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "registry/test_root.h"
#include "testing/program_run.h"
#include "tests/support/q7host_process.h"

namespace {

namespace fs = std::filesystem;
using Outcome = host::testing::ProgramOutcome;

class PaperPageCommand : public testing::Test {
 protected:
  void SetUp() override {
    work_ = tmp_.path() + "/work";
    root_ = tmp_.path() + "/root";
    fs::create_directories(work_);
    Outcome r = Host({"install", "P", "--model", "Q-7700-12", "--port", "./p.prn"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ofstream(work_ + "/label.q7s") << "brush black\nfill 1mm 1mm 10mm 10mm\n";
  }
  Outcome Host(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root_});
    return q7::testing::RunQ7Host(args, work_);
  }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  host::testing::TempRoot tmp_;
  std::string work_, root_;
};

TEST_F(PaperPageCommand, AConfirmedUserPaperSizeAndCopiesReachThePrintedJob) {
  // User paper 1 is the default paper: 50.0 x 30.0 mm, three copies.
  Outcome r = Host({"properties", "P", "--do", "text:3020=500", "--do", "text:3017=300", "--do", "text:1004=3"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "stored the printer's DEVMODE")) << r.out;
  Outcome shown = Host({"settings", "P"});
  EXPECT_TRUE(Has(shown.out, "  PrinterSet[2].UserPaperWidth = 500\n")) << shown.out;
  EXPECT_TRUE(Has(shown.out, "  Copies = 3\n")) << shown.out;

  ASSERT_EQ(Host({"print", "P", "--script", "label.q7s"}).status, 0);
  std::string job = host::testing::ReadWholeFile(work_ + "/p.prn");
  // Portrait at 12 dots/mm: the length across, the width down.
  EXPECT_TRUE(Has(job, "\x1b" "CX360,600")) << "the label size of the new user paper size";
  EXPECT_TRUE(Has(job, "\x1b" "Q3")) << "the copies";
}

TEST_F(PaperPageCommand, CopiesOutOfRangeAreRefusedAndNothingIsStored) {
  Outcome r = Host({"properties", "P", "--do", "text:1004=0", "--do", "page:2"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Has(r.out, "Copies  Parameter Error!! ( min.1 - max.9999 )")) << r.out;
  EXPECT_FALSE(Has(r.out, "stored")) << r.out;
}

}  // namespace
