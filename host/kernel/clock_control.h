// The host clock behind GetTickCount, Sleep, every timed wait and the
// multimedia timers. Tests may run it faster than real time (a scale of 1000
// turns Sleep(90000) into 90 ms of real time); Q7_CLOCK_SCALE sets the scale
// for a whole process. Host code converts its own time-outs through here.
#pragma once

#include <time.h>

#include <chrono>
#include <cstdint>

namespace host {

// Host milliseconds pass `scale` times faster than real ones (scale > 0; other
// values are ignored). Changing the scale keeps the tick count continuous.
void SetClockScale(double scale);
double ClockScale();

// Host time now, in milliseconds (GetTickCount is its low 32 bits).
uint64_t HostMilliseconds();
// Moves the tick count so that GetTickCount now answers `ticks` (tests of wrap-around).
void SetTickCount(uint32_t ticks);

// The real time that `hostMs` host milliseconds take at the current scale.
std::chrono::nanoseconds RealDuration(uint64_t hostMs);
// CLOCK_MONOTONIC deadline `hostMs` host milliseconds from now, for pthread waits.
timespec MonotonicDeadline(uint64_t hostMs);
// Real sleep for `hostMs` host milliseconds.
void SleepHost(uint64_t hostMs);

// Sets a scale for the life of a scope and puts the previous one back.
class ScopedClockScale {
 public:
  explicit ScopedClockScale(double scale) : previous_(ClockScale()) { SetClockScale(scale); }
  ~ScopedClockScale() { SetClockScale(previous_); }
  ScopedClockScale(const ScopedClockScale&) = delete;
  ScopedClockScale& operator=(const ScopedClockScale&) = delete;

 private:
  double previous_;
};

}  // namespace host
