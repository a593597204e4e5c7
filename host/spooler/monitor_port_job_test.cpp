// The spooler's side of a job on a port monitor's port: WritePort called again
// for what one call did not take, the calls of a job in their order, the jobs
// of one port one after another, and a port that never takes anything.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/monitor.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_job.h"

namespace {

using host::spooler::LoadedMonitor;

// A port monitor whose WritePort takes at most `cap` bytes a call, recording
// every call. One instance at a time (the table reaches it through a global).
struct CappedMonitor {
  std::mutex lock;
  std::vector<std::string> calls;  // "open", "start 7", "write 5/12", "end", "close"
  std::vector<BYTE> received;
  DWORD cap = 0;
  bool failWrites = false;
  int port = 0;  // the handle's target
};
CappedMonitor* g_monitor = nullptr;

void Record(const std::string& call) {
  std::lock_guard l(g_monitor->lock);
  g_monitor->calls.push_back(call);
}

BOOL OpenPort(LPWSTR, PHANDLE handle) {
  Record("open");
  *handle = &g_monitor->port;
  return TRUE;
}
BOOL StartDocPort(HANDLE, LPWSTR, DWORD jobId, DWORD, LPBYTE) {
  Record("start " + std::to_string(jobId));
  return TRUE;
}
BOOL WritePort(HANDLE, LPBYTE buffer, DWORD size, LPDWORD written) {
  std::lock_guard l(g_monitor->lock);
  *written = 0;
  if (g_monitor->failWrites) {
    SetLastError(ERROR_TIMEOUT);
    return FALSE;
  }
  DWORD taken = g_monitor->cap < size ? g_monitor->cap : size;
  g_monitor->received.insert(g_monitor->received.end(), buffer, buffer + taken);
  g_monitor->calls.push_back("write " + std::to_string(taken) + "/" + std::to_string(size));
  *written = taken;
  return TRUE;
}
BOOL EndDocPort(HANDLE) {
  Record("end");
  return TRUE;
}
BOOL ClosePort(HANDLE) {
  Record("close");
  return TRUE;
}

class MonitorPortJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_monitor = &monitor_;
    table_.dwMonitorSize = sizeof(MONITOR);
    table_.Monitor.pfnOpenPort = OpenPort;
    table_.Monitor.pfnStartDocPort = StartDocPort;
    table_.Monitor.pfnWritePort = WritePort;
    table_.Monitor.pfnEndDocPort = EndDocPort;
    table_.Monitor.pfnClosePort = ClosePort;
    loaded_.name = u"Capped Port Monitor";
    loaded_.table = &table_;
  }
  void TearDown() override {
    host::spooler::CloseHeldPort(kPort);
    g_monitor = nullptr;
  }
  std::unique_ptr<host::spooler::PortJob> Open(DWORD jobId) {
    return host::spooler::OpenMonitorPortJob(loaded_, u"Capped Printer", kPort, u"doc", jobId);
  }
  std::vector<std::string> Calls() {
    std::lock_guard l(monitor_.lock);
    return monitor_.calls;
  }

  static constexpr const char16_t* kPort = u"Q7CAPPED";
  CappedMonitor monitor_;
  MONITOREX table_{};
  LoadedMonitor loaded_;
};

TEST_F(MonitorPortJobTest, WritePortIsCalledAgainForWhatItDidNotTake) {
  monitor_.cap = 5;
  std::vector<BYTE> data(12);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(0xA0 + i);
  auto job = Open(7);
  ASSERT_NE(job, nullptr);
  DWORD written = 0;
  ASSERT_TRUE(job->Write(data.data(), static_cast<DWORD>(data.size()), &written));
  EXPECT_EQ(written, 12u);
  ASSERT_TRUE(job->End());
  EXPECT_EQ(monitor_.received, data);
  // Each call is offered the rest of the bytes, from where the last one stopped.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"open", "start 7", "write 5/12", "write 5/7", "write 2/2", "end"}));
}

TEST_F(MonitorPortJobTest, APortThatNeverTakesAnythingFailsTheWriteInsteadOfSpinning) {
  monitor_.cap = 0;
  auto job = Open(8);
  ASSERT_NE(job, nullptr);
  const BYTE data[] = {1, 2, 3};
  DWORD written = 9;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(job->Write(data, sizeof data, &written));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
  // A failing WritePort ends the write at once with its own error.
  monitor_.failWrites = true;
  EXPECT_FALSE(job->Write(data, sizeof data, &written));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_TRUE(job->End());
}

TEST_F(MonitorPortJobTest, JobsOfOnePortFollowOneAnotherOnOneOpenPort) {
  monitor_.cap = 64;
  auto first = Open(1);
  ASSERT_NE(first, nullptr);
  std::atomic<bool> secondStarted{false};
  std::thread other([&] {
    auto second = Open(2);
    secondStarted = true;
    ASSERT_NE(second, nullptr);
    const BYTE b[] = {'b'};
    DWORD n = 0;
    second->Write(b, 1, &n);
    second->End();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(secondStarted.load());  // held until the first job ends at the port
  const BYTE a[] = {'a'};
  DWORD n = 0;
  ASSERT_TRUE(first->Write(a, 1, &n));
  ASSERT_TRUE(first->End());
  other.join();
  // The port is opened once and held between jobs; each job's calls together.
  EXPECT_EQ(Calls(),
            (std::vector<std::string>{"open", "start 1", "write 1/1", "end", "start 2", "write 1/1", "end"}));
  EXPECT_TRUE(host::spooler::CloseHeldPort(kPort));
  EXPECT_EQ(Calls().back(), "close");
}

}  // namespace
