// Multimedia timers: one timer thread for the process runs every callback, in
// due order, on the host clock. A kill takes the timer out of the queue; a
// kill from another thread while its callback runs waits for the callback to
// return, a kill from inside a callback (on the timer thread) never waits.
#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "kernel/clock_control.h"
#include "plat/kernel.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
  Clock::time_point due;
  UINT periodMs;  // 0: one shot
  LPTIMECALLBACK callback;
  DWORD_PTR user;
};

class TimerService {
 public:
  MMRESULT Add(UINT delay, UINT period, LPTIMECALLBACK cb, DWORD_PTR user) {
    std::lock_guard g(lock_);
    if (!started_) {
      std::thread(&TimerService::Run, this).detach();
      started_ = true;
    }
    UINT id;
    do {
      id = nextId_++;
      if (nextId_ == 0) nextId_ = 1;
    } while (id == 0 || timers_.count(id) || id == running_);
    timers_[id] = Timer{Clock::now() + RealDuration(delay), period, cb, user};
    wake_.notify_all();
    return id;
  }

  MMRESULT Kill(UINT id) {
    std::unique_lock g(lock_);
    bool queued = timers_.erase(id) > 0;
    bool running = id != 0 && id == running_;
    if (!queued && !running) return MMSYSERR_INVALPARAM;  // fired and done, or never made
    if (running && std::this_thread::get_id() != thread_) done_.wait(g, [&] { return running_ != id; });
    return TIMERR_NOERROR;
  }

 private:
  void Run() {
    std::unique_lock g(lock_);
    thread_ = std::this_thread::get_id();
    for (;;) {
      if (timers_.empty()) {
        wake_.wait(g);
        continue;
      }
      auto next = std::min_element(timers_.begin(), timers_.end(),
                                   [](const auto& a, const auto& b) { return a.second.due < b.second.due; });
      if (next->second.due > Clock::now()) {
        Clock::time_point due = next->second.due;  // a copy: the timer may be killed while this waits
        wake_.wait_until(g, due);
        continue;
      }
      UINT id = next->first;
      Timer t = next->second;
      if (t.periodMs == 0)
        timers_.erase(next);  // a one-shot timer is spent the moment it fires
      else
        next->second.due = std::max(next->second.due + RealDuration(t.periodMs), Clock::now());
      running_ = id;
      g.unlock();
      t.callback(id, 0, t.user, 0, 0);
      g.lock();
      running_ = 0;
      done_.notify_all();
    }
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::map<UINT, Timer> timers_;
  UINT nextId_ = 1;
  UINT running_ = 0;
  bool started_ = false;
  std::thread::id thread_;
};

TimerService& Service() {
  static TimerService* s = new TimerService;  // its thread runs until the process ends
  return *s;
}

}  // namespace
}  // namespace host

MMRESULT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT eventType) {
  (void)resolution;
  if (!callback || delay == 0 || (eventType & 0x0030) != TIME_CALLBACK_FUNCTION) return 0;
  UINT period = (eventType & TIME_PERIODIC) ? delay : 0;
  return host::Service().Add(delay, period, callback, user);
}

MMRESULT timeKillEvent(UINT timerId) { return host::Service().Kill(timerId); }

MMRESULT timeBeginPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }
MMRESULT timeEndPeriod(UINT period) { return period ? TIMERR_NOERROR : TIMERR_NOCANDO; }
