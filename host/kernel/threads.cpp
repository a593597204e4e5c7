// Threads: a detached pthread per CreateThread, its handle object set when the
// start routine returns. The object is shared by the handle and the running
// thread, so closing the handle early is safe.
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include "kernel/kernel_objects.h"

namespace host {
namespace {

struct Start {
  std::shared_ptr<ThreadObject> object;
  LPTHREAD_START_ROUTINE routine;
  LPVOID parameter;
  pthread_mutex_t idLock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t idReady = PTHREAD_COND_INITIALIZER;
  bool idSet = false;
};

void* ThreadMain(void* arg) {
  auto* start = static_cast<Start*>(arg);
  std::shared_ptr<ThreadObject> self = start->object;
  LPTHREAD_START_ROUTINE routine = start->routine;
  LPVOID parameter = start->parameter;
  pthread_mutex_lock(&start->idLock);
  self->threadId = GetCurrentThreadId();
  start->idSet = true;
  pthread_cond_signal(&start->idReady);
  pthread_mutex_unlock(&start->idLock);  // `start` belongs to the creator from here on

  DWORD code = routine(parameter);
  self->exitCode.store(code);
  SetEventState(self->done);
  return nullptr;
}

void InitDone(void* state, const void*) { InitEvent(static_cast<EventState*>(state), true, false); }

}  // namespace
}  // namespace host

using namespace host;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (!start || (creationFlags & ~STACK_SIZE_PARAM_IS_A_RESERVATION)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<ThreadObject>();
  auto seg = Segment::Anonymous(SegmentKind::Event, 0, 0, InitDone, nullptr);
  if (!seg.segment) {
    SetLastError(seg.error);
    return nullptr;
  }
  object->segment = seg.segment;
  object->done = static_cast<EventState*>(seg.segment->state());
  HANDLE handle = InsertHandle(object, 0x001F03FF);  // THREAD_ALL_ACCESS
  if (!handle) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }

  Start s{object, start, parameter};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  // A small stack asked for on the platform (16 KB) is too small for the host's
  // own code and sanitizers; the platform rounds up too.
  pthread_attr_setstacksize(&attr, std::max<size_t>(stackSize, size_t(1) << 20));
  pthread_t t;
  int r = pthread_create(&t, &attr, ThreadMain, &s);
  pthread_attr_destroy(&attr);
  if (r != 0) {
    RemoveHandle(handle, [](ObjectKind) { return true; });
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  pthread_mutex_lock(&s.idLock);
  while (!s.idSet) pthread_cond_wait(&s.idReady, &s.idLock);
  pthread_mutex_unlock(&s.idLock);
  if (threadId) *threadId = object->threadId;
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto t = LookupObject<ThreadObject>(thread, ObjectKind::Thread);
  if (!t) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = t->exitCode.load();
  return TRUE;
}

DWORD GetCurrentThreadId() {
  thread_local DWORD id = DWORD(syscall(SYS_gettid));
  return id;
}

DWORD GetCurrentProcessId() { return DWORD(getpid()); }
