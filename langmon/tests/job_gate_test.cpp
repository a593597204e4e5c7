// The job road through the monitor: the frame bytes around the job's data,
// the start gate and the end poll over scripted printer answers, the exact
// port statuses they show, and the write cap.
#include <cctype>
#include <ostream>
#include <string>

#include "kernel/debug_output.h"
#include "monitor_fixture.h"

namespace langmon_test {
namespace {

using host::spooler::PortStatus;

// With no bit set, ReduceStatus returns its empty result (null text, code 0, severity 0), so this
// answer passes the start gate, ends the end poll and clears the port's shown status.
const StatusAnswer kClear{};
// Byte 1, mask 0x04 is bit 2, so the table row is 1 * 8 + 2 = 10: "Head Up", code 6, an error. An
// error is what makes the start gate hold a job.
const StatusAnswer kHeadUp = StatusWith({{1, 0x04}});
// Byte 0, bit 7 gives row 7, "Running", code 1. It is a warning, so it would not hold a job's
// start, but the end poll keeps waiting on it.
const StatusAnswer kRunning = StatusWith({{0, 0x80}});
// Byte 0, bit 1 gives row 1: a warning with code 0. The code alone therefore does not tell it from
// a clear status; text and severity do.
const StatusAnswer kMemoryNearEnd = StatusWith({{0, 0x02}});

class JobTest : public MonitorTest {};

TEST_F(JobTest, ANetworkJobIsFramedAndAskedForItsStatusAtStartAndEnd) {
  PortObj* p = OpenWithPrinter(u"IP_127.0.0.1");
  ASSERT_NE(p, nullptr);
  fake_.SetSteadyStatus(kClear);
  ASSERT_TRUE(StartJob(p, 7));
  EXPECT_TRUE(p->Flags & kPortFlagJobOpen);
  EXPECT_EQ(p->PortKind, kPortKindNetwork);
  EXPECT_TRUE(Write(p, Bytes({'A', 'B', 'C'})));
  EXPECT_TRUE(CfpEndDocPort(p));
  // The end of the job drops the job flag and the printer handle, while the port object itself
  // stays open for another job.
  EXPECT_FALSE(p->Flags & kPortFlagJobOpen);
  EXPECT_EQ(p->PrinterHandle, nullptr);

  // Comparing the whole sequence of kinds pins the order: the start bytes go out before the gate's
  // query, and the end bytes follow the poll's query.
  std::vector<CallKind> kinds;
  for (const auto& c : fake_.Calls()) kinds.push_back(c.kind);
  const std::vector<CallKind> expected = {CallKind::OpenPort,       CallKind::StartDocPort, CallKind::WritePort,
                                          CallKind::GetPrinterData, CallKind::WritePort,    CallKind::GetPrinterData,
                                          CallKind::WritePort,      CallKind::EndDocPort};
  EXPECT_EQ(kinds, expected);
  const auto writes = fake_.DataWrites();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0], kJobStart);
  EXPECT_EQ(writes[1], Bytes({'A', 'B', 'C'}));
  EXPECT_EQ(writes[2], kJobEnd);
  // Both queries, the gate's and the poll's, use the network control code 1 and ask for all 64
  // status bytes.
  for (const auto& c : CallsOf(CallKind::GetPrinterData)) {
    EXPECT_EQ(c.control, 1u);
    EXPECT_EQ(c.size, 64u);
  }
  const auto start = CallsOf(CallKind::StartDocPort);
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].printer, kPrinter);
  EXPECT_EQ(start[0].jobId, 7u);
  // The gate's empty result, the poll's, then the job end's clear.
  EXPECT_EQ(StatusCalls(u"IP_127.0.0.1"),
            (std::vector<PortStatus>{Shown(nullptr, 0, 0), Shown(nullptr, 0, 0), Shown(nullptr, 0, 0)}));
}

