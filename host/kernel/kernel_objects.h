// The waitable kernel objects behind handles: each holds its segment (named
// or anonymous) and points at the state inside it.
#pragma once

#include <memory>

#include "kernel/handle_table.h"
#include "kernel/shared_segment.h"
#include "kernel/sync_state.h"

namespace host {

struct EventObject : KernelObject {
  explicit EventObject(std::shared_ptr<Segment> s)
      : KernelObject(ObjectKind::Event), segment(std::move(s)), state(static_cast<EventState*>(segment->state())) {}
  std::shared_ptr<Segment> segment;
  EventState* state;
};

struct MutexObject : KernelObject {
  explicit MutexObject(std::shared_ptr<Segment> s)
      : KernelObject(ObjectKind::Mutex), segment(std::move(s)), state(static_cast<MutexState*>(segment->state())) {}
  std::shared_ptr<Segment> segment;
  MutexState* state;
};

// A thread's handle object: `done` (a manual-reset event) is set when the thread returned.
struct ThreadObject : KernelObject {
  ThreadObject() : KernelObject(ObjectKind::Thread) {}
  std::shared_ptr<Segment> segment;
  EventState* done = nullptr;
  std::atomic<DWORD> exitCode{STILL_ACTIVE};
  DWORD threadId = 0;
};

struct MappingObject : KernelObject {
  explicit MappingObject(std::shared_ptr<Segment> s) : KernelObject(ObjectKind::Mapping), segment(std::move(s)) {}
  std::shared_ptr<Segment> segment;
};

// True when a new named object is to be opened to every user (a descriptor with a NULL DACL).
bool OpensToEveryone(const SECURITY_ATTRIBUTES* security);

}  // namespace host
