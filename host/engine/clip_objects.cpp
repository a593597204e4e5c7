// Clip regions behind CLIPOBJ (their rectangles made disjoint by
// region_sweep.cpp) and the enumeration a driver walks. Objects are found through a table, so a CLIPOBJ
// the engine did not make is answered from its bounds instead of being followed.
#include <algorithm>
#include <map>
#include <mutex>

#include "engine/clip_region.h"
#include "plat/engine_drawing.h"
#include "plat/errors.h"

namespace host::engine {
namespace {

struct ClipTable {
  std::mutex lock;
  std::map<const CLIPOBJ*, ClipRegion*> regions;
};

ClipTable& Table() {
  static auto* table = new ClipTable;
  return *table;
}

ClipRegion* Find(const CLIPOBJ* pco) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.regions.find(pco);
  return it == t.regions.end() ? nullptr : it->second;
}

}  // namespace

RECTL Intersect(const RECTL& a, const RECTL& b) {
  return RECTL{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

ClipRegion::ClipRegion() : ClipRegion(kEverywhere, true) {}

ClipRegion::ClipRegion(const RECTL& bounds, bool trivial) {
  rects_.push_back(bounds);
  obj_.iDComplexity = trivial ? DC_TRIVIAL : DC_RECT;
  obj_.iFComplexity = FC_RECT;
  Publish();
}

ClipRegion::ClipRegion(std::span<const RECTL> rects) : rects_(NormalizeRects(rects)) {
  if (rects_.empty()) rects_.push_back(RECTL{0, 0, 0, 0});
  obj_.iDComplexity = rects_.size() == 1 ? DC_RECT : DC_COMPLEX;
  obj_.iFComplexity = rects_.size() == 1 ? FC_RECT : (rects_.size() <= 4 ? FC_RECT4 : FC_COMPLEX);
  Publish();
}

void ClipRegion::Publish() {
  static std::mutex uniqLock;
  static ULONG nextUniq = 1;
  {
    std::lock_guard guard(uniqLock);
    obj_.iUniq = nextUniq++;
  }
  RECTL bounds = rects_.front();
  for (const RECTL& r : rects_) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.top = std::min(bounds.top, r.top);
    bounds.right = std::max(bounds.right, r.right);
    bounds.bottom = std::max(bounds.bottom, r.bottom);
  }
  obj_.rclBounds = bounds;
  obj_.iMode = TC_RECTANGLES;
  order_ = rects_;
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.regions[&obj_] = this;
}

ClipRegion::~ClipRegion() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.regions.erase(&obj_);
}

ULONG ClipRegion::EnumStart(ULONG direction, ULONG limit) {
  // Rectangles are held top-down, left-right (any direction takes that
  // order); the other directions reverse the rows, the columns, or both.
  // Drivers that test points restart often, so the order is made only when
  // the direction changes.
  if (direction != orderDirection_) {
    order_ = rects_;
    const bool up = direction == CD_RIGHTUP || direction == CD_LEFTUP;
    const bool left = direction == CD_LEFTDOWN || direction == CD_LEFTUP;
    if (up || left)
      std::stable_sort(order_.begin(), order_.end(), [&](const RECTL& a, const RECTL& b) {
        if (a.top != b.top) return up ? a.top > b.top : a.top < b.top;
        return left ? a.left > b.left : a.left < b.left;
      });
    orderDirection_ = direction;
  }
  cursor_ = 0;
  if (limit != 0 && order_.size() > limit) return 0xFFFFFFFF;
  return ULONG(order_.size());
}

BOOL ClipRegion::Enum(ULONG cj, ULONG* out) {
  auto* e = reinterpret_cast<ENUMRECTS*>(out);
  if (!e || cj < sizeof(ULONG)) return FALSE;
  const size_t room = (cj - offsetof(ENUMRECTS, arcl)) / sizeof(RECTL);
  size_t n = 0;
  while (n < room && cursor_ < order_.size()) e->arcl[n++] = order_[cursor_++];
  e->c = ULONG(n);
  return cursor_ < order_.size();
}

std::vector<RECTL> ClipRects(const CLIPOBJ* pco, const RECTL& limit) {
  std::vector<RECTL> out;
  auto keep = [&](const RECTL& r) {
    const RECTL c = Intersect(r, limit);
    if (!IsEmpty(c)) out.push_back(c);
  };
  if (!pco || pco->iDComplexity == DC_TRIVIAL) {
    keep(limit);
  } else if (pco->iDComplexity == DC_RECT) {
    keep(pco->rclBounds);
  } else if (ClipRegion* region = Find(pco)) {
    for (const RECTL& r : region->Rects()) keep(r);
  } else {
    keep(pco->rclBounds);
  }
  return out;
}

}  // namespace host::engine

using host::engine::ClipRegion;

ULONG CLIPOBJ_cEnumStart(CLIPOBJ* pco, BOOL, ULONG, ULONG iDirection, ULONG cLimit) {
  if (ClipRegion* region = host::engine::Find(pco)) return region->EnumStart(iDirection, cLimit);
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

BOOL CLIPOBJ_bEnum(CLIPOBJ* pco, ULONG cj, ULONG* pul) {
  if (ClipRegion* region = host::engine::Find(pco)) return region->Enum(cj, pul);
  // An object the engine does not know has nothing to enumerate.
  if (pul && cj >= sizeof(ULONG)) reinterpret_cast<ENUMRECTS*>(pul)->c = 0;
  return FALSE;
}
