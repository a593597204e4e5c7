// The engine's path objects: figures of straight segments in 28.4 fixed
// point behind the PATHOBJ a driver sees, enumerated one figure a call.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "plat/engine_drawing.h"

namespace host::engine {

// 28.4 fixed point of a whole device pixel coordinate.
constexpr FIX FixOf(LONG v) { return FIX(v * 16); }
constexpr POINTFIX FixPoint(LONG x, LONG y) { return POINTFIX{FixOf(x), FixOf(y)}; }

struct PathFigure {
  std::vector<POINTFIX> points;
  bool closed = false;
};

class PathShape {
 public:
  PathShape();
  ~PathShape();
  PathShape(const PathShape&) = delete;
  PathShape& operator=(const PathShape&) = delete;

  // A new figure starting at `p`; LineTo adds a segment to the open figure
  // (starting one at (0, 0) when there is none); Close closes it.
  void MoveTo(POINTFIX p);
  void LineTo(POINTFIX p);
  void Close();
  // A closed figure through the points (whole pixels), or an open one.
  void AddPolygon(std::span<const POINTL> points);
  void AddPolyline(std::span<const POINTL> points);

  PATHOBJ* Object() { return &obj_; }
  const std::vector<PathFigure>& Figures() const { return figures_; }

  // Enumeration (PATHOBJ_vEnumStart / PATHOBJ_bEnum).
  void EnumStart() { cursor_ = 0; }
  BOOL Enum(PATHDATA* out);
  RECTFX Bounds() const;

 private:
  void Sync();
  PATHOBJ obj_{};
  std::vector<PathFigure> figures_;
  size_t cursor_ = 0;
};

// The figures of any path object through its enumeration (so a driver's and
// the engine's view are the same); empty for an object the engine did not make.
std::vector<PathFigure> ReadFigures(PATHOBJ* ppo);

}  // namespace host::engine
