// The whole road of a job: a RAW job on a printer whose port belongs to the
// TCP/IP port monitor reaches the loopback printer through the language
// monitor, framed, with status requests at its start and end; the firmware
// job stores what the printer answers; the command line does both.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kernel/clock_control.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "registry/test_root.h"
#include "spooler/langmon_port_status.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_admin.h"
#include "spooler/printer_store.h"
#include "testing/loopback_printer.h"
#include "testing/program_run.h"
#include "testing/test_printers.h"
#include "tests/support/port_status.h"
#include "tests/support/q7host_process.h"

namespace q7::e2e {
namespace {

using host::testing::LoopbackPrinter;
using host::testing::MessageKind;
using host::testing::ReceivedMessage;
using host::testing::StatusBytes;
using q7::testing::Shown;

// Sends jobs through the spooler calls in the test's own process and checks them at the far end,
// in the messages a loopback printer received, and on the near side, in the port status calls and
// the stored printer data. Install or InstallPort must come before PrintRaw, which opens the
// printer they set up. Some tests also start q7host on the same root, either to play the printer
// or to show what the jobs left behind.
class RoadTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* kPrinter = u"Road Printer";

  void SetUp() override {
    root_ = std::make_unique<host::testing::TempRoot>();
    // Loaded monitors and recorded status calls belong to the process, not to the fixture, so an
    // earlier test's would otherwise still be there.
    host::spooler::UnloadMonitors();
    host::spooler::ClearPortStatusCalls();
  }

  void TearDown() override {
    // The monitors go first, while the printer and the root they work with still exist. printer_
    // is null in a test that called only InstallPort.
    host::spooler::UnloadMonitors();
    if (printer_) printer_->Stop();
    root_.reset();
  }

  // A loopback printer on its own address, a network port for it, and a printer on that port.
  void Install(const std::string& address) {
    printer_ = std::make_unique<LoopbackPrinter>(address);
    std::string error;
    ASSERT_TRUE(printer_->Start(&error)) << error;
    InstallPort(address);
  }

  // A network port for the printer at `address`, and a printer on that port.
  void InstallPort(const std::string& address) {
    port_ = u"IP_" + host::Utf8ToUtf16(address);
    ASSERT_TRUE(host::spooler::AddPortWithAddress(std::u16string(host::spooler::kTcpPortMonitorName), port_,
                                                  host::Utf8ToUtf16(address)))
        << GetLastError();
    ASSERT_EQ(host::testing::InstallTestPrinter(kPrinter, u"Q-7700-12", port_), ERROR_SUCCESS);
  }

  // TRUE means that opening, starting, every write and ending the document all succeeded. After a
  // failed step the remaining ones are skipped, but an opened handle is still closed.
  BOOL PrintRaw(const std::u16string& doc, const std::vector<BYTE>& data) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr)) return FALSE;
    // The document name is passed through a non-const pointer, so it gets a buffer of its own.
    std::u16string name = doc;
    DOC_INFO_1W info{name.data(), nullptr, const_cast<LPWSTR>(u"RAW")};
    BOOL ok = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info)) != 0;
    size_t done = 0;
    // WritePrinter may take less than it was offered, so the loop goes on from the bytes already
    // taken. With empty data it makes no write at all, and the job is just a start and an end.
    while (ok && done < data.size()) {
      DWORD written = 0;
      ok = WritePrinter(h, const_cast<BYTE*>(data.data() + done), static_cast<DWORD>(data.size() - done), &written);
      done += written;
    }
    if (ok) ok = EndDocPrinter(h);
    ClosePrinter(h);
    return ok;
  }

  std::unique_ptr<host::testing::TempRoot> root_;
  std::unique_ptr<LoopbackPrinter> printer_;
  std::u16string port_;
};

