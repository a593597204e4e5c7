// The host clock: real monotonic time run at an adjustable speed. One state
// for the process; readers take a short lock so a scale change is seen whole.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "kernel/clock_control.h"
#include "plat/kernel.h"

namespace host {
namespace {

int64_t RealNowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

struct ClockState {
  std::mutex lock;
  double scale = 1.0;
  int64_t baseRealNs = 0;  // real time at the last rebase
  double baseHostNs = 0;   // host time at the last rebase

  ClockState() {
    baseRealNs = RealNowNs();
    baseHostNs = double(baseRealNs);  // start at the machine's uptime, as the platform's ticks do
    if (const char* env = std::getenv("Q7_CLOCK_SCALE")) {
      char* end = nullptr;
      double v = std::strtod(env, &end);
      if (end != env && std::isfinite(v) && v > 0) scale = v;
    }
  }
  double HostNsLocked(int64_t realNs) const { return baseHostNs + double(realNs - baseRealNs) * scale; }
};

ClockState& State() {
  static ClockState* state = new ClockState;  // never destroyed: timer threads may read it at exit
  return *state;
}

}  // namespace

void SetClockScale(double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) return;
  ClockState& s = State();
  std::lock_guard g(s.lock);
  int64_t now = RealNowNs();
  s.baseHostNs = s.HostNsLocked(now);
  s.baseRealNs = now;
  s.scale = scale;
}

double ClockScale() {
  ClockState& s = State();
  std::lock_guard g(s.lock);
  return s.scale;
}

uint64_t HostMilliseconds() {
  ClockState& s = State();
  std::lock_guard g(s.lock);
  return uint64_t(s.HostNsLocked(RealNowNs()) / 1e6);
}

void SetTickCount(uint32_t ticks) {
  ClockState& s = State();
  std::lock_guard g(s.lock);
  int64_t now = RealNowNs();
  uint64_t host = uint64_t(s.HostNsLocked(now) / 1e6);
  uint64_t wanted = (host & ~uint64_t(0xFFFFFFFF)) | ticks;
  s.baseHostNs = double(wanted) * 1e6;
  s.baseRealNs = now;
}

std::chrono::nanoseconds RealDuration(uint64_t hostMs) {
  double ns = double(hostMs) * 1e6 / ClockScale();
  if (ns > 9e18) ns = 9e18;
  return std::chrono::nanoseconds(int64_t(ns));
}

timespec MonotonicDeadline(uint64_t hostMs) {
  int64_t at = RealNowNs() + RealDuration(hostMs).count();
  if (at < 0) at = INT64_MAX;
  timespec ts{};
  ts.tv_sec = time_t(at / 1'000'000'000);
  ts.tv_nsec = long(at % 1'000'000'000);
  return ts;
}

void SleepHost(uint64_t hostMs) {
  auto d = RealDuration(hostMs);
  timespec ts{};
  ts.tv_sec = time_t(d.count() / 1'000'000'000);
  ts.tv_nsec = long(d.count() % 1'000'000'000);
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace host

DWORD GetTickCount() { return DWORD(host::HostMilliseconds()); }
ULONGLONG GetTickCount64() { return host::HostMilliseconds(); }
DWORD timeGetTime() { return DWORD(host::HostMilliseconds()); }

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) host::SleepHost(uint64_t(1) << 40);
  }
  host::SleepHost(milliseconds);
}
