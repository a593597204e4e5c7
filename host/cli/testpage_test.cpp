// q7host testpage: the Information page's test buttons pressed through the
// printer's own properties, on a ZK model and on a plain one; the sheet that
// reaches the printer's port carries the ZK mode and quantity on ZK models.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "registry/test_root.h"
#include "testing/program_run.h"
#include "tests/support/q7host_process.h"

namespace {

using Outcome = host::testing::ProgramOutcome;

class TestPageCommand : public ::testing::Test {
 protected:
  Outcome Host(std::vector<std::string> args, const std::string& environment = "") {
    args.insert(args.begin(), {"--root", tmp_.path() + "/root"});
    return q7::testing::RunQ7Host(args, tmp_.path(), environment);
  }
  void Install(const std::string& name, const std::string& model) {
    const Outcome r = Host({"install", name, "--model", model, "--port", Port(name)});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  std::string Port(const std::string& name) const { return tmp_.path() + "/" + name + ".prn"; }
  std::string Sent(const std::string& name) const {
    std::ifstream in(Port(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  host::testing::TempRoot tmp_;  // a scratch folder: q7host runs in its own process
};

TEST_F(TestPageCommand, PressesThePrintTestsOfAZkModel) {
  ASSERT_NO_FATAL_FAILURE(Install("Zk", "Q-7700-8ZK"));
  Outcome r = Host({"testpage", "Zk"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "print test on 'Zk' (Q-7700-8ZK); the job went to port " + Port("Zk") + "\n");
  EXPECT_NE(Sent("Zk").find("\x1bTM1\x1bQ1\x1bZ"), std::string::npos);
  r = Host({"testpage", "Zk", "--apply"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Sent("Zk").find("\x1bTM2\x1bQ1\x1bZ"), std::string::npos);
}

TEST_F(TestPageCommand, APlainModelHasNoPrintAndApplyTest) {
  ASSERT_NO_FATAL_FAILURE(Install("Plain", "Q-7700-12"));
  Outcome r = Host({"testpage", "Plain"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Sent("Plain").find("TM1"), std::string::npos);
  r = Host({"testpage", "Plain", "--apply"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "q7host: the print-and-apply test is on the ZK models only\n");
  r = Host({"testpage", "Nobody"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "q7host: no printer named Nobody\n");
}

TEST_F(TestPageCommand, ASheetThePortDidNotTakeIsKeptAndSaidSo) {
  // Nobody listens at this address: the port monitor's connect fails.
  ASSERT_EQ(Host({"add-port", "IP_127.0.63.9", "--address", "127.0.63.9"}).status, 0);
  ASSERT_EQ(Host({"install", "Net", "--model", "Q-7700-8ZK", "--port", "IP_127.0.63.9"}).status, 0);
  const Outcome r = Host({"testpage", "Net"}, "Q7_CLOCK_SCALE=100");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("q7host: the test sheet did not reach the printer: printer 'Net' (port IP_127.0.63.9): "
                                "the printer at 127.0.63.9 is not listening [error 6]; "))
      << r.err;
  EXPECT_NE(r.err.find("it is kept as job"), std::string::npos) << r.err;
}

}  // namespace
