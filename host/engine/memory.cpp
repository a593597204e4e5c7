// Pool memory of the engine (EngAllocMem) and the user-mode fixed blocks
// (GlobalAlloc / LocalAlloc): every block is counted under its tag so tests
// can prove nothing leaked, and allocations can be made to fail on purpose.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "engine/pool_control.h"
#include "plat/errors.h"
#include "plat/memory.h"

namespace host::pool {
namespace {

// Sits in front of every block; 16 bytes keep the caller's part aligned for any type.
struct alignas(16) BlockHeader {
  ULONG tag;
  ULONG magic;
  size_t size;
};
static_assert(sizeof(BlockHeader) == 16);
constexpr ULONG kLiveMagic = 0x4B4C4250;  // "PBLK"
constexpr ULONG kFreedMagic = 0x44455246;

struct PoolState {
  std::mutex lock;
  std::unordered_map<ULONG, TagUsage> perTag;
  std::unordered_set<const void*> live;  // so a stray free is ignored, never followed
  TagUsage total;
  uint64_t allocations = 0;
  // Failure rules.
  uint64_t failAt = 0;  // 0: none
  bool failAfter = false;
  bool failTagSet = false;
  ULONG failTag = 0;
  size_t budget = 0;  // 0: none
  uint64_t injected = 0;
};

PoolState& State() {
  static PoolState* state = new PoolState;  // never destroyed: blocks may be freed during exit
  return *state;
}

bool ShouldFail(PoolState& s, ULONG tag, size_t size) {
  if (s.failAt != 0 && (s.allocations == s.failAt || (s.failAfter && s.allocations > s.failAt))) return true;
  if (s.failTagSet && s.failTag == tag) return true;
  if (s.budget != 0 && (size > s.budget || s.total.bytes > s.budget - size)) return true;
  return false;
}

void* Allocate(ULONG tag, size_t size, bool zero) {
  PoolState& s = State();
  {
    std::lock_guard guard(s.lock);
    ++s.allocations;
    if (ShouldFail(s, tag, size)) {
      ++s.injected;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  if (size > SIZE_MAX - sizeof(BlockHeader)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (!header) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  header->tag = tag;
  header->magic = kLiveMagic;
  header->size = size;
  void* block = header + 1;
  std::memset(block, zero ? 0 : kPoisonByte, size);
  std::lock_guard guard(s.lock);
  s.live.insert(block);
  TagUsage& u = s.perTag[tag];
  ++u.blocks;
  u.bytes += size;
  ++s.total.blocks;
  s.total.bytes += size;
  return block;
}

// Releases a block of Allocate; false when `block` is none of ours (or a
// block of another kind of memory: an engine block given to GlobalFree).
bool Release(void* block, bool userMemory) {
  if (!block) return true;
  PoolState& s = State();
  BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
  {
    std::lock_guard guard(s.lock);
    auto it = s.live.find(block);
    if (it == s.live.end() || header->magic != kLiveMagic) return false;
    bool isUser = header->tag == kUserGlobalTag || header->tag == kUserLocalTag;
    if (isUser != userMemory) return false;
    s.live.erase(it);
    TagUsage& u = s.perTag[header->tag];
    --u.blocks;
    u.bytes -= header->size;
    --s.total.blocks;
    s.total.bytes -= header->size;
    header->magic = kFreedMagic;
  }
  // Freed memory is poisoned too, so a use after free reads garbage.
  std::memset(block, kPoisonByte, header->size);
  std::free(header);
  return true;
}

}  // namespace

TagUsage Usage(ULONG tag) {
  PoolState& s = State();
  std::lock_guard guard(s.lock);
  auto it = s.perTag.find(tag);
  return it == s.perTag.end() ? TagUsage{} : it->second;
}

TagUsage TotalUsage() {
  PoolState& s = State();
  std::lock_guard guard(s.lock);
  return s.total;
}

uint64_t AllocationCount() {
  PoolState& s = State();
  std::lock_guard guard(s.lock);
  return s.allocations;
}

void FailNth(uint64_t n, bool andAfter) {
  PoolState& s = State();
  std::lock_guard guard(s.lock);
  s.failAt = n == 0 ? 0 : s.allocations + n;
  s.failAfter = andAfter;
}

void FailTag(ULONG tag) {
  PoolState& s = State();
  std::lock_guard guard(s.lock);
  s.failTagSet = true;
  s.failTag = tag;
}

void SetByteBudget(size_t budget) {
  PoolState& s = State();
  std::lock_guard guard(s.lock);
  s.budget = budget;
}

void ClearFailures() {
  PoolState& s = State();
  std::lock_guard guard(s.lock);
  s.failAt = 0;
  s.failAfter = false;
  s.failTagSet = false;
  s.failTag = 0;
  s.budget = 0;
  s.injected = 0;
}

uint64_t InjectedFailures() {
  PoolState& s = State();
  std::lock_guard guard(s.lock);
  return s.injected;
}

}  // namespace host::pool

PVOID EngAllocMem(ULONG flags, ULONG size, ULONG tag) {
  return host::pool::Allocate(tag, size, (flags & FL_ZERO_MEMORY) != 0);
}

void EngFreeMem(PVOID block) { host::pool::Release(block, false); }

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  return host::pool::Allocate(host::pool::kUserGlobalTag, bytes, (flags & GMEM_ZEROINIT) != 0);
}

HGLOBAL GlobalFree(HGLOBAL block) {
  if (host::pool::Release(block, true)) return nullptr;
  SetLastError(ERROR_INVALID_HANDLE);
  return block;
}

HANDLE LocalAlloc(UINT flags, SIZE_T bytes) {
  return host::pool::Allocate(host::pool::kUserLocalTag, bytes, (flags & LMEM_ZEROINIT) != 0);
}

HANDLE LocalFree(HANDLE block) {
  if (host::pool::Release(block, true)) return nullptr;
  SetLastError(ERROR_INVALID_HANDLE);
  return block;
}
