// q7host install, settings and capabilities run as separate processes: a
// freshly installed printer shows the model defaults its driver stored, and
// its capabilities read as the driver answers them, on a ZK and a plain model.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "registry/test_root.h"
#include "testing/program_run.h"
#include "tests/support/q7host_process.h"

namespace {

namespace fs = std::filesystem;

using Outcome = host::testing::ProgramOutcome;

// Installs one printer into a fresh temporary root for each test and model, then checks what later
// q7host runs print about it. The kModels rows supply the values that differ between the models,
// and SetUp does the install before a test body starts. Most checks look for exact fragments of
// the output, so spacing and line ends count.
struct Model {
  const char* name;
  const char* extra;       // dmDriverExtra
  const char* maxExtent;   // width x length
  const char* dpi;
};
const Model kModels[] = {{"Q-7700-12ZK", "2700", "1120 x 4000", "305 x 305 dpi"},
                         {"Q-7700-8", "2652", "1120 x 5000", "203 x 203 dpi"}};

// gtest finds this overload by argument lookup and shows the model's name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const Model& m, std::ostream* os) { *os << m.name; }

class InstalledPrinter : public testing::TestWithParam<Model> {
 protected:
  void SetUp() override {
    work_ = tmp_.path() + "/work";
    root_ = tmp_.path() + "/root";
    fs::create_directories(work_);
    Outcome r = Host({"install", "Label", "--model", GetParam().name, "--port", "./label.prn"});
    // A fatal failure here makes gtest skip the test body, so nothing runs against a printer that
    // was not installed.
    ASSERT_EQ(r.status, 0) << r.err;
  }
  Outcome Host(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root_});
    return q7::testing::RunQ7Host(args, work_);
  }
  static bool Has(const std::string& out, const std::string& line) { return out.find(line) != std::string::npos; }

  host::testing::TempRoot tmp_;
  std::string work_, root_;
};

TEST_P(InstalledPrinter, SettingsShowTheDefaultsTheDriverStored) {
  Outcome r = Host({"settings", "Label"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The closing line end pins the whole value: 2700 would otherwise also match 27000. The
  // dmPaperSize text stops at the bracket, which leaves the form's name unchecked.
  for (const std::string& line :
       {"  dmDriverExtra = " + std::string(GetParam().extra) + "\n", std::string("  dmPaperSize = 257 ("),
        std::string("  SendForm = 0\n"), std::string("  PropSheetMode = 0\n"),
        std::string("  DefaultInfoText[0] = Q-5500\n"), std::string("  Signature = 0x28116119\n")})
    EXPECT_TRUE(Has(r.out, line)) << line << r.out;
}

TEST_P(InstalledPrinter, CapabilitiesReadAsTheDriverAnswers) {
  Outcome r = Host({"capabilities", "Label"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Some entries run across a line end to pin the order: 257 has to be the first paper listed and
  // 256 the last before DC_PAPERSIZE starts.
  const std::string lines[] = {
      "DC_PAPERS (2): 11\n  257 ユーザー定義1\n",
      "  256 User Define\nDC_PAPERSIZE (3): 11\n  257 ユーザー定義1: 1120 x 800 (0.1 mm)\n",
      "DC_MINEXTENT (4): 40 x 40 (0.1 mm)\n",
      "DC_MAXEXTENT (5): " + std::string(GetParam().maxExtent) + " (0.1 mm)\n",
      "DC_BINS (6): 1\n  14 標準\n",
      "DC_EXTRA (9): " + std::string(GetParam().extra) + "\n",
      "DC_ENUMRESOLUTIONS (13): 1\n  " + std::string(GetParam().dpi) + "\n",
      "DC_ORIENTATION (17): 90\n",
      "DC_NUP (33): not answered (-1)\n",
      "DC_MEDIATYPES (35): 3\n  1 Plain paper\n  2 Transparency\n  3 Glossy paper\n",
  };
  for (const std::string& line : lines) EXPECT_TRUE(Has(r.out, line)) << line << r.out;

  // Four spellings in one run: copies gains capitals and the DC_ prefix, DC_Size matches in any
  // case, 21 is looked up to its name, and 999 has no table row, so the number itself is the
  // label.
  r = Host({"capabilities", "Label", "copies", "DC_Size", "21", "999"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "DC_COPIES (18): 9999\nDC_SIZE (8): 220\nDC_DATATYPE_PRODUCED (21): not answered (-1)\n"
                         "999: not answered (-1)\n"))
      << r.out;
}

TEST_P(InstalledPrinter, AnUnknownCapabilityOrPrinterIsOneLine) {
  // 70000 has five digits, so it passes the parser's length check and is refused only for being
  // above 65535.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"capabilities", "Label", "DC_COLOUR"},
                                               {"capabilities", "Label", "70000"},
                                               {"capabilities", "Nobody"},
                                               {"capabilities"}}) {
    Outcome r = Host(args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(ZkAndPlain, InstalledPrinter, testing::ValuesIn(kModels), [](const auto& info) {
  std::string n = info.param.name;
  // gtest takes only letters, digits and underscores in these names, so Q-7700-8 becomes Q_7700_8.
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
});

}  // namespace
