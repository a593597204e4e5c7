// The device check of OpenPort on ports named like DOS devices: a COM port
// on a pseudo-terminal set up from win.ini and read back from the line, an
// LPT port on a file, a name without a colon, a device the spooler has
// redirected to its pipe, and the failures that must leave no device name.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "plat/devices.h"
#include "plat/files.h"
#include "plat/profile.h"
#include "kernel/text.h"
#include "portmon/dos_device_port.h"
#include "portmon/tests/unit/monitor_test_support.h"
#include "spooler/monitor_client_context.h"

namespace portmon::testing {
namespace {

// A pseudo-terminal: the test holds its master side, the port opens the line.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) line_ = ptsname(master_);
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
  }
  const std::string& Line() const { return line_; }

 private:
  int master_ = -1;
  std::string line_;
};

class DosDevicePortTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    ASSERT_NE(Start(), nullptr);
    dir_ = root_->path() + "/devices";
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    host::spooler::SetImpersonationFails(false);
    MonitorTest::TearDown();
  }
  static void Define(const std::u16string& name, const std::string& target) {
    std::u16string t(target.begin(), target.end());
    ASSERT_TRUE(DefineDosDeviceW(DDD_RAW_TARGET_PATH, name.c_str(), t.c_str()));
  }
  // The targets of a device name, newest first ("" when it is not defined).
  static std::u16string Targets(const std::u16string& name) {
    WCHAR buffer[1024];
    DWORD units = QueryDosDeviceW(name.c_str(), buffer, 1024);
    std::u16string all;
    for (DWORD at = 0; at + 1 < units;) {
      std::u16string one(buffer + at);
      at += DWORD(one.size() + 1);
      all += (all.empty() ? u"" : u"|") + one;
    }
    return all;
  }
  BOOL OpenPort(const std::u16string& name, HANDLE* handle) {
    std::u16string port = name;
    return Calls().pfnOpenPort(port.data(), handle);
  }
  std::string dir_;
};

TEST_F(DosDevicePortTest, ComPortOnALineIsSetUpFromWinIniAndHeld) {
  PseudoTerminal terminal;
  ASSERT_FALSE(terminal.Line().empty());
  Define(u"COM7", terminal.Line());
  // A pseudo-terminal keeps speed and stop bits (it always has 8 data bits
  // and no parity).
  ASSERT_TRUE(WriteProfileStringW(u"Q7xPorts", u"COM7:", u"baud=19200 stop=2"));
  ASSERT_TRUE(WriteProfileStringW(u"windows", u"TransmissionRetryTimeout", u"30"));
  ASSERT_TRUE(AddPortEx(u"COM7:"));
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPort(u"COM7:", &h));
  IniPort* port = Record(h);
  EXPECT_EQ(port->Flags & (kPortDeviceOpen | kPortDeviceHeld), kPortDeviceOpen | kPortDeviceHeld);
  EXPECT_EQ(Targets(u"NONSPOOLED_COM7"), std::u16string(terminal.Line().begin(), terminal.Line().end()));
  EXPECT_EQ(std::u16string(port->DeviceTarget), Targets(u"NONSPOOLED_COM7"));

  DCB dcb{};
  ASSERT_TRUE(GetCommState(port->DeviceHandle, &dcb));
  EXPECT_EQ(dcb.BaudRate, 19200u);
  EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
  EXPECT_EQ(dcb.ByteSize, 8);
  COMMTIMEOUTS timeouts{};
  ASSERT_TRUE(GetCommTimeouts(port->DeviceHandle, &timeouts));
  EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 30000u);
  // The line itself says the same.
  int line = open(terminal.Line().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(line, 0);
  termios t{};
  ASSERT_EQ(tcgetattr(line, &t), 0);
  close(line);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_lflag & ICANON) << "the line carries the job's bytes as they are";

  // Opened again while it holds the device: one private name, not two.
  HANDLE again = nullptr;
  ASSERT_TRUE(OpenPort(u"COM7:", &again));
  EXPECT_EQ(Targets(u"NONSPOOLED_COM7").find(u'|'), std::u16string::npos);
  ASSERT_TRUE(Calls().pfnClosePort(again));
  EXPECT_EQ(port->Flags & (kPortDeviceOpen | kPortDeviceHeld), 0u);
  EXPECT_EQ(port->DeviceHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Targets(u"NONSPOOLED_COM7"), u"");
  EXPECT_EQ(Targets(u"COM7").empty(), false) << "the device's own name stays";
  Calls().pfnClosePort(h);
}