TEST_F(RoadTest, ALabelJobReachesThePrinterFramedWithStatusRequestsAtBothEnds) {
  Install("127.0.61.1");
  // 10000 bytes cannot fit in two messages of 4096, so the label has to arrive in at least three.
  // The alphabet does not divide 4096 evenly (the remainder is 14), so a second full block would
  // begin with O rather than A, and swapped blocks would show.
  std::vector<BYTE> label(10000);
  for (size_t i = 0; i < label.size(); ++i) label[i] = static_cast<BYTE>('A' + i % 26);
  ASSERT_TRUE(PrintRaw(u"label", label)) << GetLastError();

  // The frame is two bytes before and two after the label, 10004 in all. Status requests are not
  // part of these bytes; they are checked by message kind below.
  std::vector<BYTE> expected = {0x13, 0x31};
  expected.insert(expected.end(), label.begin(), label.end());
  expected.push_back(0x13);
  expected.push_back(0x30);
  // The end bytes are the job's last message: once they are in, so is every
  // message before them (a count of messages can be reached one short of them).
  ASSERT_TRUE(printer_->WaitForJobBytes(expected.size(), 5000));
  EXPECT_EQ(printer_->JobBytes(), expected);

  const auto messages = printer_->Messages();
  std::vector<MessageKind> kinds;
  for (const auto& m : messages) {
    kinds.push_back(m.kind);
    if (m.kind == MessageKind::Data) {
      EXPECT_LE(m.data.size(), 4096u);
    }
  }
  // The start bytes, then a status request before any label data; a status
  // request after the last label data, then the end bytes.
  ASSERT_GE(kinds.size(), 6u);
  // The size check above has to be an ASSERT, because the indexing from here on needs the messages
  // to exist.
  EXPECT_EQ(kinds[0], MessageKind::Data);
  EXPECT_EQ(messages[0].data, (std::vector<BYTE>{0x13, 0x31}));
  EXPECT_EQ(kinds[1], MessageKind::StatusRequest);
  const auto& last = messages.back();
  EXPECT_EQ(last.kind, MessageKind::Data);
  EXPECT_EQ(last.data, (std::vector<BYTE>{0x13, 0x30}));
  EXPECT_EQ(kinds[kinds.size() - 2], MessageKind::StatusRequest);
  // A job that met no error leaves no status on the port.
  EXPECT_FALSE(host::spooler::GetPortStatus(port_).has_value());
}

TEST_F(RoadTest, AnEmptyRawJobIsFramedAllTheSame) {
  Install("127.0.61.2");
  ASSERT_TRUE(PrintRaw(u"empty", {}));
  // Four bytes are the two start bytes and the two end bytes, with nothing between them.
  ASSERT_TRUE(printer_->WaitForJobBytes(4, 5000));
  EXPECT_EQ(printer_->JobBytes(), (std::vector<BYTE>{0x13, 0x31, 0x13, 0x30}));
}

TEST_F(RoadTest, AnErrorAtTheStartHoldsTheJobAndShowsOnThePort) {
  Install("127.0.61.3");
  host::ScopedClockScale fast(20.0);
  StatusBytes headUp{};
  headUp[1] = 0x04;
  // The first step answers three requests with the error; the last one then answers every further
  // request, at the start and at the end of the job.
  printer_->SetStatusSequence({{headUp, 0, 3}, {StatusBytes{}, 0, 0}});
  // A printer error that clears in time only delays the job, so PrintRaw still succeeds.
  ASSERT_TRUE(PrintRaw(u"held", {1, 2, 3}));
  std::vector<host::spooler::PortStatus> shown;
  // The recorded calls are for the whole process, so those for other ports are left out.
  for (auto& [p, s] : host::spooler::PortStatusCalls()) {
    if (p == port_) shown.push_back(s);
  }
  ASSERT_GE(shown.size(), 4u);
  // Each of the three error answers is shown on the port in turn, and the first good answer clears
  // it.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(shown[i], Shown(u"Head Up", 6, 1)) << i;
  EXPECT_EQ(shown[3], Shown(nullptr, 0, 0));
  EXPECT_GE(printer_->StatusAnswerCount(), 5u);  // four at the start, at least one at the end
}

