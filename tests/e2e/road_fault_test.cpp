// Faults on the whole road of a job (spooler, language monitor, port monitor,
// TCP, loopback printer): the printer closing the connection between two
// messages, a printer that never answers a status request, a printer that
// refuses, cannot be reached or whose name does not resolve, and many jobs at
// once to one port and to several. No job may be lost or mixed with another.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kernel/clock_control.h"
#include "kernel/text.h"
#include "net/net_control.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/road_fault_support.h"
#include "spooler/monitor_port_admin.h"
#include "spooler/port_route.h"
#include "spooler/spool_jobs.h"
#include "testing/loopback_switched_off_printer.h"
#include "testing/test_printers.h"

namespace portmon::e2e {
namespace {

using host::testing::ConnectScript;
using host::testing::LoopbackPrinter;
using host::testing::MessageKind;
using host::testing::SwitchedOffPrinter;

const std::vector<uint8_t> kStart = {0x13, 0x31};
const std::vector<uint8_t> kEnd = {0x13, 0x30};

struct Outcome {
  BOOL sent = FALSE;
  DWORD error = 0;
};

// Job bytes that name their job: "<tag>:" and then a pattern of that job.
std::vector<BYTE> JobData(const std::string& tag, size_t size) {
  std::vector<BYTE> data(tag.begin(), tag.end());
  data.push_back(':');
  for (size_t i = data.size(); i < size; ++i) data.push_back(BYTE('a' + (i * 7 + tag.size()) % 26));
  return data;
}

std::vector<uint8_t> Framed(const std::vector<BYTE>& data) {
  std::vector<uint8_t> out = kStart;
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), kEnd.begin(), kEnd.end());
  return out;
}

class RoadFault : public EndToEndTest {
 protected:
  // The printer has closed its socket; its close still has to reach the
  // monitor's side before the next message for the close to lie between two
  // messages (a message sent while the close is on its way is lost: TCP
  // tells the sender nothing, and the printer's protocol has no receipt).
  static void LetTheCloseArrive() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

  void Network(const std::u16string& printer, const std::u16string& port, const std::u16string& address) {
    ASSERT_TRUE(host::spooler::AddPortWithAddress(u"Q-7700 TCP/IP Port", port, address)) << GetLastError();
    ASSERT_EQ(host::testing::InstallTestPrinter(printer, u"Q-7700-12", port), ERROR_SUCCESS);
  }

  // A RAW job written in pieces of `piece` bytes, as an application writes.
  static Outcome Print(const std::u16string& printer, const std::vector<BYTE>& data, size_t piece = 4096) {
    std::u16string name = printer;
    HANDLE h = nullptr;
    if (!OpenPrinterW(name.data(), &h, nullptr)) return {FALSE, GetLastError()};
    std::u16string doc = u"label";
    DOC_INFO_1W info{doc.data(), nullptr, nullptr};
    Outcome o;
    if (StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
      o.error = GetLastError();
      ClosePrinter(h);
      return o;
    }
    for (size_t done = 0; done < data.size();) {
      DWORD n = DWORD(std::min(piece, data.size() - done)), written = 0;
      if (!WritePrinter(h, const_cast<BYTE*>(data.data() + done), n, &written)) break;
      done += written;
    }
    o.sent = EndDocPrinter(h);
    o.error = o.sent ? 0 : GetLastError();
    ClosePrinter(h);
    return o;
  }

  // Spool files of jobs that did not reach their printer and are kept.
  static std::vector<std::string> KeptJobs() {
    std::vector<std::string> kept;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(host::spooler::SpoolDirectory(), ec))
      if (e.path().extension() == ".spl") kept.push_back(e.path().string());
    return kept;
  }
};

// Message numbers on the wire: 1 the start bytes, 2 the status request of the
// start gate, 3..7 the five pieces of label data, 8 the end poll's request, 9
// the end bytes. The printer closes the connection after the given piece,
// and the job goes on only once the close has arrived: between two messages.
struct DropCase {
  const char* what;
  size_t afterPiece;  // 1..5
};
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.what; }

class ClosedBetweenMessages : public RoadFault, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ClosedBetweenMessages, EveryLaterMessageArrivesOnTheNewConnection) {
  const DropCase& c = GetParam();
  const std::string address = "127.0.89." + std::to_string(10 + c.afterPiece);
  LoopbackPrinter printer(address);
  ASSERT_TRUE(printer.Start());
  Network(u"Dropping", u"Q7Drop", host::Utf8ToUtf16(address));
  printer.DropAfterMessage(2 + c.afterPiece);
  const std::vector<BYTE> label = JobData("drop", 5 * 4096);

