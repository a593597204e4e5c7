// Region arithmetic as one sweep down the plane: the rectangles of both
// operands are cut into horizontal slabs at every top and bottom edge, each
// slab's covered x ranges are combined by the operation, and equal
// neighbouring slabs are joined. The rectangles that cover a slab are kept
// sorted as the sweep goes, so a region of n rectangles costs about n times
// the number of slabs (at most 2n): quadratic at worst, never cubic, however
// the rectangles overlap.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/clip_region.h"

namespace host::engine {
namespace {

struct Span {
  LONG left, right;
};

// The rectangles of one operand that cover the slab under the sweep, in
// order of their left edges.
class ActiveSet {
 public:
  explicit ActiveSet(std::span<const RECTL> rects) {
    for (const RECTL& r : rects)
      if (!IsEmpty(r)) byTop_.push_back(r);
    std::sort(byTop_.begin(), byTop_.end(), [](const RECTL& a, const RECTL& b) { return a.top < b.top; });
  }
  void Edges(std::vector<LONG>* ys) const {
    for (const RECTL& r : byTop_) {
      ys->push_back(r.top);
      ys->push_back(r.bottom);
    }
  }
  // Moves the sweep to the slab that starts at `top`: drops what ended above
  // it and takes in what starts there (every top is a slab's top).
  void MoveTo(LONG top) {
    std::erase_if(active_, [top](const RECTL& r) { return r.bottom <= top; });
    const size_t old = active_.size();
    for (; next_ < byTop_.size() && byTop_[next_].top <= top; ++next_) active_.push_back(byTop_[next_]);
    auto byLeft = [](const RECTL& a, const RECTL& b) { return a.left < b.left || (a.left == b.left && a.right < b.right); };
    std::sort(active_.begin() + long(old), active_.end(), byLeft);
    std::inplace_merge(active_.begin(), active_.begin() + long(old), active_.end(), byLeft);
  }
  // The slab's covered x ranges, touching ones merged.
  void Spans(std::vector<Span>* out) const {
    out->clear();
    for (const RECTL& r : active_) {
      if (!out->empty() && r.left <= out->back().right)
        out->back().right = std::max(out->back().right, r.right);
      else
        out->push_back(Span{r.left, r.right});
    }
  }

 private:
  std::vector<RECTL> byTop_;
  size_t next_ = 0;
  std::vector<RECTL> active_;
};

bool Keeps(RegionOp op, bool inA, bool inB) {
  switch (op) {
    case RegionOp::kOr: return inA || inB;
    case RegionOp::kAnd: return inA && inB;
    case RegionOp::kDiff: return inA && !inB;
    case RegionOp::kXor: return inA != inB;
  }
  return false;
}

// The x ranges of one slab that the operation keeps, from each operand's
// sorted, disjoint ranges: a walk over both lists' edges in order.
void CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, RegionOp op, std::vector<Span>* out) {
  out->clear();
  size_t ia = 0, ib = 0;
  bool inA = false, inB = false;
  bool open = false;
  LONG start = 0;
  while (ia < a.size() || ib < b.size() || inA || inB) {
    // The nearest edge of either list: the end of the range we are in, or the start of the next.
    const LONG ea = inA ? a[ia].right : ia < a.size() ? a[ia].left : std::numeric_limits<LONG>::max();
    const LONG eb = inB ? b[ib].right : ib < b.size() ? b[ib].left : std::numeric_limits<LONG>::max();
    const LONG x = std::min(ea, eb);
    if (ea == x) {
      if (inA) ++ia;
      inA = !inA;
    }
    if (eb == x) {
      if (inB) ++ib;
      inB = !inB;
    }
    const bool keep = Keeps(op, inA, inB);
    if (keep && !open) {
      start = x;
      open = true;
    } else if (!keep && open) {
      if (x > start) out->push_back(Span{start, x});
      open = false;
    }
  }
}

}  // namespace

std::optional<std::vector<RECTL>> CombineRects(std::span<const RECTL> a, std::span<const RECTL> b, RegionOp op,
                                               size_t limit) {
  ActiveSet sa(a), sb(b);
  std::vector<LONG> ys;
  sa.Edges(&ys);
  sb.Edges(&ys);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECTL> out;
  std::vector<Span> spansA, spansB, slab, previous;  // previous: the slab above, for joining
  LONG previousBottom = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const LONG top = ys[i];
    const LONG bottom = ys[i + 1];
    sa.MoveTo(top);
    sb.MoveTo(top);
    sa.Spans(&spansA);
    sb.Spans(&spansB);
    CombineSpans(spansA, spansB, op, &slab);
    // Join with the slab above when it has exactly the same x ranges.
    const bool same = !slab.empty() && !previous.empty() && previousBottom == top && slab.size() == previous.size() &&
                      std::equal(slab.begin(), slab.end(), previous.begin(), [](const Span& x, const Span& y) {
                        return x.left == y.left && x.right == y.right;
                      });
    if (same) {
      for (size_t k = 0; k < slab.size(); ++k) out[out.size() - slab.size() + k].bottom = bottom;
    } else {
      if (out.size() + slab.size() > limit) return std::nullopt;
      for (const Span& s : slab) out.push_back(RECTL{s.left, top, s.right, bottom});
      std::swap(previous, slab);
    }
    previousBottom = bottom;
  }
  return out;
}

std::vector<RECTL> NormalizeRects(std::span<const RECTL> rects) {
  return *CombineRects(rects, {}, RegionOp::kOr, SIZE_MAX);
}

}  // namespace host::engine
