// The command-line printing fixture: a temporary root, q7host run through the
// shell with every argument quoted, and the files it leaves.
#include "tests/e2e/cli_printer_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace q7::testing {

std::string CliModelTestName(const ::testing::TestParamInfo<CliModel>& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
}

void AddFormSetting(Mode mode, std::vector<std::string>& args) {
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
  ASSERT_NE(mkdtemp(dir), nullptr);
  root_ = dir;
  port_ = root_ + "/label.prn";
  ASSERT_EQ(Run({"install", "Label", "--model", GetParam().name, "--port", port_}), 0);
}

void CliPrinterTest::TearDown() {
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

int CliPrinterTest::Run(const std::vector<std::string>& args) {
  std::string command = std::string(Q7HOST_PATH) + " --root '" + root_ + "'";
  for (const auto& a : args) command += " '" + a + "'";
  command += " >/dev/null 2>" + root_ + "/stderr.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string CliPrinterTest::Stderr() const {
  std::ifstream in(root_ + "/stderr.txt");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> CliPrinterTest::PortBytes() const {
  std::ifstream in(port_, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace q7::testing
