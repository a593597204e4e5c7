// The state of this process's job at its port, shared between the thread
// that sends it and the command line's watcher; and the order to stop.
#include "spooler/port_wait.h"

#include <atomic>
#include <ctime>
#include <mutex>

#include "kernel/clock_control.h"
#include "net/net_control.h"

namespace host::spooler {
namespace {

std::mutex g_lock;
PortWait g_wait;
std::atomic<bool> g_interrupted{false};

void StampNow() {
  g_wait.sinceMs = HostMilliseconds();
  g_wait.sinceSeconds = static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

PortWait CurrentPortWait() {
  std::lock_guard lock(g_lock);
  return g_wait;
}

void BeginPortWait(DWORD jobId, const std::u16string& port) {
  std::lock_guard lock(g_lock);
  g_wait = PortWait{};
  g_wait.jobId = jobId;
  g_wait.port = port;
  g_wait.phase = PortPhase::Opening;
  StampNow();
}

void EnterPortPhase(PortPhase phase, const std::string& detail) {
  std::lock_guard lock(g_lock);
  if (g_wait.phase == phase && g_wait.detail == detail) return;
  g_wait.phase = phase;
  g_wait.detail = detail;
  StampNow();
}

void NotePortProgress(uint64_t bytesSent) {
  std::lock_guard lock(g_lock);
  if (bytesSent == g_wait.bytesSent) return;
  g_wait.bytesSent = bytesSent;
  StampNow();
}

void EndPortWait() {
  std::lock_guard lock(g_lock);
  g_wait = PortWait{};
}

void InterruptPortJobs() {
  g_interrupted = true;
  net::AbortConnections();
}

bool PortJobsInterrupted() { return g_interrupted.load(); }

}  // namespace host::spooler
