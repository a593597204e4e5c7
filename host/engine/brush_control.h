// The engine's brush objects: a brush made for one drawing call on a device,
// whose realisation the driver is asked for (DrvRealizeBrush) when the
// drawing code wants it, and freed with the brush.
#pragma once

#include <cstddef>
#include <memory>

#include "plat/ddi.h"

namespace host::engine {

class EngineBrush {
 public:
  // `solidIndex` is the brush's iSolidColor (0xFFFFFFFF when the colour is
  // left to the driver's realisation); `request` the iHatch value the driver
  // is asked to realise (RB_DITHERCOLOR | RGB for a dithered solid colour);
  // `target` the surface drawn on; `realize` the driver's DrvRealizeBrush.
  EngineBrush(ULONG solidIndex, ULONG request, SURFOBJ* target, PFN_DrvRealizeBrush realize);
  ~EngineBrush();
  EngineBrush(const EngineBrush&) = delete;
  EngineBrush& operator=(const EngineBrush&) = delete;

  BRUSHOBJ* Object() { return &obj_; }
  // Realisation memory the driver allocated in its last DrvRealizeBrush (kept
  // even when the realisation is not accepted yet), or nullptr.
  void* PendingRealization() const { return pending_.get(); }

 private:
  friend PVOID AllocRealization(BRUSHOBJ*, ULONG);
  friend PVOID GetRealization(BRUSHOBJ*);
  BRUSHOBJ obj_{};
  ULONG request_;
  SURFOBJ* target_;
  PFN_DrvRealizeBrush realize_;
  std::unique_ptr<std::max_align_t[]> pending_;
  bool refused_ = false;
};

// Live realisations (memory allocated for brushes not yet destroyed).
size_t LiveRealizationCount();
// While set, BRUSHOBJ_pvAllocRbrush answers NULL.
void SetRealizationAllocFails(bool fails);

PVOID AllocRealization(BRUSHOBJ* pbo, ULONG cj);
PVOID GetRealization(BRUSHOBJ* pbo);

}  // namespace host::engine
