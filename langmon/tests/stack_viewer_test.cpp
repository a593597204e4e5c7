// The monitor as the spooler stacks it over a port's monitor, and a status
// viewer in another process watching the port's block change during a job.
#include "spooler/langmon_stack.h"
#include "monitor_fixture.h"
#include "tests/support/q7host_process.h"

namespace langmon_test {
namespace {

class StackTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    LinkBuiltMonitor();
  }
  void TearDown() override {
    host::spooler::CloseLanguageMonitorPorts();
    MonitorTest::TearDown();
  }

  bool RunJob(const std::u16string& port, DWORD jobId, const std::vector<std::vector<BYTE>>& pieces,
              const std::u16string& doc = u"label") {
    auto job = host::spooler::OpenLanguageMonitorJob(u"TWZRN", fake_.Table(), kPrinter, port, doc, jobId);
    if (!job) return false;
    for (const auto& piece : pieces) {
      size_t done = 0;
      while (done < piece.size()) {
        DWORD written = 0;
        if (!job->Write(piece.data() + done, static_cast<DWORD>(piece.size() - done), &written) || written == 0)
          return false;
        done += written;
      }
    }
    return job->End() != FALSE;
  }
};

TEST_F(StackTest, ThePrintersDriverNamesTheMonitor) {
  InstallPrinter(u"IP_NAMED");
  EXPECT_EQ(host::spooler::PrinterLanguageMonitor(kPrinter), u"TWZRN");
  EXPECT_EQ(host::spooler::PrinterLanguageMonitor(u"no such printer"), u"");
  EXPECT_FALSE(host::spooler::PortTakesLanguageMonitor(u"FILE:"));
  EXPECT_TRUE(host::spooler::PortTakesLanguageMonitor(u"IP_127.0.0.1"));
}

TEST_F(StackTest, JobsTravelThroughTheLoadedMonitorAndKeepThePortOpen) {
  InstallPrinter(u"IP_STACK");
  std::vector<BYTE> big(10000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
  ASSERT_TRUE(RunJob(u"IP_STACK", 1, {big}));
  ASSERT_TRUE(RunJob(u"IP_STACK", 2, {}));  // an empty job is framed all the same
  EXPECT_EQ(CallsOf(CallKind::OpenPort).size(), 1u);
  const auto writes = fake_.DataWrites();
  // Job 1: start bytes, the data in pieces of at most 4096 bytes, end bytes; job 2: the frame alone.
  ASSERT_EQ(writes.size(), 1u + 3u + 1u + 2u);
  EXPECT_EQ(writes[0], kJobStart);
  std::vector<BYTE> data;
  for (size_t i = 1; i <= 3; ++i) {
    EXPECT_LE(writes[i].size(), 4096u);
    data.insert(data.end(), writes[i].begin(), writes[i].end());
  }
  EXPECT_EQ(data, big);
  EXPECT_EQ(writes[4], kJobEnd);
  EXPECT_EQ(writes[5], kJobStart);
  EXPECT_EQ(writes[6], kJobEnd);
  host::spooler::CloseLanguageMonitorPorts();
  EXPECT_EQ(CallsOf(CallKind::ClosePort).size(), 1u);
  EXPECT_EQ(fake_.OpenHandles(), 0u);
}

TEST_F(StackTest, APrinterThatDoesNotAnswerRefusesTheJob) {
  InstallPrinter(u"IP_DEAD");
  fake_.SetStatusScript({FakeStatusStep{{}, 0, true}});
  EXPECT_FALSE(RunJob(u"IP_DEAD", 3, {Bytes({1})}));
  EXPECT_EQ(CallsOf(CallKind::EndDocPort).size(), 1u);
}

TEST_F(StackTest, AViewerInAnotherProcessSeesTheBlockChange) {
  InstallPrinter(u"IP_VIEWER");
  clock_.reset();  // real time: the viewer, in its own process, reads every 10 ms
  host::ScopedClockScale realTime(1.0);
  q7::testing::Q7HostProcess viewer(root_->path(), {"status", "IP_VIEWER", "--watch", "30000", "--changes", "2"});
  ASSERT_TRUE(viewer.Started());
  ASSERT_TRUE(viewer.WaitFor("watching", 10000)) << viewer.Output();
  // Head Up at the start for two queries (one pause of 500 ms between), then clear.
  fake_.SetStatusScript({FakeStatusStep{StatusWith({{1, 0x04}}), 2}, FakeStatusStep{StatusAnswer{}, 0}});
  auto job = host::spooler::OpenLanguageMonitorJob(u"TWZRN", fake_.Table(), kPrinter, u"IP_VIEWER", u"label", 9);
  ASSERT_NE(job, nullptr);
  ASSERT_TRUE(viewer.WaitFor("change 2", 10000)) << viewer.Output();
  EXPECT_TRUE(job->End());
  EXPECT_EQ(viewer.Finish(), 0) << viewer.Output();
  const std::string& out = viewer.Output();
  const size_t first = out.find("change 1");
  const size_t second = out.find("change 2");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(out.find("shown: Head Up (port status 6, error)", first), std::string::npos) << out;
  EXPECT_NE(out.find("mark: a job is starting", second), std::string::npos) << out;
}

TEST_F(StackTest, TheViewerSaysSoWhenNothingWasPublished) {
  q7::testing::Q7HostProcess viewer(root_->path(), {"status", "IP_NOTHING"});
  ASSERT_TRUE(viewer.Started());
  EXPECT_EQ(viewer.Finish(), 2);
}

}  // namespace
}  // namespace langmon_test
