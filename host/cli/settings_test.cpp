// q7host settings, run as a separate process against a fresh root, for every
// model: the stored DEVMODE form and tail decoded from the dump files by
// their byte layout, and bad input that must leave the store as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kernel/paths.h"
#include "registry/store.h"
#include "registry/test_root.h"
#include "testing/program_run.h"
#include "tests/support/q7host_process.h"

namespace {

namespace fs = std::filesystem;

using HostRun = host::testing::ProgramOutcome;
using host::testing::ReadWholeFile;

// Installs a printer in a temporary root for each test, changes its settings through the command
// line and checks the dumped files at fixed byte offsets, without the model's own structures.
// Le16, Le32 and Wide decode the bytes, while Form and Record give the offsets that differ between
// ZK and other models. One test follows accepted changes into the store; the other compares dumps
// taken before and after a series of refused commands.
uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
// The uint8_t casts prevent sign extension where char is signed: the bytes DC 00 must read as 220,
// not as a negative number.
uint16_t Le16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
// Stops at the first zero unit or after `units` 16-bit units, so a text that fills its field
// without a terminator does not run into the next one.
std::u16string Wide(const std::string& b, size_t at, size_t units) {
  std::u16string s;
  for (size_t i = 0; i < units && Le16(b, at + 2 * i) != 0; ++i) s += char16_t(Le16(b, at + 2 * i));
  return s;
}

// topSpeed serves as both the default and the highest accepted PrintSpeed: the tests set topSpeed
// - 1, expect topSpeed in an untouched record and have topSpeed + 1 refused.
struct Model {
  const char* name;
  bool zk;
  int dpi;
  int topSpeed;
};
const Model kModels[] = {{"Q-7700-12ZK", true, 305, 6}, {"Q-7700-8ZK", true, 203, 8}, {"Q-7700-12", false, 305, 8},
                         {"Q-7700-24", false, 610, 3},  {"Q-7700-8", false, 203, 10}};

// GoogleTest finds this by argument-dependent lookup and shows the model's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const Model& m, std::ostream* os) { *os << m.name; }

class SettingsCommand : public testing::TestWithParam<Model> {
 protected:
  void SetUp() override {
    work_ = tmp_.path() + "/work";
    root_ = tmp_.path() + "/root";
    fs::create_directories(work_);
    HostRun r = Host({"install", "Label", "--model", GetParam().name, "--port", "./label.prn"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  HostRun Host(std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root_});
    return q7::testing::RunQ7Host(args, work_);
  }
  size_t Form() const { return GetParam().zk ? 2920 : 2872; }
  size_t Record(int k, size_t zkOffset, size_t plainOffset) const {
    return 340 + (GetParam().zk ? 212 : 208) * size_t(k) + (GetParam().zk ? zkOffset : plainOffset);
  }

  host::testing::TempRoot tmp_;
  std::string work_, root_;
};

TEST_P(SettingsCommand, StoresChangesAsTheDevModeAndTail) {
  // One below the default, so the value is in range and still differs from what an ignored change
  // would leave.
  std::string speed = "PrinterSet[3].PrintSpeed=" + std::to_string(GetParam().topSpeed - 1);
  HostRun r = Host({"settings", "Label", "--set", "SendForm=2", "--set", speed, "--set", "dmOrientation=2", "--set",
                "DefaultInfoText[1]=R900X", "--set", "PropSheetMode=1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("  SendForm = 2\n"), std::string::npos) << r.out;

  // A second process reads back what the first stored.
  r = Host({"settings", "Label", "--dump", "form.bin", "--dump-tail", "tail.bin"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string form = ReadWholeFile(work_ + "/form.bin");
  std::string tail = ReadWholeFile(work_ + "/tail.bin");
  ASSERT_EQ(form.size(), Form());
  ASSERT_EQ(tail.size(), 416u);
  EXPECT_EQ(Wide(form, 0, 32), u"Label");
  EXPECT_EQ(Le16(form, 68), 220);                                 // dmSize
  EXPECT_EQ(Le16(form, 70), GetParam().zk ? 2700 : 2652);         // dmDriverExtra
  EXPECT_EQ(Le16(form, 76), 2);                                   // dmOrientation
  EXPECT_EQ(Le16(form, 90), GetParam().dpi);                      // dmPrintQuality
  // The command set only dmOrientation; the private Orientation must have followed it.
  EXPECT_EQ(Le32(form, 232), 2u);                                 // Orientation
  EXPECT_EQ(Le32(form, 324), 2u);                                 // SendForm
  EXPECT_EQ(Le32(form, Record(3, 16, 16)), uint32_t(GetParam().topSpeed - 1));
  EXPECT_EQ(Le32(form, Record(2, 16, 16)), uint32_t(GetParam().topSpeed));  // other records keep the default
  EXPECT_EQ(Le32(form, Form() - 4), 0x28116119u);                 // Signature
  EXPECT_EQ(Le16(tail, 132), 1);                                  // PropSheetMode
  // DefaultInfoText[0] was not set and keeps its default. Entry 1 follows 32 units later, at 152 +
  // 64 = 216.
  EXPECT_EQ(Wide(tail, 152, 32), u"Q-5500");
  EXPECT_EQ(Wide(tail, 216, 32), u"R900X");
  EXPECT_EQ(Le32(tail, 0), 2u);                                   // DevHTInfo.HTFlags
}

TEST_P(SettingsCommand, BadInputChangesNothing) {
  ASSERT_EQ(Host({"settings", "Label", "--set", "SendForm=1"}).status, 0);
  ASSERT_EQ(Host({"settings", "Label", "--dump", "before.bin", "--dump-tail", "before-tail.bin"}).status, 0);
  std::string speed = "PrinterSet[0].PrintSpeed=" + std::to_string(GetParam().topSpeed + 1);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const std::vector<Case> cases = {
      {{"settings", "Nobody"}, "unknown printer 'Nobody'"},
      {{"settings", "Label", "--set", "SendForm=2", "--set", "NoField=1"}, "unknown settings field 'NoField'"},
      {{"settings", "Label", "--set", "SendForm=2", "--set", speed}, "out of range"},
      {{"settings", "Label", "--set", "SendForm=2", "--set", "Copies=ten"}, "not a decimal number"},
      {{"settings", "Label", "--set", "Signature=1"}, "cannot be set"},
      {{"settings", "Label", "--set", "SendForm"}, "FIELD=VALUE"},
      {{"settings", "Label", "--set", "SendForm=2", "--dump", "./no/such/dir/f.bin"}, "cannot write"},
      {{"settings", "Label", "--colour", "red"}, "unknown option --colour"},
      {{"settings"}, "usage: settings"},
  };
  for (const Case& c : cases) {
    HostRun r = Host(c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  ASSERT_EQ(Host({"settings", "Label", "--dump", "after.bin", "--dump-tail", "after-tail.bin"}).status, 0);
  EXPECT_EQ(ReadWholeFile(work_ + "/after.bin"), ReadWholeFile(work_ + "/before.bin"));
  EXPECT_EQ(ReadWholeFile(work_ + "/after-tail.bin"), ReadWholeFile(work_ + "/before-tail.bin"));
}

// Two users changing one printer's settings at the same moment: each process
// reads, changes and stores the settings, and neither change may be lost.
TEST(SettingsConcurrency, TwoChangesAtOnceBothLand) {
  host::testing::TempRoot tmp;
  const std::string root = tmp.path() + "/root";
  const std::string desks[2] = {tmp.path() + "/a", tmp.path() + "/b"};
  for (const std::string& d : desks) fs::create_directories(d);
  auto host = [&](int desk, std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root});
    return q7::testing::RunQ7Host(args, desks[desk]);
  };
  HostRun installed = host(0, {"install", "Label", "--model", "Q-7700-12", "--port", "./label.prn"});
  ASSERT_EQ(installed.status, 0) << installed.err;
  for (int round = 0; round < 20; ++round) {
    const std::string copies = std::to_string(2 + round), width = std::to_string(501 + round);
    HostRun first, second;
    std::thread other([&] { second = host(1, {"settings", "Label", "--set", "CustomWidth=" + width}); });
    first = host(0, {"settings", "Label", "--set", "Copies=" + copies});
    other.join();
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    HostRun shown = host(0, {"settings", "Label"});
    EXPECT_NE(shown.out.find("\n  Copies = " + copies + "\n"), std::string::npos) << "round " << round;
    EXPECT_NE(shown.out.find("\n  CustomWidth = " + width + "\n"), std::string::npos) << "round " << round;
  }
}

// A store another process keeps changing past the wait: the change is
// refused in one line and nothing is stored; once it is free, it lands.
TEST(SettingsConcurrency, AStoreHeldPastTheWaitIsRefusedClearly) {
  host::testing::TempRoot tmp;
  const std::string root = tmp.path() + "/root";
  auto host = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--root", root});
    // A clock 500 times faster: the ten-second wait takes 20 ms.
    return q7::testing::RunQ7Host(args, tmp.path(), "Q7_CLOCK_SCALE=500");
  };
  HostRun installed = host({"install", "Label", "--model", "Q-7700-12", "--port", "./label.prn"});
  ASSERT_EQ(installed.status, 0) << installed.err;
  host::registry::CloseStore();
  host::SetRootDirectory(root);
  {
    host::registry::Transaction held;  // this process, changing the store
    ASSERT_TRUE(held.Active());
    HostRun r = host({"settings", "Label", "--set", "Copies=7"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "q7host: the host store in " + root +
                         " is busy (another q7host is changing it); nothing was changed, try again\n");
  }
  host::registry::CloseStore();
  EXPECT_EQ(host({"settings", "Label"}).out.find("\n  Copies = 7\n"), std::string::npos);
  HostRun r = host({"settings", "Label", "--set", "Copies=7"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(host({"settings", "Label"}).out.find("\n  Copies = 7\n"), std::string::npos);
}

// GoogleTest allows only letters, digits and underscores in these names, so "Q-7700-12ZK" becomes
// "Q_7700_12ZK".
INSTANTIATE_TEST_SUITE_P(EveryModel, SettingsCommand, testing::ValuesIn(kModels), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n) {
    if (c == '-') c = '_';
  }
  return n;
});

// Only the fields asked for, one field's choices, and the key to the
// per-paper records in the full listing.
TEST_P(SettingsCommand, ShowsTheFieldsAskedForAndAFieldsChoices) {
  HostRun some = Host({"settings", "Label", "copies", "--get", "PrinterSet[1].PrintSpeed"});
  ASSERT_EQ(some.status, 0) << some.err;
  EXPECT_EQ(some.out, std::string("printer 'Label' (") + GetParam().name + ")\n  Copies = 1\n" +
                          "  PrinterSet[1].PrintSpeed = " + std::to_string(GetParam().topSpeed) + " (" +
                          std::to_string(25 * GetParam().topSpeed) + "mm/sec)\n");

  HostRun speeds = Host({"settings", "Label", "--list", "PrinterSet[1].PrintSpeed"});
  ASSERT_EQ(speeds.status, 0) << speeds.err;
  std::string expected = "PrinterSet[1].PrintSpeed takes one of (now " + std::to_string(GetParam().topSpeed) + "):\n";
  for (int v = 1; v <= GetParam().topSpeed; ++v) {
    const std::string value = std::to_string(v);
    expected += "  " + std::string(6 - value.size(), ' ') + value + "  " + std::to_string(25 * v) + "mm/sec\n";
  }
  EXPECT_EQ(speeds.out, expected);
  EXPECT_EQ(Host({"settings", "Label", "--list", "Copies"}).out, "Copies takes 1 to 9999; now 1\n");
  EXPECT_EQ(Host({"settings", "Label", "--list", "Signature"}).out,
            "Signature cannot be set (it follows other settings); now 0x28116119\n");

  const std::string all = Host({"settings", "Label"}).out;
  EXPECT_NE(all.find("private part:\n  # PrinterSet[k] holds the settings of paper k of the paper list:\n"
                     "  #   PrinterSet[0]: paper 257, "),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("  #   PrinterSet[10]: paper 256, User Define\n"
                     "  # CommonPrinterSet holds the settings used by every paper whose record has UseCommon = 1.\n"),
            std::string::npos)
      << all;
}

}  // namespace
