// While a command sends a job: what the job waits for at its port, shown on
// stderr once a wait lasts (a line per change), and the user's interrupt
// (Ctrl-C, SIGTERM), which ends the wait at the port so the command can keep
// the job and end on its own.
#pragma once

#include <atomic>
#include <thread>

namespace host::cli {

class JobWatch {
 public:
  // Made before the command starts any thread: the signals are taken by the
  // watcher alone, never by a thread that sends or waits.
  JobWatch();
  ~JobWatch();
  JobWatch(const JobWatch&) = delete;
  JobWatch& operator=(const JobWatch&) = delete;

  bool Interrupted() const { return interrupted_; }

 private:
  void Run();

  std::atomic<bool> stop_{false};
  std::atomic<bool> interrupted_{false};
  std::thread thread_;
};

}  // namespace host::cli
