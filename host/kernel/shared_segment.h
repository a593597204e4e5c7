// Memory that backs kernel objects: one segment per object, either a named
// POSIX shared-memory object of the host root's namespace (seen by every
// process of that root) or an anonymous one (this process only).
//
// Names: "/q7-<root hash>-<name hash>", both hashes of the UTF-16 name and the
// root folder (after a "Global\" or "Local\" prefix is dropped), so that no
// object name ever appears in a path, two roots never meet and any name is
// safe. The full name is kept in the segment and checked on every open.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plat/kernel.h"

namespace host {

enum class SegmentKind : uint32_t { Event = 1, Mutex = 2, Mapping = 3 };

// Longest object name accepted (units); longer ones fail with ERROR_FILENAME_EXCED_RANGE.
inline constexpr size_t kMaxObjectName = 512;

class Segment {
 public:
  ~Segment();
  Segment(const Segment&) = delete;
  Segment& operator=(const Segment&) = delete;

  SegmentKind kind() const;
  // The object's state (EventState or MutexState), in the header page.
  void* state() const;
  // Payload bytes of a mapping (its size as created).
  uint64_t payloadSize() const;
  uint32_t flags() const;  // the creator's flags (mapping protection)
  int fd() const { return fd_; }
  uint64_t payloadOffset() const;
  bool named() const { return !shmName_.empty(); }

  struct Result {
    std::shared_ptr<Segment> segment;
    bool existed = false;
    DWORD error = ERROR_SUCCESS;  // when segment is null
  };
  // Opens the named object or, with `create`, makes it (state set up by `init`
  // while no other process can see it yet). A name held by another kind fails
  // with ERROR_INVALID_HANDLE; an absent one without `create` with ERROR_FILE_NOT_FOUND.
  using InitFn = void (*)(void* state, const void* context);
  static Result Open(std::u16string_view name, SegmentKind kind, bool create, bool everyone, uint64_t payload,
                     uint32_t flags, InitFn init, const void* context);
  // A segment no other process can reach.
  static Result Anonymous(SegmentKind kind, uint64_t payload, uint32_t flags, InitFn init, const void* context);

 struct Header;  // the segment's first page (defined in shared_segment.cpp)

 private:
  Segment() = default;
  Header* header_ = nullptr;
  int fd_ = -1;
  std::string shmName_;
};

// The shared-memory name an object name maps to under the current root.
std::string SharedObjectName(std::u16string_view objectName);
// Removes every named object of the current root (tests and a fresh machine).
void RemoveAllSharedObjects();

}  // namespace host
