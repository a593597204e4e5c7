// Events and mutexes on process-shared, robust pthread objects. A robust lock
// whose holder died is made consistent and used on; for a mutex that is how
// WAIT_ABANDONED is detected.
#include "kernel/sync_state.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace host {
namespace {

// Keeps event and mutex state on robust pthread locks that may live in memory shared by several
// processes. An event is a few fields under a briefly held lock plus a condition variable; a mutex
// is a lock held for the whole time of ownership, with token, process id and recursion count
// beside it. Setting, pulsing and the final release also bump a generation counter, which
// AwaitObjectChange sleeps on. That counter is ordinary memory, so it tells only threads of this
// process. The init functions must run before any other use of a state.
void InitRobustLock(pthread_mutex_t* m) {
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&a, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_init(m, &a);
  pthread_mutexattr_destroy(&a);
}

// Locks a robust lock that guards a few fields; a holder that died mid-update
// leaves fields that are still each valid, so they are taken as they are.
void LockFields(pthread_mutex_t* m) {
  int r = pthread_mutex_lock(m);
  // The lock is held at this point even though its last holder died. Unlocking without this call
  // would make it unusable for everyone.
  if (r == EOWNERDEAD) pthread_mutex_consistent(m);
}

struct ChangeNotifier {
  std::mutex lock;
  std::condition_variable cv;
  uint64_t generation = 0;
};
ChangeNotifier& Notifier() {
  // Never deleted, so a thread still running while the process exits does not meet a destroyed
  // lock.
  static ChangeNotifier* n = new ChangeNotifier;
  return *n;
}

uint64_t ProcessTokenBase() {
  static const uint64_t base = [] {
    uint64_t v = 0;
    if (getrandom(&v, sizeof v, 0) != sizeof v)
      v = uint64_t(getpid()) << 40 ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    // An odd base plus even steps stays odd, so a token cannot become 0, the mark of a free mutex:
    // base 5 would give 5, 7, 9.
    return v | 1;
  }();
  return base;
}

}  // namespace

uint64_t ThreadToken() {
  static std::atomic<uint64_t> counter{0};
  thread_local uint64_t token = 0;
  if (token == 0) {
    token = ProcessTokenBase() + (counter.fetch_add(1) << 1);
    if (token == 0) token = 2;
  }
  return token;
}

void InitEvent(EventState* e, bool manualReset, bool initialState) {
  InitRobustLock(&e->lock);
  pthread_condattr_t ca;
  pthread_condattr_init(&ca);
  pthread_condattr_setpshared(&ca, PTHREAD_PROCESS_SHARED);
  // Deadlines are points on the monotonic clock, so changing the wall clock does not shorten or
  // stretch a wait.
  pthread_condattr_setclock(&ca, CLOCK_MONOTONIC);
  pthread_cond_init(&e->changed, &ca);
  pthread_condattr_destroy(&ca);
  e->manualReset = manualReset ? 1 : 0;
  e->signaled = initialState ? 1 : 0;
  e->waiters = 0;
  e->pulses = 0;
}

void DestroyEvent(EventState* e) {
  pthread_cond_destroy(&e->changed);
  pthread_mutex_destroy(&e->lock);
}

bool TryTakeEvent(EventState* e) {
  LockFields(&e->lock);
  // Testing and clearing under one lock lets just one caller take an auto-reset signal.
  bool got = e->signaled != 0;
  if (got && !e->manualReset) e->signaled = 0;
  pthread_mutex_unlock(&e->lock);
  return got;
}

bool WaitEvent(EventState* e, const timespec* deadline) {
  LockFields(&e->lock);
  // Only pulses after this point release the caller: with 4 read here, a pulse to 5 frees it,
  // while a thread arriving later reads 5 and waits on.
  uint64_t pulses = e->pulses;
  bool got = false;
  ++e->waiters;
  // A wake-up proves nothing by itself: it may be spurious, or another thread may have taken the
  // signal first, so the state is tested again each time.
  for (;;) {
    if (e->signaled) {
      if (!e->manualReset) e->signaled = 0;
      got = true;
      break;
    }
    if (e->pulses != pulses) {
      got = true;
      break;
    }
    int r = deadline ? pthread_cond_clockwait(&e->changed, &e->lock, CLOCK_MONOTONIC, deadline)
                     : pthread_cond_wait(&e->changed, &e->lock);
    if (r == EOWNERDEAD) pthread_mutex_consistent(&e->lock);
    if (r == ETIMEDOUT) {
      // A signal or pulse may arrive between the time-out and getting the lock back; it counts as
      // a release instead of being lost.
      got = e->signaled != 0 || e->pulses != pulses;
      if (got && e->signaled && !e->manualReset) e->signaled = 0;
      break;
    }
  }
  --e->waiters;
  pthread_mutex_unlock(&e->lock);
  return got;
}