// A capped write still succeeds; the caller learns from the written count that it has to send the
// rest. Of 10000 bytes, 4096 are passed down and reported.
TEST_F(JobTest, AWriteIsCappedAt4096Bytes) {
  PortObj* p = OpenWithPrinter(u"IP_CAP");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(StartJob(p, 1));
  std::vector<BYTE> big(10000, 0x55);
  DWORD written = 0;
  EXPECT_TRUE(Write(p, big, &written));
  EXPECT_EQ(written, 4096u);
  // Now the port monitor takes less than it is offered: 4096 bytes are still passed down, but the
  // count reported to the caller is the 1000 really taken.
  fake_.SetWriteCap(1000);
  EXPECT_TRUE(Write(p, big, &written));
  EXPECT_EQ(written, 1000u);
  // Entry 0 is the job's start bytes, so the two data writes are entries 1 and 2.
  const auto writes = CallsOf(CallKind::WritePort);
  ASSERT_GE(writes.size(), 3u);
  EXPECT_EQ(writes[1].size, 4096u);
  EXPECT_EQ(writes[2].size, 4096u);
  EXPECT_EQ(p->EndDocDelay, 100u);
  EXPECT_TRUE(CfpEndDocPort(p));
}

TEST_F(JobTest, AnErrorAtJobStartHoldsTheJobUntilItClears) {
  PortObj* p = OpenWithPrinter(u"IP_HEADUP");
  ASSERT_NE(p, nullptr);
  // The script gives Head Up to the first three queries; the last step, with count 0, then answers
  // whatever queries follow.
  fake_.SetStatusScript({FakeStatusStep{kHeadUp, 3}, FakeStatusStep{kClear, 0}});
  // Tick counts come from the scaled clock of the fixture, so 1500 ms here cost about 1.5 ms of
  // real time. The unsigned difference stays right even if the counter wraps.
  const DWORD started = GetTickCount();
  ASSERT_TRUE(StartJob(p, 3));
  EXPECT_GE(GetTickCount() - started, 1500u);  // three pauses of 500 ms
  // Three held answers and the clear one that releases the job make four queries.
  EXPECT_EQ(fake_.StatusQueries(), 4u);
  // The gate shows the result of each query, repeated ones too, and the final empty result removes
  // "Head Up" from the port.
  EXPECT_EQ(StatusCalls(u"IP_HEADUP"),
            (std::vector<PortStatus>{Shown(u"Head Up", 6, 1), Shown(u"Head Up", 6, 1), Shown(u"Head Up", 6, 1),
                                     Shown(nullptr, 0, 0)}));
  EXPECT_TRUE(CfpEndDocPort(p));
}

TEST_F(JobTest, AWarningLetsTheJobStartAndStaysShownDuringIt) {
  PortObj* p = OpenWithPrinter(u"IP_WARN");
  ASSERT_NE(p, nullptr);
  // The first answer serves the start gate and the clear one the end poll; a warning that stayed
  // on would keep the end poll waiting.
  fake_.SetStatusScript({FakeStatusStep{kMemoryNearEnd, 1}, FakeStatusStep{kClear, 0}});
  ASSERT_TRUE(StartJob(p, 4));
  EXPECT_EQ(fake_.StatusQueries(), 1u);
  ASSERT_TRUE(Write(p, Bytes({1, 2, 3})));
  // The write asks for no status, so the gate's warning is still the port's status here.
  EXPECT_EQ(host::spooler::GetPortStatus(u"IP_WARN"), Shown(u"Memory Near End", 0, 2));
  EXPECT_TRUE(CfpEndDocPort(p));
  EXPECT_FALSE(host::spooler::GetPortStatus(u"IP_WARN").has_value());
}