  // The job as the spooler hands it to the port: through the language
  // monitor and the port monitor, piece by piece.
  auto job = host::spooler::OpenPortJob(u"Dropping", u"Q7Drop", u"label", 41);
  ASSERT_NE(job, nullptr) << GetLastError();
  for (size_t piece = 1; piece <= 5; ++piece) {
    DWORD written = 0;
    EXPECT_TRUE(job->Write(label.data() + (piece - 1) * 4096, 4096, &written)) << "piece " << piece;
    EXPECT_EQ(written, 4096u);
    if (piece == c.afterPiece) {
      ASSERT_TRUE(printer.WaitForClosedConnections(1, 10000));
      LetTheCloseArrive();
    }
  }
  EXPECT_TRUE(job->End());
  ASSERT_TRUE(printer.WaitForMessages(9, 20000));
  EXPECT_EQ(printer.JobBytes(), Framed(label));
  const auto messages = printer.Messages();
  ASSERT_EQ(messages.size(), 9u);
  for (size_t k = 0; k < messages.size(); ++k)
    EXPECT_EQ(messages[k].connection, k < 2 + c.afterPiece ? 0u : 1u) << "message " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(Road, ClosedBetweenMessages,
                         ::testing::Values(DropCase{"AfterTheFirstPiece", 1}, DropCase{"InTheMiddle", 3},
                                           DropCase{"BeforeTheEndPoll", 5}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(RoadFault, APrinterThatClosedTheIdleConnectionGetsTheNextJobOnANewOne) {
  LoopbackPrinter printer("127.0.89.16");
  ASSERT_TRUE(printer.Start());
  Network(u"Idle", u"Q7Idle", u"127.0.89.16");
  const std::vector<BYTE> first = JobData("first", 6000), second = JobData("second", 6000);
  // The first job's last message is its end bytes: the printer closes then,
  // within the ten seconds the monitor keeps the connection.
  printer.DropAfterMessage(6);
  ASSERT_TRUE(Print(u"Idle", first).sent);
  ASSERT_TRUE(printer.WaitForClosedConnections(1, 10000));
  LetTheCloseArrive();
  EXPECT_TRUE(Print(u"Idle", second).sent);
  ASSERT_TRUE(printer.WaitForMessages(12, 20000));
  std::vector<uint8_t> both = Framed(first);
  const std::vector<uint8_t> next = Framed(second);
  both.insert(both.end(), next.begin(), next.end());
  EXPECT_EQ(printer.JobBytes(), both);
  EXPECT_EQ(printer.Messages().back().connection, 1u);
  EXPECT_TRUE(KeptJobs().empty());
}

TEST_F(RoadFault, AFailedWriteIsReportedNeverCountedAndSentAgain) {
  LoopbackPrinter printer("127.0.89.20");
  ASSERT_TRUE(printer.Start());
  Network(u"Failing", u"Q7Fail", u"127.0.89.20");
  const std::vector<BYTE> label = JobData("fail", 3 * 4096);
  // The sends of messages 1 and 2 (headers and data) go through; the header
  // of the first label piece fails as a reset connection does.
  host::net::InjectSendFailures(1, 10054, 3);
  host::ScopedClockScale fast(20);  // the spooler's pause before it tries again
  const Outcome o = Print(u"Failing", label);
  host::net::InjectSendFailures(0, 0);
  EXPECT_TRUE(o.sent) << "error " << o.error;
  ASSERT_TRUE(printer.WaitForJobBytes(Framed(label).size(), 20000));
  EXPECT_EQ(printer.JobBytes(), Framed(label));
  EXPECT_TRUE(KeptJobs().empty());
}

TEST_F(RoadFault, APrinterThatNeverAnswersFailsTheJobInTimeAndLeavesThePortUsable) {
  LoopbackPrinter printer("127.0.89.21");
  ASSERT_TRUE(printer.Start());
  Network(u"Silent", u"Q7Silent", u"127.0.89.21");
  // Warm up: the monitors are loaded and their threads started.
  ASSERT_TRUE(Print(u"Silent", JobData("warm", 10)).sent);
  ASSERT_TRUE(printer.WaitForMessages(5, 20000));
  const size_t threads = ThreadCount();

  host::testing::AnswerScript silent;
  silent.withhold = true;
  printer.SetAnswerScript(silent);
  printer.ClearRecords();
  Outcome o;
  uint64_t took;
  {
    // The job's own work takes real time, which the fast clock multiplies:
    // at this scale a loaded machine has 1.8 s of it before the job looks
    // as long as two status reads.
    host::ScopedClockScale fast(50);
    const uint64_t began = host::HostMilliseconds();
    o = Print(u"Silent", JobData("lost?", 100));
    took = host::HostMilliseconds() - began;
  }
  EXPECT_FALSE(o.sent);
  EXPECT_NE(o.error, 0u);
  // One status read: a select of 90 s, then the marker window has run out.
  EXPECT_GE(took, 90000u);
  EXPECT_LT(took, 180000u);
  size_t requests = 0;
  for (const auto& m : printer.Messages()) requests += m.kind == MessageKind::StatusRequest;
  EXPECT_EQ(requests, 1u);
  EXPECT_EQ(KeptJobs().size(), 1u) << "the job is kept";

  printer.SetAnswerScript({});
  printer.ClearRecords();
  const std::vector<BYTE> next = JobData("next", 5000);
  ASSERT_TRUE(Print(u"Silent", next).sent);
  ASSERT_TRUE(printer.WaitForJobBytes(Framed(next).size(), 20000));
  EXPECT_EQ(printer.JobBytes(), Framed(next));
  // Nothing is left waiting for the silent printer.
  for (int i = 0; i < 1000 && ThreadCount() > threads; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_LE(ThreadCount(), threads);
}

enum class Kind { Refusing, NothingListens, SwitchedOff, UnknownName };
struct UnreachableCase {
  const char* what;
  Kind kind;
  std::u16string address;
};
void PrintTo(const UnreachableCase& c, std::ostream* os) { *os << c.what; }

class Unreachable : public RoadFault, public ::testing::WithParamInterface<UnreachableCase> {};

TEST_P(Unreachable, AClearErrorAndTheJobIsKept) {
  const UnreachableCase& c = GetParam();
  // Names resolve from this table only, so a lookup never leaves the machine.
  host::net::SetHostTable({{"q7-known-printer", 0x7F005916}});
  std::unique_ptr<LoopbackPrinter> refusing;
  std::unique_ptr<SwitchedOffPrinter> off;
  if (c.kind == Kind::Refusing) {
    refusing = std::make_unique<LoopbackPrinter>(host::Utf16ToUtf8(c.address));
    refusing->SetConnectScript(ConnectScript{uint8_t{0x15}, 0});
    ASSERT_TRUE(refusing->Start());
  } else if (c.kind == Kind::SwitchedOff) {
    off = std::make_unique<SwitchedOffPrinter>(host::Utf16ToUtf8(c.address));
    ASSERT_TRUE(off->ready());
  }

  Network(u"Away", u"Q7Away", c.address);
  Outcome o;
  {
    // A faster clock shortens the platform's connect time-out and the pause
    // before a second connect; a refusal keeps the real millisecond it has.
    host::ScopedClockScale scale(c.kind == Kind::SwitchedOff ? 200 : c.kind == Kind::Refusing ? 1 : 20);
    o = Print(u"Away", JobData("kept", 300));
  }
  host::net::ClearHostTable();
  EXPECT_FALSE(o.sent) << c.what;
  // The port monitor's reason: no connection to the printer could be made. A
  // refusal that comes later than the millisecond the connect waits for it
  // (a loaded machine) is seen by the start gate instead, which refuses the job.
  if (c.kind == Kind::Refusing && o.error == DWORD(ERROR_INVALID_PARAMETER)) {
    SUCCEED() << "the refusal came late";
  } else {
    EXPECT_EQ(o.error, DWORD(ERROR_INVALID_HANDLE)) << c.what;
  }
  const auto kept = KeptJobs();
  ASSERT_EQ(kept.size(), 1u) << c.what;
  const std::vector<BYTE> job = JobData("kept", 300);
  EXPECT_EQ(host::testing::ReadWholeFile(kept[0]), std::string(job.begin(), job.end())) << c.what;
  if (refusing) {
    EXPECT_TRUE(refusing->JobBytes().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Road, Unreachable,
                         ::testing::Values(UnreachableCase{"refused", Kind::Refusing, u"127.0.89.22"},
                                           UnreachableCase{"nothing listens", Kind::NothingListens, u"127.0.89.24"},
                                           UnreachableCase{"switched off", Kind::SwitchedOff, u"127.0.89.23"},
                                           UnreachableCase{"unknown name", Kind::UnknownName, u"q7-unknown-printer"}),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           std::replace(n.begin(), n.end(), ' ', '_');
                           return n;
                         });

// Splits a printer's job bytes into the framed jobs they hold; false when a
// job is cut or mixed with another.
bool SplitJobs(const std::vector<uint8_t>& stream, std::vector<std::string>* jobs) {
  size_t i = 0;
  while (i < stream.size()) {
    if (i + 2 > stream.size() || stream[i] != 0x13 || stream[i + 1] != 0x31) return false;
    size_t end = i + 2;
    while (end + 1 < stream.size() && !(stream[end] == 0x13 && stream[end + 1] == 0x30)) ++end;
    if (end + 1 >= stream.size()) return false;
    jobs->emplace_back(stream.begin() + long(i + 2), stream.begin() + long(end));
    i = end + 2;
  }
  return true;
}

struct ConcurrentCase {
  const char* what;
  size_t ports;
};
void PrintTo(const ConcurrentCase& c, std::ostream* os) { *os << c.what; }

class Concurrent : public RoadFault, public ::testing::WithParamInterface<ConcurrentCase> {};

TEST_P(Concurrent, EveryJobArrivesWholeAndInOrderPerPort) {
  constexpr size_t kThreads = 4, kJobs = 3;
  const size_t ports = GetParam().ports;
  std::vector<std::unique_ptr<LoopbackPrinter>> printers;
  for (size_t p = 0; p < ports; ++p) {
    const std::string address = "127.0.89." + std::to_string((ports == 1 ? 30 : 31) + p);
    printers.push_back(std::make_unique<LoopbackPrinter>(address));
    ASSERT_TRUE(printers.back()->Start());
    ASSERT_TRUE(host::spooler::AddPortWithAddress(u"Q-7700 TCP/IP Port", u"Q7Many" + host::Utf8ToUtf16(std::to_string(p)),
                                                  host::Utf8ToUtf16(address)));
  }
  // One printer per thread; threads share ports when there are fewer ports.
  for (size_t t = 0; t < kThreads; ++t)
    ASSERT_EQ(host::testing::InstallTestPrinter(u"Many " + host::Utf8ToUtf16(std::to_string(t)), u"Q-7700-12",
                                                u"Q7Many" + host::Utf8ToUtf16(std::to_string(t % ports))),
              ERROR_SUCCESS);

  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (size_t j = 0; j < kJobs; ++j) {
        const std::string tag = "t" + std::to_string(t) + "j" + std::to_string(j);
        if (!Print(u"Many " + host::Utf8ToUtf16(std::to_string(t)), JobData(tag, 3000 + 1500 * j), 1000).sent)
          ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);

  for (size_t p = 0; p < ports; ++p) {
    const size_t expected = (kThreads / ports + (p < kThreads % ports ? 1 : 0)) * kJobs;
    // A loaded machine may add status requests to the count of messages, so
    // wait for the jobs themselves: every one whole, or the time runs out.
    std::vector<std::string> jobs;
    bool whole = false;
    for (int tries = 0; tries < 1000 && !(whole && jobs.size() >= expected); ++tries) {
      jobs.clear();
      whole = SplitJobs(printers[p]->JobBytes(), &jobs);
      if (!(whole && jobs.size() >= expected)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(whole) << "port " << p << ": a job was cut or mixed";
    ASSERT_EQ(jobs.size(), expected) << "port " << p;
    std::vector<size_t> next(kThreads, 0);
    for (const std::string& job : jobs) {
      const size_t colon = job.find(':');
      ASSERT_NE(colon, std::string::npos);
      const std::string tag = job.substr(0, colon);
      const size_t t = size_t(tag[1] - '0'), j = size_t(tag[3] - '0');
      EXPECT_EQ(t % ports, p) << tag << " reached another port's printer";
      EXPECT_EQ(j, next[t]++) << "jobs of thread " << t << " out of order";
      const std::vector<BYTE> want = JobData(tag, 3000 + 1500 * j);
      EXPECT_EQ(job, std::string(want.begin(), want.end())) << tag << " is not whole";
    }
  }
  EXPECT_TRUE(KeptJobs().empty());
}

INSTANTIATE_TEST_SUITE_P(Road, Concurrent,
                         ::testing::Values(ConcurrentCase{"OnePort", 1}, ConcurrentCase{"SeveralPorts", 3}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace portmon::e2e
