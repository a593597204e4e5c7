// Events, waits, threads, critical sections and handle checks, with timed
// waits on the scaled clock so that long platform time-outs take milliseconds.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel/clock_control.h"
#include "kernel/handle_table.h"
#include "kernel/kernel_objects.h"
#include "kernel/second_process.h"
#include "plat/kernel.h"

namespace {

using Clock = std::chrono::steady_clock;

// Measures on the steady clock, which the host's clock scale does not touch, and cuts to whole
// milliseconds, so 90.9 ms counts as 90.
int64_t RealMs(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Until `count` threads wait on the event (at most 10 s of real time): a
// pulse releases only the threads already waiting.
bool WaitForWaiters(HANDLE event, uint32_t count) {
  // A closed handle or one of another kind finds no event, and the caller gets false at once
  // instead of after the full polling time.
  auto object = host::LookupObject<host::EventObject>(event, host::ObjectKind::Event);
  if (!object) return false;
  for (int i = 0; i < 10000; ++i) {
    // The count is read under the state's own lock, which is dropped before the sleep so that
    // arriving waiters are not held up.
    pthread_mutex_lock(&object->state->lock);
    const uint32_t waiters = object->state->waiters;
    pthread_mutex_unlock(&object->state->lock);
    if (waiters >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(HostClock, ScaledSleepAndTickCount) {
  // At scale 1000, the 90000 ms sleep below takes about 90 ms of real time. The lower bound of 85
  // leaves a little slack, and the upper bounds agree with each other: 3000 real ms are 3000000
  // ticks.
  host::ScopedClockScale fast(1000);
  DWORD ticks = GetTickCount();
  auto start = Clock::now();
  Sleep(90000);
  int64_t real = RealMs(start);
  DWORD passed = GetTickCount() - ticks;
  EXPECT_GE(real, 85);
  EXPECT_LT(real, 3000);
  EXPECT_GE(passed, 90000u);
  EXPECT_LT(passed, 3000000u);
}

TEST(HostClock, ScaleComesFromTheEnvironment) {
  auto start = Clock::now();
  // The child's "sleep" action exits with 0 only if its own tick count moved by at least the time
  // asked for. 600000 ms at scale 10000 is 60 ms, so the 30 s limit is mostly room for starting
  // the process, yet far below an unscaled ten minutes.
  EXPECT_EQ(RunInSecondProcess({"sleep", "600000"}, {"Q7_CLOCK_SCALE=10000"}), 0);  // ten minutes
  EXPECT_LT(RealMs(start), 30000);
  EXPECT_EQ(RunInSecondProcess({"sleep", "20"}, {"Q7_CLOCK_SCALE=nonsense"}), 0);  // ignored: real time
}

TEST(HostClock, ScaleChangeKeepsTicksContinuous) {
  // Taken before the first tick reading, so the real time measured covers at least the span
  // between the two readings. With 2 ms measured, the limit is 1000 + 500 * 3 = 2500 ticks. A step
  // backwards fails too, because the unsigned difference wraps to a huge value.
  auto start = Clock::now();
  DWORD before = GetTickCount();
  host::SetClockScale(500);
  host::SetClockScale(1);
  DWORD after = GetTickCount();
  // No jump either way: only the real time that passed, at most 500 times
  // over (a loaded machine may stop this thread between the two changes).
  EXPECT_LE(DWORD(after - before), 1000u + 500u * static_cast<DWORD>(RealMs(start) + 1));
  host::SetClockScale(-3);  // ignored
  EXPECT_EQ(host::ClockScale(), 1.0);
}

TEST(HostClock, TickCountWrapsLikeThePlatform) {
  // Sixteen ticks before the 32-bit count wraps: 40 ms later it reads about 24, which is below the
  // start, while the unsigned difference is still 40. The count is not put back afterwards, so
  // later tests should compare ticks by difference only.
  host::SetTickCount(0xFFFFFFF0u);
  DWORD start = GetTickCount();
  Sleep(40);
  DWORD now = GetTickCount();
  EXPECT_LT(now, start);  // wrapped
  EXPECT_GE(DWORD(now - start), 40u);
}

TEST(Events, TimedWaitRunsOutOnTheScaledClock) {
  host::ScopedClockScale fast(1000);
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(e, nullptr);
  auto start = Clock::now();
  // Nobody sets this event, so only the time-out can end the wait, after about 90 ms of real time.
  EXPECT_EQ(WaitForSingleObject(e, 90000), WAIT_TIMEOUT);
  EXPECT_GE(RealMs(start), 85);
  EXPECT_LT(RealMs(start), 3000);
  EXPECT_TRUE(CloseHandle(e));
}

TEST(Events, ManualAndAutoReset) {
  struct Case {
    BOOL manual;
    BOOL initial;
    DWORD first, second;  // two waits of 0 ms in a row
  };
  // A successful wait consumes an auto-reset signal but leaves a manual-reset one. Hence {FALSE,
  // TRUE} gives one success and then a time-out, while {TRUE, TRUE} succeeds twice.
  const Case cases[] = {
      {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},
      {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},
      {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
      {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "manual " << c.manual << " initial " << c.initial);
    HANDLE e = CreateEventW(nullptr, c.manual, c.initial, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), c.first);
    EXPECT_EQ(WaitForSingleObject(e, 0), c.second);
    EXPECT_TRUE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    // For a manual-reset event this call does the clearing. For an auto-reset one the wait just
    // before has already cleared it, and resetting an unsignalled event must still succeed.
    EXPECT_TRUE(ResetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
  }
}

TEST(Events, SetFromAnotherThreadWakesAWaiter) {
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // The delay lets the main thread reach its wait first, but the result does not depend on it: an
  // auto-reset signal set early stays until a wait takes it.
  std::thread t([e] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(e);
  });
  EXPECT_EQ(WaitForSingleObject(e, 10000), WAIT_OBJECT_0);
  t.join();
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);  // the auto-reset signal was consumed
  CloseHandle(e);
}

TEST(Events, PulseReleasesWaitersAndLeavesTheEventReset) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> released{0};
  std::thread a([&] { released += WaitForSingleObject(e, 10000) == WAIT_OBJECT_0; });
  std::thread b([&] { released += WaitForSingleObject(e, 10000) == WAIT_OBJECT_0; });
  // Both threads must be waiting before the pulse. One that came later would miss it, run into its
  // 10 s time-out and leave the count at 1.
  EXPECT_TRUE(WaitForWaiters(e, 2));
  EXPECT_TRUE(PulseEvent(e));
  a.join();
  b.join();
  EXPECT_EQ(released.load(), 2);
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(PulseEvent(e));  // nobody waits: nothing stays signalled
  EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
  CloseHandle(e);
}

TEST(Waits, MultipleObjectsAnyAndAll) {
  // `a` is auto-reset and `b` manual-reset, so a successful wait uses up `a` while `b` stays
  // signalled until the ResetEvent near the end. That is why only `a` is set again between the
  // steps.
  HANDLE a = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE b = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE both[] = {a, b};
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
  SetEvent(b);
  // The result is WAIT_OBJECT_0 plus the array index of the signalled object, here 1 for `b`.
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  SetEvent(a);
  EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);  // array order wins
  SetEvent(a);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_TIMEOUT);  // taken by the wait on all

  std::thread later([a] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    SetEvent(a);
  });
  // `b` is still signalled, so this wait really blocks on `a` alone until the other thread sets
  // it.
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 10000), WAIT_OBJECT_0);
  later.join();

  // A failed wait on all takes nothing: the auto-reset event stays signalled.
  ResetEvent(b);
  SetEvent(a);
  EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
  CloseHandle(a);
  CloseHandle(b);
}

