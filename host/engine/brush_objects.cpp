// BRUSHOBJ services: memory for a driver's brush realisation, and the
// realisation itself, asked of the driver once per brush.
#include <map>
#include <mutex>

#include "engine/brush_control.h"
#include "plat/errors.h"

namespace host::engine {
namespace {

// Links each live BRUSHOBJ to its EngineBrush in one locked table, from constructor to destructor.
// GetRealization returns a finished realisation or calls the driver, which gets its memory by
// calling back into AllocRealization. If the driver succeeds, that memory becomes pvRbrush; it
// still belongs to the brush and is freed with it.
struct BrushRegistry {
  std::recursive_mutex lock;  // a realisation runs driver code that allocates through it
  std::map<const BRUSHOBJ*, EngineBrush*> brushes;
  size_t liveRealizations = 0;
  bool allocFails = false;
};

BrushRegistry& Registry() {
  static BrushRegistry registry;
  return registry;
}

}  // namespace

EngineBrush::EngineBrush(ULONG solidIndex, ULONG request, SURFOBJ* target, PFN_DrvRealizeBrush realize)
    : request_(request), target_(target), realize_(realize) {
  obj_.iSolidColor = solidIndex;
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  // The key is the address of the embedded obj_, so the entry holds only while the brush stays in
  // place; copying is deleted for the class.
  r.brushes[&obj_] = this;
}

EngineBrush::~EngineBrush() {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  r.brushes.erase(&obj_);
  // The memory itself goes when pending_ is destroyed after this body; the count must drop here,
  // under the lock.
  if (pending_) --r.liveRealizations;
}

size_t LiveRealizationCount() {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  return r.liveRealizations;
}

void SetRealizationAllocFails(bool fails) {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  r.allocFails = fails;
}

PVOID AllocRealization(BRUSHOBJ* pbo, ULONG cj) {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  auto it = r.brushes.find(pbo);
  // An unknown brush, the forced failure and a size of 0 all get the same answer: NULL with
  // ERROR_NOT_ENOUGH_MEMORY.
  if (it == r.brushes.end() || r.allocFails || cj == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  EngineBrush* b = it->second;
  // Rounds up to whole units so the memory is aligned for ordinary types: with 16-byte units, 20
  // bytes take (20 + 15) / 16 = 2 units.
  const size_t units = (size_t(cj) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  // Counts brushes that hold memory, not calls: a repeated allocation replaces the earlier buffer
  // and leaves the count alone. The test must come before the reset.
  if (!b->pending_) ++r.liveRealizations;
  b->pending_.reset(new std::max_align_t[units]);
  return b->pending_.get();
}

PVOID GetRealization(BRUSHOBJ* pbo) {
  auto& r = Registry();
  std::lock_guard guard(r.lock);
  if (!pbo) return nullptr;
  if (pbo->pvRbrush) return pbo->pvRbrush;
  auto it = r.brushes.find(pbo);
  if (it == r.brushes.end()) return nullptr;
  EngineBrush* b = it->second;
  if (b->refused_ || !b->realize_) return nullptr;
  // The driver gets no pattern, mask or colour translation, only the target and the request value.
  // Its success counts only if it also allocated memory.
  if (b->realize_(pbo, b->target_, nullptr, nullptr, nullptr, b->request_) && b->pending_) {
    pbo->pvRbrush = b->pending_.get();
  } else {
    // A refused realisation is not asked again for the same brush.
    b->refused_ = true;
    if (b->pending_) {
      b->pending_.reset();
      --r.liveRealizations;
    }
  }
  // Still null after a refusal, since pvRbrush is set only on success.
  return pbo->pvRbrush;
}

}  // namespace host::engine

PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) { return host::engine::AllocRealization(pbo, cj); }

PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) { return host::engine::GetRealization(pbo); }
