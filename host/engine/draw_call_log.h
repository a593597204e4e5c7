// Test control of the engine's drawing routines: a log of the calls they
// receive with the arguments that a driver's hooks adapt (brush, origins,
// rectangles, modes, colour adjustment), recorded while a recorder lives.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plat/ddi.h"

namespace host::engine {

struct DrawCall {
  std::string routine;  // "EngBitBlt", "EngStretchBlt", ...
  SURFOBJ* target = nullptr;
  SURFOBJ* source = nullptr;
  bool hasClip = false;
  BYTE clipComplexity = 0;
  RECTL clipBounds{};
  const BRUSHOBJ* brush = nullptr;  // the fill brush of the path calls, the foreground brush of text
  ULONG brushSolid = 0;             // its iSolidColor at the call
  const BRUSHOBJ* brush2 = nullptr;  // the stroke brush, or the opaque brush of text
  ULONG brush2Solid = 0;
  std::optional<RECTL> rect;        // target / destination / opaque rectangle
  std::optional<RECTL> sourceRect;
  std::optional<POINTL> sourcePoint;
  std::optional<POINTL> brushOrigin;  // or the halftone origin of EngStretchBlt
  std::optional<COLORADJUSTMENT> colorAdjust;
  const COLORADJUSTMENT* colorAdjustPtr = nullptr;
  ROP4 rop4 = 0;
  MIX mix = 0;
  ULONG mode = 0;  // stretch mode
  FLONG options = 0;
  LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  BOOL result = FALSE;
};

// Records from construction to destruction (the log starts empty).
class DrawCallRecorder {
 public:
  DrawCallRecorder();
  ~DrawCallRecorder();
  DrawCallRecorder(const DrawCallRecorder&) = delete;
  DrawCallRecorder& operator=(const DrawCallRecorder&) = delete;
  std::vector<DrawCall> Calls() const;
  void Clear();
};

// Used by the routines: whether to record, and the record.
bool DrawCallLogging();
void RecordDrawCall(DrawCall call);

}  // namespace host::engine