TEST_F(JobTest, RunningAtTheEndDelaysTheJobEndAndIsShown) {
  PortObj* p = OpenWithPrinter(u"IP_RUN");
  ASSERT_NE(p, nullptr);
  // The first step is used up by the gate. The second answers Running for 3000 ms of scaled time
  // rather than for a number of queries, and the third lets the poll finish.
  fake_.SetStatusScript({FakeStatusStep{kClear, 1}, FakeStatusStep{kRunning, 0, false, 3000}, FakeStatusStep{kClear, 0}});
  ASSERT_TRUE(StartJob(p, 5));
  ASSERT_TRUE(Write(p, Bytes({9})));
  // Forgets what the gate showed, so the list examined below holds the end poll's calls and the
  // job end's clear.
  host::spooler::ClearPortStatusCalls();
  const DWORD started = GetTickCount();
  EXPECT_TRUE(CfpEndDocPort(p));
  EXPECT_GE(GetTickCount() - started, 3000u);
  const auto shown = StatusCalls(u"IP_RUN");
  ASSERT_GE(shown.size(), 3u);
  // Everything but the last two calls must be Running. Writing the bound as i + 2 < size avoids
  // the unsigned underflow that size - 2 would risk on a short list.
  for (size_t i = 0; i + 2 < shown.size(); ++i) EXPECT_EQ(shown[i], Shown(u"Running", 1, 2)) << i;
  EXPECT_EQ(shown[shown.size() - 2], Shown(nullptr, 0, 0));  // the poll's last, clear answer
  EXPECT_EQ(shown.back(), Shown(nullptr, 0, 0));             // the job end clears the port
  EXPECT_EQ(fake_.DataWrites().back(), kJobEnd);
}

TEST_F(JobTest, APrinterSwitchedOffDuringTheEndPollEndsTheJobWithoutTheEndBytes) {
  PortObj* p = OpenWithPrinter(u"IP_OFF");
  ASSERT_NE(p, nullptr);
  // One clear answer opens the gate, two Running answers keep the end poll going, and then the
  // printer stops answering.
  fake_.SetStatusScript({FakeStatusStep{kClear, 1}, FakeStatusStep{kRunning, 2}, FakeStatusStep{{}, 0, true}});
  ASSERT_TRUE(StartJob(p, 6));
  ASSERT_TRUE(Write(p, Bytes({9})));
  // Losing the printer in the end poll does not fail the job end: the end bytes are left out, yet
  // the port monitor's EndDocPort is still called, the port's status is cleared and the job flag
  // dropped.
  EXPECT_TRUE(CfpEndDocPort(p));
  const auto writes = fake_.DataWrites();
  EXPECT_NE(writes.back(), kJobEnd);
  EXPECT_EQ(CallsOf(CallKind::EndDocPort).size(), 1u);
  EXPECT_FALSE(host::spooler::GetPortStatus(u"IP_OFF").has_value());
  EXPECT_FALSE(p->Flags & kPortFlagJobOpen);
}

TEST_F(JobTest, APrinterThatDoesNotAnswerFailsTheJobStartAndEndsItBelow) {
  PortObj* p = OpenWithPrinter(u"IP_SILENT");
  ASSERT_NE(p, nullptr);
  fake_.SetStatusScript({FakeStatusStep{{}, 0, true}});
  EXPECT_FALSE(StartJob(p, 8));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The port monitor had accepted its StartDocPort, so the failed gate must close that document
  // below; otherwise it would stay open there after the caller saw a failure.
  EXPECT_EQ(CallsOf(CallKind::EndDocPort).size(), 1u);
  EXPECT_FALSE(p->Flags & kPortFlagJobOpen);
  // JobStarting keeps its value after the failed start, and the later start on the same port must
  // work in spite of it.
  EXPECT_EQ(p->JobStarting, 1u);
  BYTE b = 0;
  DWORD n = 0;
  // Without an open job a write is refused, even with a valid buffer and count.
  EXPECT_FALSE(CfpWritePort(p, &b, 1, &n));
  // The next job starts afresh once the printer answers again.
  fake_.SetSteadyStatus(kClear);
  EXPECT_TRUE(StartJob(p, 9));
  EXPECT_TRUE(CfpEndDocPort(p));
}

// A refusal by the port monitor does not cut the start sequence short: the start bytes and one
// status query still go out. As no document was opened below, EndDocPort is not called, and no
// status is shown.
TEST_F(JobTest, AFailedStartAtThePortMonitorStillSendsTheStartBytesAndAsksOnce) {
  PortObj* p = OpenWithPrinter(u"IP_NOSTART");
  ASSERT_NE(p, nullptr);
  fake_.FailStartDocPort(true);
  EXPECT_FALSE(StartJob(p, 10));
  EXPECT_EQ(fake_.DataWrites(), (std::vector<std::vector<BYTE>>{kJobStart}));
  EXPECT_EQ(fake_.StatusQueries(), 1u);
  EXPECT_TRUE(CallsOf(CallKind::EndDocPort).empty());
  EXPECT_TRUE(StatusCalls(u"IP_NOSTART").empty());
}

