// The job entry points against the loopback printer: one job on the wire,
// jobs in order on one port, the idle close, reconnection by WritePort with
// its 1-second and 2-second rule, and ports deleted or reconfigured while open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "kernel/paths.h"
#include "net/net_control.h"
#include "plat/files.h"
#include "plat/spooler.h"
#include "portmon/monitor_log.h"
#include "portmon/tests/unit/monitor_test_support.h"
#include "spooler/monitor_port_admin.h"
#include "testing/loopback_switched_off_printer.h"

namespace portmon::testing {
namespace {

using host::testing::LoopbackPrinter;
using host::testing::MessageKind;
using host::testing::SwitchedOffPrinter;

constexpr const char16_t* kPrinter = u"Q7 Job Printer";

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class JobTest : public MonitorTest {
 protected:
  // A port named by its address, a printer on it and the port opened.
  HANDLE Begin(const std::string& address, bool startPrinter = true) {
    if (startPrinter) {
      printer_ = std::make_unique<LoopbackPrinter>(address);
      std::string error;
      EXPECT_TRUE(printer_->Start(&error)) << error;
    }
    port_ = Wide(address);
    EXPECT_NE(Start(), nullptr);
    EXPECT_TRUE(AddPortEx(port_));
    InstallPrinter(kPrinter, port_);
    return Open(port_);
  }
  void TearDown() override {
    if (printer_) printer_->Stop();
    MonitorTest::TearDown();
  }
  BOOL StartJob(HANDLE h, DWORD jobId) {
    std::u16string printer = kPrinter;
    return Calls().pfnStartDocPort(h, printer.data(), jobId, 1, nullptr);
  }
  BOOL Write(HANDLE h, const std::string& data, DWORD* written = nullptr) {
    DWORD n = 0;
    BOOL ok = Calls().pfnWritePort(h, reinterpret_cast<LPBYTE>(const_cast<char*>(data.data())),
                                   static_cast<DWORD>(data.size()), &n);
    if (written) *written = n;
    return ok;
  }
  std::string Received() const {
    auto bytes = printer_->JobBytes();
    return std::string(bytes.begin(), bytes.end());
  }
  // The port's log file, made so the monitor starts writing it.
  std::string CreateLog() {
    std::string path = host::ToHostPath(LogFileName(port_.c_str()));
    host::EnsureDirectory(path.substr(0, path.rfind('/')));
    std::ofstream(path).flush();
    return path;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  std::unique_ptr<LoopbackPrinter> printer_;
  std::u16string port_;
};

TEST_F(JobTest, OneJobGoesOutAndIsMarkedSentToThePrinter) {
  HANDLE h = Begin("127.0.32.1");
  ASSERT_TRUE(StartJob(h, 41));
  DWORD written = 0;
  ASSERT_TRUE(Write(h, "LABEL", &written));
  EXPECT_EQ(written, 5u);
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  EXPECT_EQ(host::spooler::JobControls(kPrinter, 41), std::vector<DWORD>{JOB_CONTROL_SENT_TO_PRINTER});
  ASSERT_TRUE(printer_->WaitForMessages(1, 10000));
  EXPECT_EQ(Received(), "LABEL");
  // The connection outlives the job; ClosePort ends it with the end-of-connection message.
  EXPECT_TRUE(printer_->Connections()[0].open);
  ASSERT_TRUE(Calls().pfnClosePort(h));
  ASSERT_TRUE(printer_->WaitForClosedConnections(1, 10000));
  EXPECT_TRUE(printer_->Connections()[0].endMessage);
}

TEST_F(JobTest, PortsOpenByNameAndShareOneConnectionRecord) {
  HANDLE first = Begin("127.0.32.2");
  HANDLE second = Open(u"127.0.32.2");
  EXPECT_EQ(first, second);
  P35Connection* connection = Record(first)->Connection;
  ASSERT_TRUE(Calls().pfnClosePort(first));
  HANDLE again = Open(u"127.0.32.2");
  EXPECT_EQ(Record(again)->Connection, connection);
  std::u16string unknown = u"Q7NoSuchPort";
  HANDLE none = nullptr;
  EXPECT_FALSE(Calls().pfnOpenPort(unknown.data(), &none));
  EXPECT_FALSE(Calls().pfnStartDocPort(nullptr, nullptr, 1, 1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(JobTest, IdleConnectionClosesTenSecondsAfterTheJobAndIsReusedBefore) {
  HANDLE h = Begin("127.0.32.3");
  // Ten seconds of host time are 200 ms of real time, so that a loaded
  // machine still starts the second job within them.
  host::ScopedClockScale fast(50);
  ASSERT_TRUE(StartJob(h, 1));
  ASSERT_TRUE(Write(h, "one"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  // A job within ten seconds takes the same connection and cancels the close.
  ASSERT_TRUE(StartJob(h, 2));
  std::this_thread::sleep_for(std::chrono::milliseconds(600));  // 30 s of host time
  ASSERT_TRUE(Write(h, "two"));
  DWORD ended = GetTickCount();
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  ASSERT_TRUE(printer_->WaitForClosedConnections(1, 10000));
  EXPECT_GE(GetTickCount() - ended, 10000u);
  auto connections = printer_->Connections();
  ASSERT_EQ(connections.size(), 1u);
  EXPECT_TRUE(connections[0].endMessage);
  EXPECT_EQ(Received(), "onetwo");
  // Later a status request finds the connection closed and fails at once.
  BYTE status[64];
  DWORD returned = 1;
  EXPECT_FALSE(Calls().pfnGetPrinterDataFromPort(h, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(status), 64,
                                                 &returned));
  EXPECT_EQ(returned, 0u);
}

TEST_F(JobTest, StatusAndReadsWorkInsideAJob) {
  HANDLE h = Begin("127.0.32.4");
  host::testing::StatusBytes status{};
  status[0] = 0x20;
  printer_->SetStatus(status);
  ASSERT_TRUE(StartJob(h, 7));
  BYTE out[64] = {};
  DWORD returned = 0;
  ASSERT_TRUE(Calls().pfnGetPrinterDataFromPort(h, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), sizeof out,
                                                &returned));
  EXPECT_EQ(returned, 64u);
  EXPECT_EQ(out[0], 0x20);
  ASSERT_TRUE(Write(h, std::string("\x1C\x56\x47\x1A", 4)));
  BYTE reply[200];
  DWORD read = 0;
  ASSERT_TRUE(Calls().pfnReadPort(h, reply, sizeof reply, &read));
  EXPECT_EQ(read, 128u);  // what the printer sent, not the buffer's size
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
}

TEST_F(JobTest, WritesOfNothingAndEndsWithoutAJobDoNothing) {
  HANDLE h = Begin("127.0.32.5");
  std::string log = CreateLog();
  EXPECT_TRUE(Calls().pfnEndDocPort(h));
  EXPECT_TRUE(host::spooler::AllJobControls().empty());
  ASSERT_TRUE(StartJob(h, 3));
  DWORD written = 9;
  EXPECT_TRUE(Write(h, "", &written));
  EXPECT_EQ(written, 0u);
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(printer_->MessageCount(), 0u);
  EXPECT_EQ(Count(ReadFile(log), "Write Error  Code=0\r\n"), 1u);
}

TEST_F(JobTest, LogHasATimeLineBeforeEachEntry) {
  HANDLE h = Begin("127.0.32.6");
  std::string log = CreateLog();
  ASSERT_TRUE(StartJob(h, 4));
  ASSERT_TRUE(Write(h, "12345"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  std::string text = ReadFile(log);
  // Two entries, each a time line "[y/m/d h:m:s:ms]\r\n" and the message.
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> all;
  while (std::getline(lines, line)) all.push_back(line);
  ASSERT_EQ(all.size(), 4u) << text;
  for (int i : {0, 2}) {
    EXPECT_EQ(all[i].front(), '[');
    EXPECT_EQ(all[i].substr(all[i].size() - 2), "]\r");
    EXPECT_EQ(Count(all[i], "/"), 2u);
    EXPECT_EQ(Count(all[i], ":"), 3u);
  }
  EXPECT_EQ(all[1], "WritePortS size=5");
  EXPECT_EQ(all[3], "WritePortE size=5");
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(JobTest, LogEntriesAreStampedWithoutLeadingZerosAndCutTo127AnsiBytes) {
  port_ = u"Q7LogCut";
  std::string log = CreateLog();
  write_log(port_.c_str(), std::u16string(200, u'x').c_str());
  // Two-byte characters of the ANSI code page (932): a cut never halves one.
  std::u16string kana;
  for (int i = 0; i < 70; ++i) kana += u"\u30C6";  // テ, 0x83 0x65
  write_log(port_.c_str(), kana.c_str());
  write_log(port_.c_str(), u"\u30C6\u30B9\u30C8\r\n");  // テスト
  std::string text = ReadFile(log);

  // "[y/m/d h:m:s:ms]\r\n", every number without leading zeros.
  const std::string n2 = "(0|[1-9][0-9]?)";
  const std::regex stamp(R"(\[[1-9][0-9]*/[1-9][0-9]?/[1-9][0-9]? )" + n2 + ":" + n2 + ":" + n2 +
                         R"(:(0|[1-9][0-9]{0,2})\]\r\n)");
  std::vector<std::string> messages;
  std::string rest = text;
  std::smatch m;
  while (std::regex_search(rest, m, stamp)) {
    EXPECT_EQ(m.position(0), 0) << "text before a time line";
    rest = m.suffix();
    size_t next = rest.find('[');
    messages.push_back(rest.substr(0, next));
    rest = next == std::string::npos ? "" : rest.substr(next);
  }
  ASSERT_EQ(messages.size(), 3u) << text;
  EXPECT_EQ(messages[0], std::string(127, 'x'));
  std::string kanaBytes;
  for (int i = 0; i < 63; ++i) kanaBytes += "\x83\x65";
  EXPECT_EQ(messages[1], kanaBytes);  // 126 bytes: a 128th would halve the 64th character
  EXPECT_EQ(messages[2], "\x83\x65\x83\x58\x83\x67\r\n");
}

TEST_F(JobTest, NothingIsLoggedWithoutTheLogFile) {
  HANDLE h = Begin("127.0.32.7");
  ASSERT_TRUE(StartJob(h, 5));
  ASSERT_TRUE(Write(h, "x"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  EXPECT_EQ(GetFileAttributesW(LogFileName(port_.c_str()).c_str()), INVALID_FILE_ATTRIBUTES);
  // A port name turns into a file name of the log folder only.
  EXPECT_EQ(LogFileName(u"COM5:"), LogFolder() + u"\\COM5_.log");
  EXPECT_EQ(LogFileName(u"..\\a/b*?"), LogFolder() + u"\\.._a_b__.log");
}

TEST_F(JobTest, WritePortConnectsAgainAfterThePrinterDroppedTheConnection) {
  HANDLE h = Begin("127.0.32.8");
  std::string log = CreateLog();
  printer_->DropAfterMessage(1);
  ASSERT_TRUE(StartJob(h, 6));
  ASSERT_TRUE(Write(h, "first"));
  ASSERT_TRUE(printer_->WaitForClosedConnections(1, 10000));
  // Closed between two messages: the close reaches this side before the next.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Sent into the dead connection the bytes would be taken by the kernel and
  // lost: the write finds the printer's close and goes out on a new connection.
  ASSERT_TRUE(Write(h, "again"));
  // A send that fails (a reset) is reported, and the next write connects again.
  host::net::InjectSendFailures(1, 10054);
  EXPECT_FALSE(Write(h, "reset"));
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_EQ(Count(ReadFile(log), "Write Error  Code=10054\r\n"), 1u);
  ASSERT_TRUE(Write(h, "after"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  // The printer may also have recorded other messages (the end-of-connection
  // of the connection that failed): wait for the three data messages.
  std::vector<std::vector<std::string>> perConnection;
  size_t data = 0;
  for (int tries = 0; tries < 1000 && data < 3; ++tries) {
    perConnection.clear();
    data = 0;
    for (const auto& m : printer_->Messages()) {
      if (m.kind != host::testing::MessageKind::Data) continue;
      if (perConnection.size() <= m.connection) perConnection.resize(m.connection + 1);
      perConnection[m.connection].emplace_back(m.data.begin(), m.data.end());
      ++data;
    }
    if (data < 3) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Each connection is served on a thread of its own, so the printer may
  // record a later connection's message before an earlier one's: what holds
  // is which connection carried which write, in accept order.
  EXPECT_EQ(perConnection, (std::vector<std::vector<std::string>>{{"first"}, {"again"}, {"after"}}));
}

TEST_F(JobTest, QuickRefusalIsTriedTwiceTwoSecondsApart) {
  // Nothing listens at this address: every connect is refused at once.
  HANDLE h = Begin("127.0.32.9", false);
  std::string log = CreateLog();
  // Fast enough for the pause, slow enough that a refused connect stays
  // well inside its second (100 ms of real time) however loaded the machine is.
  host::ScopedClockScale fast(10);
  EXPECT_FALSE(StartJob(h, 8));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DWORD began = GetTickCount();
  DWORD written = 5;
  EXPECT_FALSE(Write(h, "data", &written));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(written, 0u);
  DWORD took = GetTickCount() - began;
  EXPECT_GE(took, 2000u);
  EXPECT_LT(took, 10000u);
  EXPECT_EQ(Count(ReadFile(log), " Write (OpenPort) Error\r\n"), 2u);
}

TEST_F(JobTest, SlowConnectFailureIsNotRepeated) {
  SwitchedOffPrinter off("127.0.32.10");
  ASSERT_TRUE(off.ready());
  HANDLE h = Begin("127.0.32.10", false);
  std::string log = CreateLog();
  // The attempt's 21 s are 420 ms of real time: the real time around it,
  // counted 50 times, stays well below a second attempt on a loaded machine.
  host::ScopedClockScale fast(50);
  DWORD began = GetTickCount();
  EXPECT_FALSE(Write(h, "data"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DWORD took = GetTickCount() - began;
  EXPECT_GE(took, 21000u);
  EXPECT_LT(took, 42000u);  // one attempt of about 21 s, not a pause and a second attempt
  EXPECT_EQ(Count(ReadFile(log), " Write (OpenPort) Error\r\n"), 1u);
}

TEST_F(JobTest, SecondJobWaitsForTheFirstJobsEnd) {
  HANDLE h = Begin("127.0.32.11");
  ASSERT_TRUE(StartJob(h, 10));
  ASSERT_TRUE(Write(h, "AAAA"));
  std::atomic<int> started{0};
  std::thread second([&] {
    std::u16string printer = kPrinter;
    started = Calls().pfnStartDocPort(h, printer.data(), 11, 1, nullptr) ? 1 : -1;
    if (started == 1) {
      Write(h, "BBBB");
      Calls().pfnEndDocPort(h);
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(started.load(), 0);
  ASSERT_TRUE(Write(h, "aaaa"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  second.join();
  EXPECT_EQ(started.load(), 1);
  ASSERT_TRUE(printer_->WaitForMessages(3, 10000));
  EXPECT_EQ(Received(), "AAAAaaaaBBBB");
  EXPECT_EQ(host::spooler::JobControls(kPrinter, 10), std::vector<DWORD>{JOB_CONTROL_SENT_TO_PRINTER});
  EXPECT_EQ(host::spooler::JobControls(kPrinter, 11), std::vector<DWORD>{JOB_CONTROL_SENT_TO_PRINTER});
}

TEST_F(JobTest, FailedFirstJobDoesNotHoldUpTheNext) {
  HANDLE h = Begin("127.0.32.12", false);
  EXPECT_FALSE(StartJob(h, 12));
  printer_ = std::make_unique<LoopbackPrinter>("127.0.32.12");
  ASSERT_TRUE(printer_->Start());
  auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(StartJob(h, 13));
  // Not after the first job's 90 s wait for its turn.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  ASSERT_TRUE(Write(h, "next"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  ASSERT_TRUE(printer_->WaitForMessages(1, 10000));
  EXPECT_EQ(Received(), "next");
}

TEST_F(JobTest, WaitForAJobThatDoesNotEndRunsOutWithATimeOut) {
  HANDLE h = Begin("127.0.32.13");
  ASSERT_TRUE(StartJob(h, 14));
  host::ScopedClockScale fast(1000);
  DWORD began = GetTickCount();
  std::u16string printer = kPrinter;
  EXPECT_FALSE(Calls().pfnStartDocPort(h, printer.data(), 15, 1, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_GE(GetTickCount() - began, 90000u);
  // The first job is untouched and ends as its own.
  ASSERT_TRUE(Write(h, "mine"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  EXPECT_EQ(host::spooler::JobControls(kPrinter, 14), std::vector<DWORD>{JOB_CONTROL_SENT_TO_PRINTER});
  EXPECT_TRUE(host::spooler::JobControls(kPrinter, 15).empty());
}

TEST_F(JobTest, PortDeletedWhileOpenLivesUntilItsClosePort) {
  HANDLE h = Begin("127.0.32.14");
  // The spooler refuses to delete a port its printers use; the monitor's own
  // DeletePort is what a port in use must survive.
  std::u16string deleted = u"127.0.32.14";
  EXPECT_TRUE(Calls().pfnDeletePort(nullptr, nullptr, deleted.data()));
  EXPECT_EQ(StoredAddresses(u"127.0.32.14"), u"-");
  HANDLE none = nullptr;
  std::u16string port = port_;
  EXPECT_FALSE(Calls().pfnOpenPort(port.data(), &none));
  // The handle the spooler holds still works until it is closed.
  ASSERT_TRUE(StartJob(h, 16));
  ASSERT_TRUE(Write(h, "last"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  EXPECT_TRUE(Calls().pfnClosePort(h));
  ASSERT_TRUE(printer_->WaitForMessages(2, 10000));
  EXPECT_EQ(Received(), "last");
}

TEST_F(JobTest, ConfiguredAddressTakesTheNextJobAndEndsTheIdleConnection) {
  HANDLE h = Begin("127.0.32.15");
  LoopbackPrinter other("127.0.32.16");
  ASSERT_TRUE(other.Start());
  ASSERT_TRUE(StartJob(h, 17));
  ASSERT_TRUE(Write(h, "old"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  ASSERT_TRUE(host::spooler::ConfigurePortAddress(port_, u"127.0.32.16"));
  ASSERT_TRUE(printer_->WaitForClosedConnections(1, 10000));
  EXPECT_TRUE(printer_->Connections()[0].endMessage);
  ASSERT_TRUE(StartJob(h, 18));
  ASSERT_TRUE(Write(h, "new"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  ASSERT_TRUE(other.WaitForMessages(1, 10000));
  auto bytes = other.JobBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  EXPECT_EQ(Received(), "old");
  other.Stop();
}

TEST_F(JobTest, AddressConfiguredDuringAJobTakesTheNextJobOnly) {
  HANDLE h = Begin("127.0.32.17");
  LoopbackPrinter other("127.0.32.18");
  ASSERT_TRUE(other.Start());
  ASSERT_TRUE(StartJob(h, 19));
  ASSERT_TRUE(Write(h, "before"));
  // The connection is busy with this job: it stays, and the job ends on it.
  ASSERT_TRUE(host::spooler::ConfigurePortAddress(port_, u"127.0.32.18"));
  ASSERT_TRUE(Write(h, "after"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  // The next job, within the ten seconds the connection stays open, goes to
  // the new address; the old printer's connection is ended properly.
  ASSERT_TRUE(StartJob(h, 20));
  ASSERT_TRUE(Write(h, "next"));
  ASSERT_TRUE(Calls().pfnEndDocPort(h));
  ASSERT_TRUE(other.WaitForMessages(1, 10000));
  auto bytes = other.JobBytes();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "next");
  ASSERT_TRUE(printer_->WaitForClosedConnections(1, 10000));
  EXPECT_TRUE(printer_->Connections()[0].endMessage);
  EXPECT_EQ(Received(), "beforeafter");
  other.Stop();
}

}  // namespace
}  // namespace portmon::testing