TEST(Waits, BadArgumentsFailWithoutWaiting) {
  // Signalled from the start, so that in the pairs below a wait on any could succeed through `e`.
  // WAIT_FAILED there shows that one bad handle spoils the whole call, even behind a signalled
  // object.
  HANDLE e = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 64, nullptr);
  struct Case {
    const char* what;
    HANDLE handle;
    DWORD error;
  };
  const Case cases[] = {
      {"closed", closed, ERROR_INVALID_HANDLE},
      {"null", nullptr, ERROR_INVALID_HANDLE},
      {"invalid value", INVALID_HANDLE_VALUE, ERROR_INVALID_HANDLE},
      {"forged", reinterpret_cast<HANDLE>(uintptr_t(0xdeadbeef)), ERROR_INVALID_HANDLE},
      {"not waitable", mapping, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case so that an error left by the previous one cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(c.handle, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error);
    HANDLE pair[] = {e, c.handle};
    EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, INFINITE), WAIT_FAILED);
  }
  // One entry over the limit, each a valid signalled handle, so the count is the only thing wrong
  // with the call.
  HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
  for (HANDLE& h : many) h = e;
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS + 1, many, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(WaitForMultipleObjects(0, many, FALSE, 0), WAIT_FAILED);
  CloseHandle(e);
  CloseHandle(mapping);
}