void SetEventState(EventState* e) {
  LockFields(&e->lock);
  e->signaled = 1;
  // A manual-reset event frees everyone waiting; an auto-reset signal serves one waiter, so waking
  // one is enough.
  if (e->manualReset)
    pthread_cond_broadcast(&e->changed);
  else
    pthread_cond_signal(&e->changed);
  pthread_mutex_unlock(&e->lock);
  NotifyObjectChange();
}

void ResetEventState(EventState* e) {
  LockFields(&e->lock);
  e->signaled = 0;
  pthread_mutex_unlock(&e->lock);
}

void PulseEventState(EventState* e) {
  LockFields(&e->lock);
  // With nobody waiting the state stays untouched, so a pulse leaves no signal for a later caller.
  if (e->waiters > 0) {
    if (e->manualReset) {
      ++e->pulses;  // every present waiter sees the count move and returns
      pthread_cond_broadcast(&e->changed);
    } else {
      e->signaled = 1;  // the first waiter to wake consumes it; the rest wait on
      pthread_cond_signal(&e->changed);
    }
  }
  pthread_mutex_unlock(&e->lock);
  NotifyObjectChange();
  // An auto-reset signal that no waiter took in time must not stay behind.
  if (!e->manualReset) {
    LockFields(&e->lock);
    if (e->waiters == 0) e->signaled = 0;
    pthread_mutex_unlock(&e->lock);
  }
}

bool EventIsSignaled(EventState* e) {
  LockFields(&e->lock);
  bool s = e->signaled != 0;
  pthread_mutex_unlock(&e->lock);
  return s;
}

void InitMutex(MutexState* m, bool takeNow) {
  InitRobustLock(&m->owner);
  m->ownerToken.store(0);
  m->ownerPid.store(0);
  m->recursion = 0;
  // Has to come last, because taking the mutex reads the token and sets the fields cleared above.
  if (takeNow) TryAcquireMutex(m);
}

void DestroyMutex(MutexState* m) { pthread_mutex_destroy(&m->owner); }

bool MutexOwnedByCaller(const MutexState* m) {
  // Only the calling thread stores its own token, so a match cannot change under it. The process
  // id tells apart a forked child, which inherits its parent's token.
  return m->ownerToken.load() == ThreadToken() && m->ownerPid.load() == getpid();
}

namespace {
Acquire Took(MutexState* m, int r) {
  if (r == 0 || r == EOWNERDEAD) {
    if (r == EOWNERDEAD) pthread_mutex_consistent(&m->owner);
    // Written only once the lock is held. After a dead owner the count restarts at 1, so its
    // nested holds are dropped.
    m->recursion = 1;
    m->ownerPid.store(getpid());
    m->ownerToken.store(ThreadToken());
    return r == 0 ? Acquire::Acquired : Acquire::Abandoned;
  }
  return r == ETIMEDOUT ? Acquire::TimedOut : Acquire::Busy;
}
}  // namespace

Acquire TryAcquireMutex(MutexState* m) {
  // A nested take only counts up: the lock checks for errors and would refuse its own holder.
  if (MutexOwnedByCaller(m)) {
    ++m->recursion;
    return Acquire::Acquired;
  }
  return Took(m, pthread_mutex_trylock(&m->owner));
}

Acquire AcquireMutex(MutexState* m, const timespec* deadline) {
  if (MutexOwnedByCaller(m)) {
    ++m->recursion;
    return Acquire::Acquired;
  }
  int r = deadline ? pthread_mutex_clocklock(&m->owner, CLOCK_MONOTONIC, deadline) : pthread_mutex_lock(&m->owner);
  return Took(m, r);
}

bool ReleaseMutexState(MutexState* m) {
  if (!MutexOwnedByCaller(m)) return false;
  // A mutex taken twice goes from 2 to 1 here and stays held; only the release that reaches 0 goes
  // on.
  if (--m->recursion > 0) return true;
  // Cleared before the unlock, since afterwards these stores could wipe out the next owner's
  // entries.
  m->ownerToken.store(0);
  m->ownerPid.store(0);
  pthread_mutex_unlock(&m->owner);
  NotifyObjectChange();
  return true;
}

void NotifyObjectChange() {
  ChangeNotifier& n = Notifier();
  {
    std::lock_guard g(n.lock);
    // Changed under the lock, so a sleeper cannot miss it between testing the generation and going
    // to sleep.
    ++n.generation;
  }
  n.cv.notify_all();
}

// Read this before testing the objects and pass it to AwaitObjectChange: a change in between then
// ends that call at once.
uint64_t ObjectChangeGeneration() {
  ChangeNotifier& n = Notifier();
  std::lock_guard g(n.lock);
  return n.generation;
}

void AwaitObjectChange(uint64_t seenGeneration, int64_t maxRealNs) {
  ChangeNotifier& n = Notifier();
  std::unique_lock g(n.lock);
  // Returns on a change or at the limit without saying which, so the caller must test its objects
  // again. Changes made by other processes do not move the generation.
  n.cv.wait_for(g, std::chrono::nanoseconds(maxRealNs), [&] { return n.generation != seenGeneration; });
}

}  // namespace host
