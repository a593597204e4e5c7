// The states of events and mutexes, laid out so they work in memory shared
// between processes: process-shared pthread objects, robust so that a process
// that dies holding one never blocks the others.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "plat/types.h"

namespace host {

struct EventState {
  pthread_mutex_t lock;  // robust: guards the fields below, held only briefly
  pthread_cond_t changed;
  uint32_t manualReset;
  uint32_t signaled;
  uint32_t waiters;
  uint32_t pad;
  uint64_t pulses;  // counts PulseEvent calls, so a pulsed waiter knows it was released
};

struct MutexState {
  pthread_mutex_t owner;  // robust: held by the owning thread for as long as it owns the mutex
  std::atomic<uint64_t> ownerToken;  // the owning thread's token, 0 when free
  std::atomic<int32_t> ownerPid;
  int32_t recursion;
};

// A process-wide unique token for the calling thread (never 0), stable for its life.
uint64_t ThreadToken();

void InitEvent(EventState* e, bool manualReset, bool initialState);
void DestroyEvent(EventState* e);
// Consumes the signal of an auto-reset event. True when signalled.
bool TryTakeEvent(EventState* e);
// Waits until signalled (or pulsed), consuming an auto-reset signal. `deadline`
// nullptr waits without limit. True when released, false at the deadline.
bool WaitEvent(EventState* e, const timespec* deadline);
void SetEventState(EventState* e);
void ResetEventState(EventState* e);
void PulseEventState(EventState* e);
bool EventIsSignaled(EventState* e);

enum class Acquire { Acquired, Abandoned, Busy, TimedOut };
void InitMutex(MutexState* m, bool takeNow);
void DestroyMutex(MutexState* m);
Acquire TryAcquireMutex(MutexState* m);
Acquire AcquireMutex(MutexState* m, const timespec* deadline);
// False when the calling thread does not own it.
bool ReleaseMutexState(MutexState* m);
bool MutexOwnedByCaller(const MutexState* m);

// Wakes WaitForMultipleObjects callers of this process after any object changed.
void NotifyObjectChange();
// Sleeps until an object of this process changed, at most `maxRealNs` of real time.
void AwaitObjectChange(uint64_t seenGeneration, int64_t maxRealNs);
uint64_t ObjectChangeGeneration();

}  // namespace host
