// The common part of a drawing call's log record.
#pragma once

#include "engine/draw_call_log.h"

namespace host::engine {

// Fills the part of a DrawCall that the routines share, copying clip and solid colour values
// because the objects behind the pointers may change after the call.
inline DrawCall DescribeCall(const char* routine, SURFOBJ* target, const CLIPOBJ* pco) {
  DrawCall c;
  c.routine = routine;
  c.target = target;
  if (pco) {
    c.hasClip = true;
    c.clipComplexity = pco->iDComplexity;
    c.clipBounds = pco->rclBounds;
  }
  return c;
}

// A missing brush also records 0, so the pointer is needed to tell it from solid index 0.
inline void DescribeBrush(DrawCall& c, const BRUSHOBJ* pbo) {
  c.brush = pbo;
  c.brushSolid = pbo ? pbo->iSolidColor : 0;
}

template <typename T>
std::optional<T> Given(const T* p) {
  return p ? std::optional<T>(*p) : std::nullopt;
}

}  // namespace host::engine