TEST_F(RoadTest, TheCommandLineShowsTheStatusAGateLeftOnThePort) {
  host::EnsureDirectory(host::WindowsDirectory());
  // The limit must be in place before the job runs. The printer's error never clears here, so only
  // the limit ends the wait, and PrintRaw fails.
  std::ofstream(host::WindowsDirectory() + "/TWZRN.INI") << "[Time]\r\nStartGateLimit=1500\r\n";
  Install("127.0.61.6");
  host::ScopedClockScale fast(20.0);
  StatusBytes headUp{};
  headUp[1] = 0x04;
  printer_->SetStatus(headUp);
  EXPECT_FALSE(PrintRaw(u"held too long", {1, 2, 3}));
  const std::string portLine = "IP_127.0.61.6  Q-7700 TCP/IP Port  127.0.61.6  ";
  // q7host is a separate process, so it can show only a status that was kept outside this one's
  // memory.
  const auto ports = [&] {
    host::testing::ProgramOutcome r = q7::testing::RunQ7Host({"--root", root_->path(), "ports"}, root_->path());
    r.out = host::testing::SqueezedColumns(r.out);
    return r;
  };
  host::testing::ProgramOutcome shown = ports();
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find(portLine + "Head Up (port status 6, error)\n"), std::string::npos) << shown.out;
  // The error belongs to the one port; the local port stays clear.
  EXPECT_NE(shown.out.find("FILE:  Local Port  clear\n"), std::string::npos) << shown.out;

  // The next job that passes its gate clears the port at its end.
  printer_->SetStatus(StatusBytes{});
  ASSERT_TRUE(PrintRaw(u"label", {4, 5, 6}));
  shown = ports();
  EXPECT_NE(shown.out.find(portLine + "clear\n"), std::string::npos) << shown.out;
}

// The printer of the command line, in a process of its own, plays the status
// steps and the firmware text it was given; silent, it answers nothing.
TEST_F(RoadTest, TheCommandLinesLoopbackPrinterAnswersFromItsScript) {
  const std::string address = "127.0.61.7";
  // 1:04#2 sets status byte 1 to 04 for two answers, the same bits as headUp in the tests above.
  // The clear step follows, so the port shows Head Up twice and is then cleared.
  q7::testing::Q7HostProcess printer(root_->path(), {"loopback-printer", "--address", address, "--status", "1:04#2", "--status",
                                        "clear", "--firmware", "Q-7700-8,8dot,V2.00,OS1.1,"});
  ASSERT_TRUE(printer.Started());
  // The printer starts in its own time, and a job sent before it listens would find nobody at the
  // address.
  ASSERT_TRUE(printer.WaitFor("listening", 10000)) << printer.Output();
  InstallPort(address);
  {
    host::ScopedClockScale fast(20.0);
    ASSERT_TRUE(PrintRaw(u"held", {1, 2, 3}));
    // The document name makes this the firmware job; an empty job under another name is merely
    // framed.
    ASSERT_TRUE(PrintRaw(u"<<<<GetInfomation>>>>", {}));
  }
  std::vector<host::spooler::PortStatus> shown;
  for (auto& [p, s] : host::spooler::PortStatusCalls())
    if (p == port_) shown.push_back(s);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], Shown(u"Head Up", 6, 1));
  EXPECT_EQ(shown[1], Shown(u"Head Up", 6, 1));
  EXPECT_EQ(shown[2], Shown(nullptr, 0, 0));
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr));
  WCHAR info[128] = {};
  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"FarmInformation"), &type, reinterpret_cast<BYTE*>(info),
                            sizeof info, &needed),
            ERROR_SUCCESS);
  ClosePrinter(h);
  EXPECT_EQ(std::u16string(info), u"Q-7700-8");
  // The value is made of slots of 32 characters, so info + 32 is the second one, the version. It
  // is the third field of the text the printer sent.
  EXPECT_EQ(std::u16string(info + 32), u"V2.00");
  EXPECT_EQ(printer.Interrupt(), 0) << printer.Output();
  EXPECT_NE(printer.Output().find("connection 0: data, 2 bytes: 13 31"), std::string::npos) << printer.Output();
  // The second printer takes over the same address, so the monitors are unloaded first and the
  // next job does not go on with state from the printer that has gone.
  host::spooler::UnloadMonitors();

  q7::testing::Q7HostProcess silent(root_->path(), {"loopback-printer", "--address", address, "--silent"});
  ASSERT_TRUE(silent.Started());
  ASSERT_TRUE(silent.WaitFor("listening", 10000)) << silent.Output();
  {
    // Nothing will answer, so the job has to wait out its limits. At this scale a minute of
    // waiting passes in 30 ms.
    host::ScopedClockScale fast(2000.0);
    EXPECT_FALSE(PrintRaw(u"unanswered", {7}));
  }
  EXPECT_EQ(silent.Interrupt(), 0) << silent.Output();
  // The request in the output proves that the job did reach the printer, so it failed for want of
  // an answer and not of a connection.
  EXPECT_NE(silent.Output().find("status-request"), std::string::npos) << silent.Output();
}

