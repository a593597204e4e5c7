// Private heaps on top of the counted user memory: the heap's record and each
// of its blocks are allocations of their own (tags "Heap" and "HpBk"), so a
// test sees a heap that was never destroyed and can fail any step.
#include <mutex>
#include <set>

#include "engine/pool_control.h"
#include "plat/errors.h"
#include "plat/memory.h"

namespace host::pool {
namespace {

constexpr ULONG kHeapTag = PoolTag("Heap");
constexpr ULONG kHeapBlockTag = PoolTag("HpBk");
constexpr DWORD kHeapSignature = 0x50414548;  // "HEAP"

struct Heap {
  DWORD signature;
  std::set<void*>* blocks;
};

std::mutex& Lock() {
  static auto* m = new std::mutex;
  return *m;
}
std::set<Heap*>& LiveHeaps() {
  static auto* heaps = new std::set<Heap*>;
  return *heaps;
}

// The heap behind a handle, under the lock; nullptr when it is not a live heap.
Heap* Find(HANDLE handle) {
  auto* h = static_cast<Heap*>(handle);
  return LiveHeaps().count(h) ? h : nullptr;
}

}  // namespace

size_t LiveHeapCount() {
  std::lock_guard guard(Lock());
  return LiveHeaps().size();
}

}  // namespace host::pool

using namespace host::pool;

HANDLE HeapCreate(DWORD, SIZE_T, SIZE_T) {
  auto* heap = static_cast<Heap*>(EngAllocMem(FL_ZERO_MEMORY, sizeof(Heap), kHeapTag));
  if (!heap) return nullptr;
  heap->signature = kHeapSignature;
  heap->blocks = new std::set<void*>;
  std::lock_guard guard(Lock());
  LiveHeaps().insert(heap);
  return heap;
}

BOOL HeapDestroy(HANDLE handle) {
  Heap* heap;
  {
    std::lock_guard guard(Lock());
    heap = Find(handle);
    if (!heap) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    LiveHeaps().erase(heap);
  }
  for (void* block : *heap->blocks) EngFreeMem(block);
  delete heap->blocks;
  heap->signature = 0;
  EngFreeMem(heap);
  return TRUE;
}

LPVOID HeapAlloc(HANDLE handle, DWORD flags, SIZE_T bytes) {
  {
    std::lock_guard guard(Lock());
    if (!Find(handle)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  if (bytes > 0x7FFF0000) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* block = EngAllocMem((flags & HEAP_ZERO_MEMORY) ? FL_ZERO_MEMORY : 0, ULONG(bytes), kHeapBlockTag);
  if (!block) return nullptr;
  std::lock_guard guard(Lock());
  Heap* heap = Find(handle);
  if (!heap) {
    EngFreeMem(block);
    return nullptr;
  }
  heap->blocks->insert(block);
  return block;
}

BOOL HeapFree(HANDLE handle, DWORD, LPVOID block) {
  if (!block) return TRUE;
  {
    std::lock_guard guard(Lock());
    Heap* heap = Find(handle);
    if (!heap || !heap->blocks->erase(block)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  EngFreeMem(block);
  return TRUE;
}
