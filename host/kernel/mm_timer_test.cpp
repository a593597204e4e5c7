// The one-shot multimedia timer on the scaled clock: it fires once, on its
// own thread, and can be killed before it fires, from inside its callback and
// from another thread while the callback runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/clock_control.h"
#include "plat/kernel.h"

namespace {

// Shared by the test thread and the timer thread, so what the callback writes is atomic.
// killInside and holdMs are plain because they are set before the timer is started.
struct Probe {
  std::atomic<int> calls{0};
  std::atomic<DWORD> thread{0};
  std::atomic<UINT> id{0};
  // The start value differs from TIMERR_NOERROR, so a kill that was never made cannot pass for one
  // that succeeded.
  std::atomic<MMRESULT> killResult{12345};
  bool killInside = false;
  int holdMs = 0;
  std::atomic<bool> inside{false};
};

void Callback(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* p = reinterpret_cast<Probe*>(user);
  p->inside = true;
  p->thread = GetCurrentThreadId();
  p->id = id;
  if (p->killInside) p->killResult = timeKillEvent(id);
  if (p->holdMs) std::this_thread::sleep_for(std::chrono::milliseconds(p->holdMs));
  // Counted after the other results are stored, so a test that has seen the count can read thread,
  // id and killResult.
  ++p->calls;
  p->inside = false;
}

// Polls in real milliseconds, untouched by the clock scale. It returns as soon as the value is
// reached, and realMs only bounds the number of one-millisecond sleeps.
bool WaitFor(const std::atomic<int>& v, int value, int realMs) {
  for (int i = 0; i < realMs && v.load() < value; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return v.load() >= value;
}

TEST(MultimediaTimer, OneShotFiresOnceOnItsOwnThread) {
  host::ScopedClockScale fast(1000);
  Probe p;
  UINT id = timeSetEvent(10000, 1000, Callback, reinterpret_cast<DWORD_PTR>(&p), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  // The timer's 10000 ms are host time, while this wait gives up after about 5000 real ones, so
  // the test depends on the scaled clock.
  EXPECT_TRUE(WaitFor(p.calls, 1, 5000));
  Sleep(30000);  // three more delays of host time
  EXPECT_EQ(p.calls.load(), 1);
  EXPECT_EQ(p.id.load(), id);
  EXPECT_NE(p.thread.load(), GetCurrentThreadId());
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);  // spent
}

TEST(MultimediaTimer, DoesNotFireBeforeItsDelay) {
  host::ScopedClockScale fast(100);
  Probe p;
  // Read before the timer is set, so the measured span covers the whole delay. The unsigned
  // difference below also holds if the tick count wraps.
  DWORD start = GetTickCount();
  UINT id = timeSetEvent(10000, 1000, Callback, reinterpret_cast<DWORD_PTR>(&p), TIME_ONESHOT);
  ASSERT_TRUE(WaitFor(p.calls, 1, 5000));
  EXPECT_GE(GetTickCount() - start, 10000u);
  (void)id;
}

TEST(MultimediaTimer, KilledBeforeItFiresNeverFires) {
  host::ScopedClockScale fast(1000);
  Probe p;
  UINT id = timeSetEvent(10000, 1000, Callback, reinterpret_cast<DWORD_PTR>(&p), TIME_ONESHOT);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  // The first kill took the timer out of the queue, so its id is unknown to the second.
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  Sleep(30000);
  EXPECT_EQ(p.calls.load(), 0);
}

TEST(MultimediaTimer, KillFromInsideTheCallbackReturnsAtOnce) {
  host::ScopedClockScale fast(1000);
  Probe p;
  p.killInside = true;
  UINT id = timeSetEvent(1000, 1000, Callback, reinterpret_cast<DWORD_PTR>(&p), TIME_ONESHOT);
  ASSERT_TRUE(WaitFor(p.calls, 1, 5000));
  // A one-shot timer has already left the queue when its callback runs; the kill still succeeds
  // because the id is the one running.
  EXPECT_EQ(p.killResult.load(), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);

  Probe periodic;  // a periodic timer killed inside its first callback fires no more
  periodic.killInside = true;
  timeSetEvent(1000, 1000, Callback, reinterpret_cast<DWORD_PTR>(&periodic), TIME_PERIODIC);
  ASSERT_TRUE(WaitFor(periodic.calls, 1, 5000));
  Sleep(10000);
  EXPECT_EQ(periodic.calls.load(), 1);
}

TEST(MultimediaTimer, KillWhileTheCallbackRunsWaitsForIt) {
  Probe p;
  // Long enough that the kill below comes while the callback still runs,
  // however late a loaded machine lets this thread see it start.
  p.holdMs = 500;
  UINT id = timeSetEvent(1, 1, Callback, reinterpret_cast<DWORD_PTR>(&p), TIME_ONESHOT);
  for (int i = 0; i < 5000 && !p.inside; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(p.inside.load());
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_EQ(p.calls.load(), 1);  // the callback had returned before the kill did
}

TEST(MultimediaTimer, PeriodicFiresUntilKilledAndTimersKeepTheirOwnOrder) {
  // Ticks that a late timer thread missed are not all made up for, so the
  // one-shot timer would come before the third tick if the thread lost three
  // periods at once: each period is 50 ms of real time.
  host::ScopedClockScale fast(20);
  Probe tick, late;
  UINT periodic = timeSetEvent(1000, 1000, Callback, reinterpret_cast<DWORD_PTR>(&tick), TIME_PERIODIC);
  UINT once = timeSetEvent(5000, 1000, Callback, reinterpret_cast<DWORD_PTR>(&late), TIME_ONESHOT);
  EXPECT_NE(periodic, once);
  ASSERT_TRUE(WaitFor(late.calls, 1, 5000));
  EXPECT_GE(tick.calls.load(), 3);
  EXPECT_EQ(timeKillEvent(periodic), TIMERR_NOERROR);
  int after = tick.calls.load();
  Sleep(5000);
  EXPECT_LE(tick.calls.load(), after + 1);  // at most one that was already running
}

TEST(MultimediaTimer, RefusesWhatItCannotDo) {
  EXPECT_EQ(timeSetEvent(100, 10, nullptr, 0, TIME_ONESHOT), 0u);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  // Ids are handed out upwards from 1, so this one was never given to a timer in this process.
  EXPECT_EQ(timeKillEvent(0x7FFFFFF0), MMSYSERR_INVALPARAM);
}

}  // namespace
