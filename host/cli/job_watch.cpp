// The watcher thread of a sending command: it waits for the interrupt signals
// and polls the spooler's account of the job at its port (and the port status
// the language monitor last set) a few times a second.
#include "cli/job_watch.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "cli/command.h"
#include "cli/local_time.h"
#include "kernel/text.h"
#include "spooler/langmon_port_status.h"
#include "spooler/port_wait.h"

namespace host::cli {
namespace {

using Clock = std::chrono::steady_clock;

// A wait is shown once it lasts this long: a job that flows says nothing.
constexpr auto kShowAfter = std::chrono::seconds(1);
constexpr long kPollNs = 100'000'000;
// After an interrupt the job ends at its port within moments; a port that
// does not let go in this time is left as it is and the process ends, the
// job's record saying it was interrupted.
constexpr auto kGiveUpAfter = std::chrono::seconds(15);
// A job still being made when the user stops it usually reaches its port in
// moments (it is then kept whole, refused by the port); one that takes longer
// (a drawing that is slow to make) is not waited for.
constexpr auto kMakingGrace = std::chrono::seconds(2);

// The signal that wakes the watcher when the command is done, so that the
// command ends at once rather than at the watcher's next look.
constexpr int kWakeSignal = SIGUSR1;

// The signals the watcher alone takes: the user's two and its wake-up.
sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, kWakeSignal);
  return set;
}

// What the job waits for, in the user's words ("" when nothing worth a line).
std::string Describe(const spooler::PortWait& w) {
  const std::string job = "job " + std::to_string(w.jobId);
  const std::string port = "port '" + Utf16ToUtf8(w.port) + "'";
  std::string reports;
  if (auto status = spooler::LastPortStatusCall(w.port); status && status->hasText && !status->text.empty())
    reports = ": the printer reports \"" + Utf16ToUtf8(status->text) + "\"";
  switch (w.phase) {
    case spooler::PortPhase::Idle: return {};
    case spooler::PortPhase::Queued:
      return job + " waits for " + port + ": " + (w.detail.empty() ? "another job" : w.detail) +
             " is being sent there";
    case spooler::PortPhase::Opening:
      if (!reports.empty()) return job + " waits at " + port + reports;
      return job + " waits at " + port + " for " + (w.detail.empty() ? "the printer to answer" : w.detail);
    case spooler::PortPhase::Sending:
      return job + " waits at " + port + (reports.empty() ? ": the printer takes no data" : reports) + " (" +
             std::to_string(w.bytesSent) + " bytes sent)";
    case spooler::PortPhase::Ending:
      return job + " waits at " + port + (reports.empty() ? " for the printer's status at the job's end" : reports);
  }
  return {};
}

}  // namespace

JobWatch::JobWatch() {
  const sigset_t set = StopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  thread_ = std::thread([this] { Run(); });
}

JobWatch::~JobWatch() {
  stop_ = true;
  pthread_kill(thread_.native_handle(), kWakeSignal);
  thread_.join();
  // A signal that came after the watcher's last look is taken here, so none is
  // left pending to end the process by the signal once the command is done.
  const sigset_t set = StopSignals();
  const timespec now{0, 0};
  while (sigtimedwait(&set, nullptr, &now) > 0) {
  }
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void JobWatch::Run() {
  const sigset_t set = StopSignals();
  std::string shown;        // the last line shown
  std::string seen;         // the wait seen last, and since when
  Clock::time_point seenAt{};
  Clock::time_point interruptedAt{};
  while (!stop_) {
    const timespec poll{0, kPollNs};
    const int signal = sigtimedwait(&set, nullptr, &poll);
    if (signal == SIGINT || signal == SIGTERM) {
      if (interrupted_) {
        std::fprintf(stderr, "q7host: stopped at once; the job is kept (see q7host jobs)\n");
        _exit(kExitError);
      }
      interrupted_ = true;
      interruptedAt = Clock::now();
      spooler::InterruptPortJobs();
    }
    const spooler::PortWait wait = spooler::CurrentPortWait();
    if (interrupted_ && wait.phase == spooler::PortPhase::Idle && Clock::now() - interruptedAt > kMakingGrace) {
      std::fprintf(stderr, "q7host: stopped while the job was being made; nothing was sent\n");
      _exit(kExitError);
    }
    if (interrupted_ && Clock::now() - interruptedAt > kGiveUpAfter) {
      std::fprintf(stderr, "q7host: the port did not let go of the job; it is kept (see q7host jobs)\n");
      _exit(kExitError);
    }
    const std::string what = interrupted_ ? std::string() : Describe(wait);
    const std::string key = what + "|" + std::to_string(wait.sinceMs);
    if (key != seen) {
      seen = key;
      seenAt = Clock::now();
    }
    if (what.empty() || Clock::now() - seenAt < kShowAfter) continue;
    const std::string line = what + " (since " + LocalTime(wait.sinceSeconds, "%H:%M:%S") + ")";
    if (line == shown) continue;
    shown = line;
    std::fprintf(stderr, "q7host: %s\n", line.c_str());
  }
}

}  // namespace host::cli
