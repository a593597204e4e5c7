// Critical sections: a recursive pthread mutex placed inside the caller's
// structure, with the owner and depth kept beside it as the platform does.
#include <pthread.h>
#include <unistd.h>

#include <new>

#include "plat/kernel.h"

namespace {

static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::HostLock));
static_assert(alignof(pthread_mutex_t) <= alignof(CRITICAL_SECTION));

pthread_mutex_t* LockOf(LPCRITICAL_SECTION cs) {
  return std::launder(reinterpret_cast<pthread_mutex_t*>(cs->HostLock));
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  if (!section) return;
  pthread_mutexattr_t a;
  pthread_mutexattr_init(&a);
  pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(new (section->HostLock) pthread_mutex_t, &a);
  pthread_mutexattr_destroy(&a);
  section->RecursionCount = 0;
  section->OwningThread = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  InitializeCriticalSection(section);
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  pthread_mutex_lock(LockOf(section));
  __atomic_store_n(&section->OwningThread, GetCurrentThreadId(), __ATOMIC_RELAXED);
  ++section->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  if (pthread_mutex_trylock(LockOf(section)) != 0) return FALSE;
  __atomic_store_n(&section->OwningThread, GetCurrentThreadId(), __ATOMIC_RELAXED);
  ++section->RecursionCount;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  // A leave by a thread that does not hold it would corrupt the lock; the platform leaves that undefined.
  if (__atomic_load_n(&section->OwningThread, __ATOMIC_RELAXED) != GetCurrentThreadId() ||
      section->RecursionCount <= 0)
    return;
  if (--section->RecursionCount == 0) __atomic_store_n(&section->OwningThread, DWORD(0), __ATOMIC_RELAXED);
  pthread_mutex_unlock(LockOf(section));
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  if (!section) return;
  pthread_mutex_destroy(LockOf(section));
  section->RecursionCount = 0;
  section->OwningThread = 0;
}
