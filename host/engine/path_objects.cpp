// Path objects behind PATHOBJ and their enumeration, one figure per call.
// Objects are found through a table, so a foreign PATHOBJ enumerates nothing.
#include <algorithm>
#include <map>
#include <mutex>

#include "engine/path_shape.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// Keeps each PathShape findable by the address of its PATHOBJ from construction to destruction, so
// the PATHOBJ functions can get from a driver's pointer back to the figures. Building calls append
// points and refresh the public segment count; enumeration walks the figures with one cursor per
// path, which EnumStart rewinds. The lock guards the table alone, so a shape must outlive any use
// of the pointer Find returns.
struct PathTable {
  std::mutex lock;
  std::map<const PATHOBJ*, PathShape*> paths;
};

PathTable& Table() {
  // Never destroyed, so a shape destroyed during exit can still remove itself.
  static auto* table = new PathTable;
  return *table;
}

PathShape* Find(const PATHOBJ* ppo) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.paths.find(ppo);
  return it == t.paths.end() ? nullptr : it->second;
}

// A PATHDATA of the engine's convention: the first record of a figure carries
// PD_BEGINSUBPATH and holds its start point; PD_CLOSEFIGURE with the last.
constexpr FLONG kLastRecord = PD_ENDSUBPATH;

}  // namespace

PathShape::PathShape() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.paths[&obj_] = this;
}

PathShape::~PathShape() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.paths.erase(&obj_);
}

void PathShape::MoveTo(POINTFIX p) {
  figures_.push_back(PathFigure{{p}, false});
  Sync();
}

void PathShape::LineTo(POINTFIX p) {
  // After Close a new figure starts at (0, 0), not at the last point of the closed one.
  if (figures_.empty() || figures_.back().closed) figures_.push_back(PathFigure{{POINTFIX{0, 0}}, false});
  figures_.back().points.push_back(p);
  Sync();
}

void PathShape::Close() {
  if (!figures_.empty()) figures_.back().closed = true;
}

void PathShape::AddPolygon(std::span<const POINTL> points) {
  AddPolyline(points);
  // With no points nothing was added, and Close would shut the figure before it.
  if (!points.empty()) Close();
}

void PathShape::AddPolyline(std::span<const POINTL> points) {
  if (points.empty()) return;
  MoveTo(FixPoint(points[0].x, points[0].y));
  for (size_t i = 1; i < points.size(); ++i) LineTo(FixPoint(points[i].x, points[i].y));
}

void PathShape::Sync() {
  ULONG curves = 0;
  // Three points count as two segments; the closing edge is not counted, so Close needs no Sync.
  for (const PathFigure& f : figures_) curves += ULONG(f.points.size() > 0 ? f.points.size() - 1 : 0);
  obj_.cCurves = curves;
  obj_.fl = 0;
}

BOOL PathShape::Enum(PATHDATA* out) {
  if (!out) return FALSE;
  if (cursor_ >= figures_.size()) {
    out->flags = 0;
    out->count = 0;
    out->pptfx = nullptr;
    return FALSE;
  }
  PathFigure& f = figures_[cursor_++];
  out->flags = PD_BEGINSUBPATH | PD_RESETSTYLE | kLastRecord | (f.closed ? PD_CLOSEFIGURE : 0);
  out->count = ULONG(f.points.size());
  // Points into the figure's own storage: adding to the path may invalidate it.
  out->pptfx = f.points.data();
  // FALSE comes together with the last figure, so a caller must use the record before testing the
  // result. A path of one figure answers FALSE at once.
  return cursor_ < figures_.size();
}

RECTFX PathShape::Bounds() const {
  bool any = false;
  RECTFX b{0, 0, 0, 0};
  for (const PathFigure& f : figures_)
    for (const POINTFIX& p : f.points) {
      // The first point seeds the box; starting from zeros would pull (0, 0) into it.
      if (!any) {
        b = RECTFX{p.x, p.y, p.x, p.y};
        any = true;
      }
      b.xLeft = std::min(b.xLeft, p.x);
      b.yTop = std::min(b.yTop, p.y);
      b.xRight = std::max(b.xRight, p.x);
      b.yBottom = std::max(b.yBottom, p.y);
    }
  return b;
}

std::vector<PathFigure> ReadFigures(PATHOBJ* ppo) {
  std::vector<PathFigure> figures;
  if (!ppo) return figures;
  // Rewinds the path's only cursor, so an enumeration under way elsewhere loses its place.
  PATHOBJ_vEnumStart(ppo);
  PATHDATA pd{};
  BOOL more;
  do {
    more = PATHOBJ_bEnum(ppo, &pd);
    // `continue` still tests `more`, so an empty last record ends the loop.
    if (pd.count == 0 || !pd.pptfx) continue;
    if ((pd.flags & PD_BEGINSUBPATH) || figures.empty()) figures.emplace_back();
    figures.back().points.insert(figures.back().points.end(), pd.pptfx, pd.pptfx + pd.count);
    if (pd.flags & PD_CLOSEFIGURE) figures.back().closed = true;
  } while (more);
  return figures;
}

}  // namespace host::engine

void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (auto* p = host::engine::Find(ppo)) p->EnumStart();
}

BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  if (auto* p = host::engine::Find(ppo)) return p->Enum(ppd);
  // An emptied record keeps loops that read before testing from seeing stale points.
  if (ppd) *ppd = PATHDATA{0, 0, nullptr};
  return FALSE;
}

void PATHOBJ_vGetBounds(PATHOBJ* ppo, RECTFX* prectfx) {
  if (!prectfx) return;
  auto* p = host::engine::Find(ppo);
  *prectfx = p ? p->Bounds() : RECTFX{0, 0, 0, 0};
}
