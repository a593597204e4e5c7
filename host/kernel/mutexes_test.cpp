// Mutex ownership: per thread, recursive, released only by its owner, and
// abandoned when the owning thread or process ends.
#include <gtest/gtest.h>

#include <thread>

#include "kernel/kernel_test_root.h"
#include "kernel/second_process.h"
#include "plat/kernel.h"

namespace {

// Checks who may take and release a mutex, first between threads and then between processes. A
// mutex is recursive for its owner, so a wait from the test's own thread cannot show whether it is
// free; this helper therefore asks from a fresh thread and hands back the wait result. The named
// tests ask the same question through a second process and read the answer from its exit code,
// where 0 means taken and 2 means still held elsewhere.
DWORD TryTake(HANDLE m) {
  DWORD r = 0;
  std::thread([&] {
    r = WaitForSingleObject(m, 0);
    // Without this release the thread would end as owner, and the next wait would report
    // WAIT_ABANDONED instead of a clean result.
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) ReleaseMutex(m);
  }).join();
  return r;
}

TEST(Mutexes, OwnedPerThreadAndRecursive) {
  // Created already owned, which counts as one acquisition; the wait below makes it two, so it
  // takes two releases before another thread gets in.
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(TryTake(m), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // the owner again
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(TryTake(m), WAIT_TIMEOUT);  // still owned once
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(TryTake(m), WAIT_OBJECT_0);
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(m));  // no longer the owner
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  CloseHandle(m);
}

TEST(Mutexes, OnlyTheOwnerReleases) {
  HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  BOOL released = TRUE;
  DWORD error = 0;
  std::thread([&] {
    released = ReleaseMutex(m);
    // The last error is kept per thread, so it has to be read on the thread whose call failed.
    error = GetLastError();
  }).join();
  EXPECT_FALSE(released);
  EXPECT_EQ(error, ERROR_NOT_OWNER);
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}

TEST(Mutexes, AThreadThatEndsOwningItAbandonsIt) {
  HANDLE m = CreateMutexW(nullptr, FALSE, nullptr);
  std::thread([m] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); }).join();
  // WAIT_ABANDONED still grants ownership, which is why a release must follow.
  EXPECT_EQ(WaitForSingleObject(m, 1000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));  // the new owner owns it normally
  EXPECT_EQ(TryTake(m), WAIT_OBJECT_0);  // and abandonment is reported once
  CloseHandle(m);
}

TEST(Mutexes, WaitTimesOutWhileAnotherThreadOwnsIt) {
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  DWORD r = 0;
  std::thread([&] { r = WaitForSingleObject(m, 30); }).join();
  EXPECT_EQ(r, WAIT_TIMEOUT);
  HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The event is never set, so a result of index 1 can only come from the mutex.
  HANDLE pair[] = {e, m};
  std::thread([&] { r = WaitForMultipleObjects(2, pair, FALSE, 0); }).join();
  EXPECT_EQ(r, WAIT_TIMEOUT);
  ReleaseMutex(m);
  std::thread([&] {
    r = WaitForMultipleObjects(2, pair, FALSE, 0);
    ReleaseMutex(m);
  }).join();
  EXPECT_EQ(r, WAIT_OBJECT_0 + 1);
  CloseHandle(e);
  CloseHandle(m);
}

using NamedMutexes = KernelRoot;

TEST_F(NamedMutexes, AbandonedWhenTheOwnerProcessDies) {
  // Opened before the helper process starts, so the object outlives that process and can report
  // the abandonment.
  HANDLE m = CreateMutexW(nullptr, FALSE, u"Q7PORT_MUTEX");
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(RunInSecondProcess({"hold-mutex", "Q7PORT_MUTEX"}), 0);
  EXPECT_EQ(WaitForSingleObject(m, 2000), WAIT_ABANDONED);
  EXPECT_EQ(RunInSecondProcess({"try-mutex", "Q7PORT_MUTEX"}), 2);  // now ours
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(RunInSecondProcess({"try-mutex", "Q7PORT_MUTEX"}), 0);
  CloseHandle(m);
}

TEST_F(NamedMutexes, AnotherProcessWaitsForTheOwner) {
  HANDLE m = CreateMutexW(nullptr, TRUE, u"held");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(RunInSecondProcess({"try-mutex", "held"}), 2);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(RunInSecondProcess({"try-mutex", "held"}), 0);
  HANDLE again = CreateMutexW(nullptr, TRUE, u"held");  // exists: not taken by this call
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Exit code 0 proves that the TRUE passed above gave no ownership, as the name already existed.
  EXPECT_EQ(RunInSecondProcess({"try-mutex", "held"}), 0);
  CloseHandle(again);
  CloseHandle(m);
}

}  // namespace
