// Events and mutexes: creation and opening (named or not) and the calls that
// change their state. Waiting is in waits.cpp.
#include "kernel/kernel_objects.h"
#include "kernel/text.h"

namespace host {
namespace {

// Implements the platform's event and mutex calls on top of shared segments and handles. Creating
// and opening both get a segment from MakeSegment and hand the result to HandleFor, which wraps it
// in an object, inserts a handle and sets the last error. Calls that change state go the other
// way: they look the object up by handle and apply a state function to the memory it points to.
// The start values travel as an untyped context pointer, so each init function must be paired with
// the context type it casts to.
struct EventInit {
  bool manual;
  bool initial;
};
void InitEventState(void* state, const void* ctx) {
  auto* c = static_cast<const EventInit*>(ctx);
  InitEvent(static_cast<EventState*>(state), c->manual, c->initial);
}
// The context is a plain bool. When it is true the creating thread owns the mutex before another
// process can open it.
void InitMutexState(void* state, const void* ctx) {
  InitMutex(static_cast<MutexState*>(state), *static_cast<const bool*>(ctx));
}

// Creates or opens the segment of a kernel object; NULL name or "" makes an unnamed one.
Segment::Result MakeSegment(LPCWSTR name, SegmentKind kind, bool create, const SECURITY_ATTRIBUTES* sa,
                            Segment::InitFn init, const void* ctx) {
  std::u16string_view n(name ? name : u"", WideLength(name));
  if (n.empty()) {
    // Without a name there is nothing to look up, so only creation can go on, with a segment
    // private to this process.
    if (!create) return {nullptr, false, ERROR_INVALID_PARAMETER};
    return Segment::Anonymous(kind, 0, 0, init, ctx);
  }
  return Segment::Open(n, kind, create, OpensToEveryone(sa), 0, 0, init, ctx);
}

template <class Object>
HANDLE HandleFor(const Segment::Result& r, DWORD access) {
  if (!r.segment) {
    SetLastError(r.error);
    return nullptr;
  }
  HANDLE h = InsertHandle(std::make_shared<Object>(r.segment), access);
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Set on success as well: a caller learns that a named object was already there from a valid
  // handle together with ERROR_ALREADY_EXISTS.
  SetLastError(r.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

std::shared_ptr<EventObject> EventFor(HANDLE h, DWORD need) {
  DWORD access = 0;
  auto e = LookupObject<EventObject>(h, ObjectKind::Event, &access);
  // Every bit of `need` must have been granted when the handle was made. A failed lookup passes
  // through as null, with no error set here.
  if (e && (access & need) != need) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return e;
}

// Applies `change` to an event opened with the right to change it.
BOOL ChangeEvent(HANDLE event, void (*change)(EventState*)) {
  auto e = EventFor(event, EVENT_MODIFY_STATE);
  if (!e) return FALSE;
  // The local pointer keeps the object alive during the change, even if another thread closes the
  // handle meanwhile.
  change(e->state);
  return TRUE;
}

}  // namespace
}  // namespace host

using namespace host;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  // Any nonzero BOOL counts as true, so 2 is stored as true.
  EventInit init{manualReset != FALSE, initialState != FALSE};
  auto r = MakeSegment(name, SegmentKind::Event, true, security, InitEventState, &init);
  return HandleFor<EventObject>(r, EVENT_ALL_ACCESS);
}

HANDLE OpenEventW(DWORD desiredAccess, BOOL, LPCWSTR name) {
  auto r = MakeSegment(name, SegmentKind::Event, false, nullptr, nullptr, nullptr);
  // Bits outside the event rights are dropped. A handle opened without EVENT_MODIFY_STATE is later
  // refused by ChangeEvent.
  return HandleFor<EventObject>(r, desiredAccess & EVENT_ALL_ACCESS);
}

BOOL SetEvent(HANDLE event) { return ChangeEvent(event, SetEventState); }

BOOL ResetEvent(HANDLE event) { return ChangeEvent(event, ResetEventState); }

BOOL PulseEvent(HANDLE event) { return ChangeEvent(event, PulseEventState); }

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name) {
  bool take = initialOwner != FALSE;
  auto r = MakeSegment(name, SegmentKind::Mutex, true, security, InitMutexState, &take);
  return HandleFor<MutexObject>(r, MUTEX_ALL_ACCESS);
}

HANDLE OpenMutexW(DWORD desiredAccess, BOOL, LPCWSTR name) {
  auto r = MakeSegment(name, SegmentKind::Mutex, false, nullptr, nullptr, nullptr);
  return HandleFor<MutexObject>(r, desiredAccess & MUTEX_ALL_ACCESS);
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto m = LookupObject<MutexObject>(mutex, ObjectKind::Mutex);
  if (!m) return FALSE;
  // Fails unless the calling thread is the owner; an inner release of a nested hold succeeds while
  // the mutex stays held.
  if (!ReleaseMutexState(m->state)) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
