// The command-line printing fixture: a temporary root, q7host run on it, and
// the files it leaves.
#include "tests/e2e/cli_printer_fixture.h"

#include "tests/support/q7host_process.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace q7::testing {

// Gives each test a printer of its own and lets it run q7host and look at the results. SetUp has
// to come first, as it fills root_ and port_, which Run and PortBytes use. The error text lasts
// until the next Run, while PortBytes reads the file anew on each call.
std::string CliModelTestName(const ::testing::TestParamInfo<CliModel>& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
}

void AddFormSetting(Mode mode, std::vector<std::string>& args) {
  // Modes not named here, kNoComp and kNoCompRaw among them, give form 0.
  const int form = mode == Mode::kTiff ? 1 : mode == Mode::kAdaptive ? 2 : mode == Mode::kViewer ? 3 : 0;
  args.insert(args.end(), {"--set", "SendForm=" + std::to_string(form)});
}

void AddOrientSettings(Orient orient, std::vector<std::string>& args) {
  if (orient == Orient::kPortrait) return;
  args.insert(args.end(), {"--set", "dmOrientation=2", "--set",
                           std::string("LandscapeRotate=") + (orient == Orient::kLandscape270 ? "1" : "0")});
}

void CliPrinterTest::SetUp() {
  char dir[] = "/tmp/q7cli-XXXXXX";
  // mkdtemp fills in the Xs in place, so dir must be a writable array.
  ASSERT_NE(mkdtemp(dir), nullptr);
  root_ = dir;
  port_ = root_ + "/label.prn";
  ASSERT_EQ(Run({"install", "Label", "--model", GetParam().name, "--port", port_}), 0);
}

void CliPrinterTest::TearDown() {
  std::error_code ec;
  // With ec, a failed removal does not throw out of the teardown.
  std::filesystem::remove_all(root_, ec);
}

int CliPrinterTest::Run(const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--root", root_};
  all.insert(all.end(), args.begin(), args.end());
  const host::testing::ProgramOutcome r = RunQ7Host(all, root_);
  stderr_ = r.err;
  return r.status;
}

std::string CliPrinterTest::Stderr() const { return stderr_; }

std::vector<uint8_t> CliPrinterTest::PortBytes() const {
  std::ifstream in(port_, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace q7::testing