TEST_F(JobTest, AJobStartWhileAJobIsOpenIsRefused) {
  PortObj* p = OpenWithPrinter(u"IP_TWICE");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(StartJob(p, 11, u"first"));
  // Drops the first job's calls, so an empty list below proves that the refused start sent nothing
  // to the port monitor.
  fake_.ClearCalls();
  EXPECT_FALSE(StartJob(p, 12, u"second"));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // The refusal comes before the port object is changed: document name and job id still belong to
  // the first job, which can then end normally.
  EXPECT_EQ(std::u16string(p->DocumentName), u"first");
  EXPECT_EQ(p->JobId, 11u);
  EXPECT_TRUE(fake_.Calls().empty());
  EXPECT_TRUE(CfpEndDocPort(p));
}

// With job id 0 no printer is opened, and RtpSetPortStatus refuses a port without a printer
// handle, so no status reaches the spooler. The gate works all the same: Head Up holds the job
// once and the second query releases it.
TEST_F(JobTest, JobIdZeroOpensNoPrinterAndSetsNoStatus) {
  PortObj* p = OpenWithPrinter(u"IP_ZERO");
  ASSERT_NE(p, nullptr);
  fake_.SetStatusScript({FakeStatusStep{kHeadUp, 1}, FakeStatusStep{kClear, 0}});
  ASSERT_TRUE(StartJob(p, 0));
  EXPECT_EQ(p->PrinterHandle, nullptr);
  EXPECT_EQ(fake_.StatusQueries(), 2u);
  EXPECT_TRUE(CfpEndDocPort(p));
  EXPECT_TRUE(StatusCalls(u"IP_ZERO").empty());
}

TEST_F(JobTest, TheStartGateGivesUpAtItsBound) {
  // A slow clock: the first query and the registry writes of its status take
  // real time, a lot of it on a loaded machine, and the gate must still have
  // time left for a second query. The bound is a second of real time.
  clock_.reset();
  host::ScopedClockScale scale(2.0);
  // The limits are part of the port object, so the file has to exist before the port is opened.
  WriteIni("[Time]\r\nStartGateLimit=2000\r\n");
  PortObj* p = OpenWithPrinter(u"IP_GATE");
  ASSERT_NE(p, nullptr);
  fake_.SetSteadyStatus(kHeadUp);
  const DWORD started = GetTickCount();
  EXPECT_FALSE(StartJob(p, 13));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_GE(GetTickCount() - started, 2000u);
  EXPECT_GE(fake_.StatusQueries(), 2u);
  // With pauses of 500 ms, a bound of 2000 ms leaves room for queries at about 0, 500, 1000, 1500
  // and 2000 ms, which is five; six allows one to spare.
  EXPECT_LE(fake_.StatusQueries(), 6u);
  EXPECT_EQ(CallsOf(CallKind::EndDocPort).size(), 1u);
}

TEST_F(JobTest, TheEndPollEndsAtItsBoundAsAfterAnAnswer) {
  clock_.reset();
  host::ScopedClockScale scale(100.0);
  // A poll interval of 500 ms keeps the number of queries small enough to check; the default of 10
  // ms would allow hundreds within the 3000 ms bound.
  WriteIni("[Time]\r\nStatusCheck=500\r\nEndPollLimit=3000\r\n");
  PortObj* p = OpenWithPrinter(u"IP_POLL");
  ASSERT_NE(p, nullptr);
  // Mask 0x20 is bit 5 of byte 0, an information row. It is no error, but it is not clear either,
  // so the poll can finish by its time bound alone.
  fake_.SetStatusScript({FakeStatusStep{kClear, 1}, FakeStatusStep{StatusWith({{0, 0x20}}), 0}});  // steady Label Near End
  ASSERT_TRUE(StartJob(p, 14));
  const DWORD started = GetTickCount();
  EXPECT_TRUE(CfpEndDocPort(p));
  EXPECT_GE(GetTickCount() - started, 3000u);
  // One query for the gate and about seven for the poll (3000 / 500, and the first at once) make
  // eight; twelve leaves a margin.
  EXPECT_LE(fake_.StatusQueries(), 12u);
  // Running into the bound differs from losing the printer: the end bytes are still sent.
  EXPECT_EQ(fake_.DataWrites().back(), kJobEnd);
  EXPECT_FALSE(host::spooler::GetPortStatus(u"IP_POLL").has_value());
}

