// Test controls of the host's memory: live blocks and bytes per pool tag,
// and injected allocation failures. Covers EngAllocMem and the user-mode
// GlobalAlloc / LocalAlloc (counted under kUserGlobalTag / kUserLocalTag).
#pragma once

#include <cstddef>
#include <cstdint>

#include "plat/engine_services.h"

namespace host::pool {

inline constexpr ULONG kUserGlobalTag = PoolTag("Glob");
inline constexpr ULONG kUserLocalTag = PoolTag("Locl");

struct TagUsage {
  size_t blocks = 0;
  size_t bytes = 0;
};

// Live blocks and bytes under one tag, and in total (all tags).
TagUsage Usage(ULONG tag);
TagUsage TotalUsage();
// Allocations made since the process started (successful or not); lets a test
// fail "the Nth allocation from now".
uint64_t AllocationCount();

// Private heaps alive now (HeapCreate without HeapDestroy).
size_t LiveHeapCount();

// Failure injection. Each rule holds until ClearFailures.
// The allocation numbered `n` counting from 1 at the time of the call fails
// (FailNth(1) fails the next one); with `andAfter` every later one fails too.
void FailNth(uint64_t n, bool andAfter = false);
// Every allocation under `tag` fails.
void FailTag(ULONG tag);
// An allocation fails when live bytes would exceed `budget` (all tags).
void SetByteBudget(size_t budget);
void ClearFailures();
// Number of allocations refused by the rules above since the last ClearFailures.
uint64_t InjectedFailures();

// The byte written over blocks that are not zero-filled, so a driver that
// reads memory it never wrote sees garbage.
inline constexpr unsigned char kPoisonByte = 0xCD;

// Resets the failure rules at construction and destruction, and records the
// usage at construction so a test can ask what it left behind.
class Scope {
 public:
  Scope() : start_(TotalUsage()) { ClearFailures(); }
  ~Scope() { ClearFailures(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  // Live blocks allocated since construction and not yet freed (can be negative).
  long LeakedBlocks() const { return long(TotalUsage().blocks) - long(start_.blocks); }

 private:
  TagUsage start_;
};

}  // namespace host::pool