TEST(Handles, WrongOrClosedHandlesAreRefused) {
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(e));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(m));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeThread(e, &code));
  EXPECT_TRUE(CloseHandle(e));
  // The same value a second time: the first close must have retired it for good.
  EXPECT_FALSE(CloseHandle(e));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(SetEvent(e));
  EXPECT_FALSE(CloseHandle(nullptr));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_TRUE(CloseHandle(m));
}

TEST(Handles, AClosedHandleIsNotReusedForANewObject) {
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  CloseHandle(first);
  HANDLE second = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  EXPECT_NE(first, second);
  // `second` is alive here, so this would succeed if the old value had come to refer to the new
  // object.
  EXPECT_FALSE(SetEvent(first));
  CloseHandle(second);
}

// The parameter carries a plain integer in the pointer's bits, which comes back as the exit code,
// so 42 passed in is 42 read out.
DWORD ReturnParameter(LPVOID p) { return DWORD(reinterpret_cast<uintptr_t>(p)); }

DWORD WaitThenReturn(LPVOID p) {
  WaitForSingleObject(static_cast<HANDLE>(p), INFINITE);
  return 7;
}

TEST(Threads, HandleIsSignalledWithTheExitCode) {
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 16384, ReturnParameter, reinterpret_cast<LPVOID>(uintptr_t(42)), 0, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);  // stays signalled
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  CloseHandle(t);
}

TEST(Threads, StillActiveWhileRunningAndCloseBeforeEndIsSafe) {
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The thread blocks on `go`, so it cannot end before SetEvent, and the checks for STILL_ACTIVE
  // and a time-out do not race with it.
  HANDLE t = CreateThread(nullptr, 0, WaitThenReturn, go, 0, nullptr);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_TIMEOUT);
  HANDLE pair[] = {go, t};
  SetEvent(go);
  // `go` is manual-reset, so the thread's wait and this one can both pass on a single SetEvent.
  // Waiting for all returns only once the thread has ended, which makes the exit code final.
  EXPECT_EQ(WaitForMultipleObjects(2, pair, TRUE, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 7u);
  CloseHandle(t);

  // Without this the second thread would pass its wait at once instead of still running when its
  // handle is closed.
  ResetEvent(go);
  HANDLE early = CreateThread(nullptr, 0, WaitThenReturn, go, 0, nullptr);
  CloseHandle(early);  // the thread runs on without its handle
  SetEvent(go);
  // No handle is left to wait on, so the pause gives the thread time to get past `go` before that
  // is closed.
  Sleep(20);
  CloseHandle(go);
}

TEST(Threads, RefusesUnsupportedFlags) {
  EXPECT_EQ(CreateThread(nullptr, 0, ReturnParameter, nullptr, CREATE_SUSPENDED, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST(CriticalSection, RecursiveForItsOwnerExclusiveForOthers) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_TRUE(TryEnterCriticalSection(&cs));  // the owner enters again
  bool otherGot = true;
  // The attempt needs a thread of its own, since the owner's would succeed by recursion. Joining
  // at once keeps the steps in order.
  std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGot);
  LeaveCriticalSection(&cs);
  std::thread([&] { otherGot = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(otherGot);  // still held once
  LeaveCriticalSection(&cs);
  std::thread([&] {
    otherGot = TryEnterCriticalSection(&cs);
    // Ownership belongs to the thread that entered, so this thread must leave before it ends and
    // the section is deleted.
    if (otherGot) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(otherGot);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSection, SerialisesThreads) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        EnterCriticalSection(&cs);
        // A plain read and write on an ordinary int: if two threads overlapped here, updates could
        // be lost and the total fall short of 4 * 10000.
        counter = counter + 1;
        LeaveCriticalSection(&cs);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 40000);
  DeleteCriticalSection(&cs);
}

TEST(Handles, NoneLeftBehindByTheseCalls) {
  // The count is compared with this baseline rather than with zero, so handles opened earlier in
  // the program do not matter.
  size_t before = host::HandleCount();
  for (int i = 0; i < 50; ++i) {
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(nullptr, 0, ReturnParameter, nullptr, 0, nullptr);
    // Each thread has finished before its handle is closed, so none is still running when the
    // counts are compared.
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    CloseHandle(e);
  }
  EXPECT_EQ(host::HandleCount(), before);
}

}  // namespace