TEST_F(RoadTest, TheFirmwareJobStoresThePrintersAnswer) {
  Install("127.0.61.4");
  printer_->SetFirmwareText("Q-7700-12,12dot,V1.23,OS2.0,");
  ASSERT_TRUE(PrintRaw(u"<<<<GetInfomation>>>>", {}));
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr));
  // 256 bytes hold four slots of 64 bytes, each with 32 UTF-16 units.
  BYTE data[256] = {};
  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"FarmInformation"), &type, data, sizeof data, &needed),
            ERROR_SUCCESS);
  ClosePrinter(h);
  // Reads one slot, low byte first, up to a zero unit or the slot's end, so a full slot needs no
  // terminator. Slot 1 starts at byte 64, where 56 00 gives V.
  auto slot = [&](int s) {
    std::u16string t;
    for (int u = 0; u < 32 && (data[s * 64 + 2 * u] | data[s * 64 + 2 * u + 1]); ++u)
      t.push_back(static_cast<char16_t>(data[s * 64 + 2 * u] | data[s * 64 + 2 * u + 1] << 8));
    return t;
  };
  // The slots are not in the order of the printer's text: its second field, 12dot, is stored last,
  // after the version and the OS.
  EXPECT_EQ(slot(0), u"Q-7700-12");
  EXPECT_EQ(slot(1), u"V1.23");
  EXPECT_EQ(slot(2), u"OS2.0");
  EXPECT_EQ(slot(3), u"12dot");
}

TEST_F(RoadTest, TheCommandLineFetchesAndShowsTheFirmware) {
  Install("127.0.61.5");
  printer_->SetFirmwareText("Q-7700-24,24dot,V9.87,OS3.1,");
  // The clock scale goes in through the environment, since a ScopedClockScale here would not reach
  // another process. Standard error is joined to the output so that a failure's message appears in
  // text.
  const std::string command = "Q7_CLOCK_SCALE=20 '" + std::string(q7::testing::kQ7HostPath) + "' --root '" + root_->path() +
                              "' firmware 'Road Printer' 2>&1";
  FILE* out = popen(command.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buf[512];
  while (fgets(buf, sizeof buf, out)) text += buf;
  // pclose waits for the command and returns a wait status, not the exit code, which WEXITSTATUS
  // then extracts. All output has been read by now, so the command cannot be stuck on a full pipe.
  const int status = pclose(out);
  EXPECT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_NE(text.find("printer name: Q-7700-24"), std::string::npos) << text;
  EXPECT_NE(text.find("firmware:     V9.87"), std::string::npos) << text;
  EXPECT_NE(text.find("OS:           OS3.1"), std::string::npos) << text;
  EXPECT_NE(text.find("resolution:   24dot"), std::string::npos) << text;
}

}  // namespace
}  // namespace q7::e2e
