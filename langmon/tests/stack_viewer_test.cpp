// The monitor as the spooler stacks it over a port's monitor, and a status
// viewer in another process watching the port's block change during a job.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "spooler/langmon_stack.h"
#include "monitor_fixture.h"

extern char** environ;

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

// Runs the viewer of the command line in a process of its own; its standard
// output comes back through a pipe.
class ViewerProcess {
 public:
  ViewerProcess(const std::string& root, const std::vector<std::string>& command) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args = {Q7HOST_PATH, "--root", root};
    args.insert(args.end(), command.begin(), command.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, Q7HOST_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~ViewerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  bool Started() const { return pid_ > 0; }

  // Reads output until `text` has appeared or `ms` of real time have passed.
  bool WaitFor(const std::string& text, int ms) {
    for (int waited = 0; output_.find(text) == std::string::npos && waited < ms; waited += 10) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 10) > 0) {
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n > 0) output_.append(buf, static_cast<size_t>(n));
        if (n == 0) break;
      }
    }
    return output_.find(text) != std::string::npos;
  }

  int Finish() {
    WaitFor("\x01never", 20000);  // drain until the viewer closes its output
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& Output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

TEST_F(StackTest, AViewerInAnotherProcessSeesTheBlockChange) {
  InstallPrinter(u"IP_VIEWER");
  clock_.reset();  // real time: the viewer, in its own process, reads every 10 ms
  host::ScopedClockScale realTime(1.0);
  ViewerProcess viewer(root_->path(), {"status", "IP_VIEWER", "--watch", "30000", "--changes", "2"});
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
  ViewerProcess viewer(root_->path(), {"status", "IP_NOTHING"});
  ASSERT_TRUE(viewer.Started());
  EXPECT_EQ(viewer.Finish(), 2);
}

}  // namespace
}  // namespace langmon_test
