// WaitForSingleObject and WaitForMultipleObjects. A single wait blocks on the
// object itself; a wait on several polls them, woken at once by any change in
// this process and every 2 ms for changes made by other processes.
#include <algorithm>
#include <mutex>
#include <vector>

#include "kernel/clock_control.h"
#include "kernel/kernel_objects.h"

namespace host {
namespace {

enum class Try { Got, Abandoned, No };

Try TryOne(KernelObject& o) {
  switch (o.kind) {
    case ObjectKind::Event:
      return TryTakeEvent(static_cast<EventObject&>(o).state) ? Try::Got : Try::No;
    case ObjectKind::Mutex:
      switch (TryAcquireMutex(static_cast<MutexObject&>(o).state)) {
        case Acquire::Acquired: return Try::Got;
        case Acquire::Abandoned: return Try::Abandoned;
        default: return Try::No;
      }
    case ObjectKind::Thread:
      return EventIsSignaled(static_cast<ThreadObject&>(o).done) ? Try::Got : Try::No;
    default:
      return Try::No;
  }
}

// Gives back what TryOne took, for a wait on all that could not take them all.
void Undo(KernelObject& o) {
  if (o.kind == ObjectKind::Event) {
    auto& e = static_cast<EventObject&>(o);
    if (!e.state->manualReset) SetEventState(e.state);
  } else if (o.kind == ObjectKind::Mutex) {
    ReleaseMutexState(static_cast<MutexObject&>(o).state);
  }
}

bool Waitable(ObjectKind k) { return k == ObjectKind::Event || k == ObjectKind::Mutex || k == ObjectKind::Thread; }

bool IsNamed(const KernelObject& o) {
  if (o.kind == ObjectKind::Event) return static_cast<const EventObject&>(o).segment->named();
  if (o.kind == ObjectKind::Mutex) return static_cast<const MutexObject&>(o).segment->named();
  return false;
}

// ERROR_SUCCESS when a wait can take the handle's object, else the error to report.
DWORD WaitableError(const HandleEntry& e) {
  if (!e.object || !Waitable(e.object->kind)) return ERROR_INVALID_HANDLE;
  if (!(e.access & SYNCHRONIZE)) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

std::mutex g_waitAllLock;  // one all-or-nothing attempt at a time in this process

}  // namespace
}  // namespace host

using namespace host;

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  HandleEntry e = LookupHandle(object);
  if (DWORD error = WaitableError(e)) {
    SetLastError(error);
    return WAIT_FAILED;
  }
  timespec deadlineStore = MonotonicDeadline(milliseconds == INFINITE ? 0 : milliseconds);
  const timespec* deadline = milliseconds == INFINITE ? nullptr : &deadlineStore;
  KernelObject& o = *e.object;
  switch (o.kind) {
    case ObjectKind::Event:
      return WaitEvent(static_cast<EventObject&>(o).state, deadline) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    case ObjectKind::Thread:
      return WaitEvent(static_cast<ThreadObject&>(o).done, deadline) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    case ObjectKind::Mutex:
      switch (AcquireMutex(static_cast<MutexObject&>(o).state, deadline)) {
        case Acquire::Acquired: return WAIT_OBJECT_0;
        case Acquire::Abandoned: return WAIT_ABANDONED;
        default: return WAIT_TIMEOUT;
      }
    default:
      return WAIT_FAILED;
  }
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !objects) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<KernelObject>> list;
  bool anyNamed = false;
  for (DWORD i = 0; i < count; ++i) {
    HandleEntry e = LookupHandle(objects[i]);
    if (DWORD error = WaitableError(e)) {
      SetLastError(error);
      return WAIT_FAILED;
    }
    anyNamed = anyNamed || IsNamed(*e.object);
    list.push_back(std::move(e.object));
  }
  uint64_t start = HostMilliseconds();
  for (;;) {
    uint64_t generation = ObjectChangeGeneration();
    if (!waitAll) {
      for (DWORD i = 0; i < count; ++i) {
        Try t = TryOne(*list[i]);
        if (t == Try::Got) return WAIT_OBJECT_0 + i;
        if (t == Try::Abandoned) return WAIT_ABANDONED_0 + i;
      }
    } else {
      std::lock_guard g(g_waitAllLock);
      DWORD taken = 0;
      int abandoned = -1;
      for (; taken < count; ++taken) {
        Try t = TryOne(*list[taken]);
        if (t == Try::No) break;
        if (t == Try::Abandoned && abandoned < 0) abandoned = int(taken);
      }
      if (taken == count) return abandoned >= 0 ? WAIT_ABANDONED_0 + DWORD(abandoned) : WAIT_OBJECT_0;
      while (taken > 0) Undo(*list[--taken]);
      // Giving back moved the change count; a change just after is caught by the short slice.
      generation = ObjectChangeGeneration();
    }
    uint64_t elapsed = HostMilliseconds() - start;
    if (milliseconds != INFINITE && elapsed >= milliseconds) return WAIT_TIMEOUT;
    int64_t slice = anyNamed || waitAll ? 2'000'000 : 1'000'000'000;
    if (milliseconds != INFINITE) slice = std::min<int64_t>(slice, RealDuration(milliseconds - elapsed).count() + 1);
    AwaitObjectChange(generation, slice);
  }
}