TEST_F(DosDevicePortTest, TimeOutIsCappedBeforeItBecomesMilliseconds) {
  std::string file = dir_ + "/lpt7";
  Define(u"LPT7", file);
  ASSERT_TRUE(AddPortEx(u"LPT7:"));
  struct Case {
    const char16_t* seconds;
    DWORD ms;
  } cases[] = {{nullptr, 45000}, {u"999999", 999999000}, {u"5000000", 999999000}};
  for (const Case& c : cases) {
    WriteProfileStringW(u"windows", u"TransmissionRetryTimeout", c.seconds);
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPort(u"LPT7:", &h));
    IniPort* port = Record(h);
    // An LPT device on a file is held too: it takes time-outs.
    EXPECT_EQ(port->Flags & (kPortDeviceOpen | kPortDeviceHeld), kPortDeviceOpen | kPortDeviceHeld);
    COMMTIMEOUTS timeouts{};
    ASSERT_TRUE(GetCommTimeouts(port->DeviceHandle, &timeouts));
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, c.ms);
    Calls().pfnClosePort(h);
    EXPECT_EQ(Targets(u"NONSPOOLED_LPT7"), u"");
  }
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(DosDevicePortTest, DevicesThatAreNotKeptAreOpenedAndClosedAgain) {
  // A name without the colon is no COM port name; a COM name on a plain file
  // has no line to set up.
  for (const char16_t* name : {u"COM8", u"COM9:"}) {
    std::u16string device = name;
    if (device.back() == u':') device.pop_back();
    std::string file = dir_ + "/" + host::Utf16ToUtf8(device);
    Define(device, file);
    ASSERT_TRUE(AddPortEx(name));
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPort(name, &h)) << host::Utf16ToUtf8(name);
    EXPECT_TRUE(std::filesystem::exists(file)) << "the device was opened";
    EXPECT_EQ(Record(h)->Flags & (kPortDeviceOpen | kPortDeviceHeld), 0u);
    EXPECT_EQ(Record(h)->DeviceHandle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Targets(u"NONSPOOLED_" + device), u"");
    Calls().pfnClosePort(h);
  }
  // A port whose name is no device is left alone.
  ASSERT_TRUE(AddPortEx(u"Q7Plain"));
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPort(u"Q7Plain", &h));
  EXPECT_EQ(Record(h)->Flags, 0u);
  Calls().pfnClosePort(h);
}

TEST_F(DosDevicePortTest, DeviceRedirectedToTheSpoolerOpensItsPreviousTarget) {
  std::string file = dir_ + "/lpt8";
  Define(u"LPT8", file);
  Define(u"LPT8", "\\Device\\NamedPipe\\Spooler\\LPT8");
  ASSERT_TRUE(AddPortEx(u"LPT8:"));
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPort(u"LPT8:", &h));
  std::u16string target(file.begin(), file.end());
  EXPECT_EQ(Targets(u"NONSPOOLED_LPT8"), target);
  EXPECT_EQ(std::u16string(Record(h)->DeviceTarget), target);
  EXPECT_TRUE(std::filesystem::exists(file));
  Calls().pfnClosePort(h);
}

TEST_F(DosDevicePortTest, FailedOpenLeavesNoDeviceName) {
  Define(u"COM5", dir_ + "/missing-folder/com5");
  ASSERT_TRUE(AddPortEx(u"COM5:"));
  HANDLE h = nullptr;
  EXPECT_FALSE(OpenPort(u"COM5:", &h));
  EXPECT_EQ(Targets(u"NONSPOOLED_COM5"), u"");

  // Without the client's context back the device is not opened at all.
  std::string file = dir_ + "/com6";
  Define(u"COM6", file);
  ASSERT_TRUE(AddPortEx(u"COM6:"));
  host::spooler::SetImpersonationFails(true);
  EXPECT_FALSE(OpenPort(u"COM6:", &h));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Targets(u"NONSPOOLED_COM6"), u"");
  EXPECT_FALSE(std::filesystem::exists(file));
  host::spooler::SetImpersonationFails(false);
  ASSERT_TRUE(OpenPort(u"COM6:", &h));
  EXPECT_FALSE(host::spooler::ActingAsSpooler());
  Calls().pfnClosePort(h);
}

TEST_F(DosDevicePortTest, RemoveColonTakesOneColon) {
  struct Case {
    std::u16string in, out;
  } cases[] = {{u"COM3:", u"COM3"}, {u"LPT1::", u"LPT1:"}, {u"PRN", u"PRN"}, {u":", u""}, {u"", u""}};
  for (Case c : cases) {
    RemoveColon(c.in.data());
    EXPECT_EQ(std::u16string(c.in.c_str()), c.out);
  }
  RemoveColon(nullptr);
}

}  // namespace
}  // namespace portmon::testing