// A port name and the call that carries its status query: WritePort where an ENQ byte is written
// to the line, GetPrinterData where a control request is made.
struct PathCase {
  const char16_t* port;
  CallKind query;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase. Without it a failing case would be reported as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) { *os << host::Utf16ToUtf8(c.port); }

// The port's name with what a test name cannot hold as '_': "COM1_", "IP_127_0_0_2".
std::string PortCaseName(const testing::TestParamInfo<PathCase>& info) {
  std::string n = host::Utf16ToUtf8(info.param.port);
  // GoogleTest accepts letters, digits and underscores in such names, and they must be unique
  // within the instantiation. The cast matters because isalnum is undefined for negative char
  // values.
  for (char& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
}

// JobTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StatusPathTest : public JobTest, public testing::WithParamInterface<PathCase> {};

TEST_P(StatusPathTest, EachKindOfPortAsksItsOwnWay) {
  const std::u16string port = GetParam().port;
  PortObj* p = OpenWithPrinter(port);
  ASSERT_NE(p, nullptr);
  fake_.SetSteadyStatus(kClear);
  ASSERT_TRUE(StartJob(p, 20));
  // Calls 0 to 2 are OpenPort, StartDocPort and the start bytes; the query is therefore call 3.
  const auto calls = fake_.Calls();
  // Behind the start bytes: the status query of the port's kind.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[2].data, kJobStart);
  if (GetParam().query == CallKind::WritePort) {
    EXPECT_EQ(calls[3].kind, CallKind::WritePort);
    EXPECT_EQ(calls[3].data, Bytes({0x05}));
    ASSERT_GE(calls.size(), 5u);
    // A serial or parallel query takes two calls: the ENQ byte is written, then the 64-byte answer
    // is read.
    EXPECT_EQ(calls[4].kind, CallKind::ReadPort);
    EXPECT_EQ(calls[4].size, 64u);
  } else {
    EXPECT_EQ(calls[3].kind, CallKind::GetPrinterData);
    const bool usb = port.find(u"USB") != std::u16string::npos;
    // A USB port gets the vendor command with the ENQ byte as its input; a network port gets
    // control 1 with no input at all.
    EXPECT_EQ(calls[3].control, usb ? 0x22003Cu : 1u);
    EXPECT_EQ(calls[3].data, usb ? Bytes({0x05}) : std::vector<BYTE>{});
  }
  EXPECT_TRUE(CfpEndDocPort(p));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StatusPathTest,
                         testing::Values(PathCase{u"COM1:", CallKind::WritePort}, PathCase{u"LPT1:", CallKind::WritePort},
                                         PathCase{u"USB001", CallKind::GetPrinterData},
                                         PathCase{u"IP_127.0.0.2", CallKind::GetPrinterData}),
                         PortCaseName);

TEST_F(JobTest, ASerialAnswerIsReadInPiecesUntilComplete) {
  PortObj* p = OpenWithPrinter(u"COM2:");
  ASSERT_NE(p, nullptr);
  fake_.SetSteadyStatus(kMemoryNearEnd);
  // The fake now returns at most 20 bytes per read, without delay.
  fake_.SetReadChunk(20, 0);
  // The counter runs for as long as the module is loaded, across ports and tests, so only its
  // difference means anything.
  const DWORD enqBefore = OutEnqCounter();
  ASSERT_TRUE(StartJob(p, 21));
  std::vector<DWORD> asked;
  for (const auto& c : CallsOf(CallKind::ReadPort)) asked.push_back(c.size);
  // Each read asks for what is still missing: 64, then 64 - 20 = 44, 24 and 4. The single ENQ
  // counted below shows that a short read does not restart the query.
  EXPECT_EQ(asked, (std::vector<DWORD>{64, 44, 24, 4}));
  EXPECT_EQ(OutEnqCounter() - enqBefore, 1u);
  EXPECT_EQ(host::spooler::GetPortStatus(u"COM2:"), Shown(u"Memory Near End", 0, 2));
  // Memory Near End would keep the end poll waiting, so the printer is made clear before the job
  // ends.
  fake_.SetSteadyStatus(kClear);
  EXPECT_TRUE(CfpEndDocPort(p));
}

// The debug trace of a serial query: the ENQ with its running count, the
// answer's length, and status byte 0 when it is exactly 0x40.
TEST_F(JobTest, ASerialQueryTracesItsEnqAndItsAnswer) {
  PortObj* p = OpenWithPrinter(u"COM4:");
  ASSERT_NE(p, nullptr);
  // No job is started here, so the port's kind, by which the query picks its way, is set by hand.
  p->PortKind = kPortKindSerial;
  std::vector<std::u16string> lines;
  // The sink writes into a local vector, so the previous one must be back before the test returns.
  // The checks in between are EXPECT, which do not leave the function early.
  auto previous = host::SetDebugSink([&](std::u16string_view t) { lines.emplace_back(t); });
  const auto enq = [](DWORD n) { return u"output ENQ = " + host::Utf8ToUtf16(std::to_string(n)) + u" \n"; };
  const DWORD before = OutEnqCounter();
  StatusMessageEntry result{};
  fake_.SetSteadyStatus(StatusWith({{0, 0x40}}));
  EXPECT_TRUE(GetPrinterStatus(p, &result, nullptr));
  fake_.SetSteadyStatus(StatusWith({{0, 0x41}}));
  EXPECT_TRUE(GetPrinterStatus(p, &result, nullptr));
  host::SetDebugSink(previous);
  EXPECT_EQ(lines, (std::vector<std::u16string>{enq(before + 1), u"len= 0 dwRead= 64, rlen= 0\n", u"status[0] = 40\n",
                                                 enq(before + 2), u"len= 0 dwRead= 64, rlen= 0\n"}));
}

TEST_F(JobTest, ASerialAnswerCompletedAfter30SecondsFailsTheQuery) {
  PortObj* p = OpenWithPrinter(u"COM3:");
  ASSERT_NE(p, nullptr);
  fake_.SetSteadyStatus(kClear);
  // The answer arrives 31000 ms after it is asked for, beyond the limit of 30000 in
  // kSerialAnswerLimit, so even a complete answer counts as a failed query.
  fake_.SetReadChunk(0, 31000);
  EXPECT_FALSE(StartJob(p, 22));
  EXPECT_EQ(CallsOf(CallKind::EndDocPort).size(), 1u);
}

TEST_F(JobTest, AFailedEnqWriteOrReadFailsTheQuery) {
  PortObj* p = OpenWithPrinter(u"LPT3:");
  ASSERT_NE(p, nullptr);
  fake_.FailEnqWrite(true);
  EXPECT_FALSE(StartJob(p, 23));
  // When the ENQ cannot be written, no answer is awaited.
  EXPECT_TRUE(CallsOf(CallKind::ReadPort).empty());
  fake_.FailEnqWrite(false);
  fake_.FailReadPort(true);
  EXPECT_FALSE(StartJob(p, 24));
  fake_.FailReadPort(false);
  // Neither failed start leaves the port marked busy: a third job starts on the same object.
  EXPECT_TRUE(StartJob(p, 25));
  EXPECT_TRUE(CfpEndDocPort(p));
}

TEST_F(JobTest, ReadsPassThroughUnderTheLock) {
  PortObj* p = OpenWithPrinter(u"IP_READ");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(StartJob(p, 26));
  fake_.SetFirmwareReply(Bytes({1, 2, 3}));
  // A read needs an open job, and after this write the fake has its firmware reply ready for
  // reading.
  ASSERT_TRUE(Write(p, std::vector<BYTE>{0x1C, 'V', 'G', 0x1A}));
  BYTE buf[16] = {};
  DWORD n = 0;
  EXPECT_TRUE(CfpReadPort(p, buf, sizeof buf, &n));
  // The short count is passed up as it is: three bytes in a buffer of 16.
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(buf[2], 3);
  EXPECT_TRUE(CfpEndDocPort(p));
}

}  // namespace
}  // namespace langmon_test
