// String objects behind STROBJ: the glyph bitmaps laid out as GLYPHBITS and
// the restartable batch enumeration. Found through a table, so a foreign
// STROBJ enumerates nothing.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/glyph_string.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

// Builds the glyph data a STROBJ exposes and hands it out in batches. Each GlyphString enters the
// address of its embedded STROBJ here when constructed and removes it when destroyed; the two
// STROBJ functions go from that address back to the object. The mutex guards the map but not the
// strings' cursors.
struct StringTable {
  std::mutex lock;
  std::map<const STROBJ*, GlyphString*> strings;
};

// Allocated once and not deleted, so a GlyphString destroyed during process exit still finds a
// live mutex and map.
StringTable& Table() {
  static auto* table = new StringTable;
  return *table;
}

// The lock covers the lookup only, so the string has to stay alive while the caller uses the
// returned pointer.
GlyphString* Find(const STROBJ* pstro) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.strings.find(pstro);
  return it == t.strings.end() ? nullptr : it->second;
}

}  // namespace

GlyphString::GlyphString(std::u16string text, std::vector<PlacedGlyph> glyphs, RECTL background, ULONG batch,
                         bool exposePositions)
    : text_(std::move(text)), glyphs_(std::move(glyphs)), batch_(batch) {
  defs_.resize(glyphs_.size());
  positions_.resize(glyphs_.size());
  // Every glyph's GLYPHBITS in one block, each on its own aligned slot.
  auto rowBytes = [](const GlyphImage& g) {
    return size_t(std::max<LONG>(g.size.cx, 0) + 7) / 8 * size_t(std::max<LONG>(g.size.cy, 0));
  };
  auto slots = [&](const GlyphImage& g) {
    const size_t bytes = offsetof(GLYPHBITS, aj) + std::max<size_t>(rowBytes(g), 1);
    return (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  };
  auto blank = [](const GlyphImage& g) {
    return g.rows.empty() && g.size.cx == 1 && g.size.cy == 1 && g.origin.x == 0 && g.origin.y == 0;
  };
  size_t total = 0;
  for (const PlacedGlyph& p : glyphs_)
    if (p.image.hasBitmap && !blank(p.image)) total += slots(p.image);
  bits_.assign(total, std::max_align_t{});
  size_t at = 0;
  for (size_t i = 0; i < glyphs_.size(); ++i) {
    const GlyphImage& g = glyphs_[i].image;
    GLYPHPOS& pos = positions_[i];
    pos.hg = g.id;
    pos.ptl = glyphs_[i].position;
    if (!g.hasBitmap) {
      pos.pgdf = nullptr;
      continue;
    }
    if (blank(g)) {
      // A blank one-dot glyph (a space, a glyph off the page): one shared
      // bitmap, so a long string off the page costs only its positions.
      static GLYPHBITS blankBits{POINTL{0, 0}, SIZEL{1, 1}, {0}};
      static GLYPHDEF blankDef{&blankBits};
      pos.pgdf = &blankDef;
      continue;
    }
    auto* gb = reinterpret_cast<GLYPHBITS*>(bits_.data() + at);
    at += slots(g);
    gb->ptlOrigin = g.origin;
    gb->sizlBitmap = g.size;
    if (!g.rows.empty()) std::memcpy(gb->aj, g.rows.data(), std::min(rowBytes(g), g.rows.size()));
    defs_[i].pgb = gb;
    pos.pgdf = &defs_[i];
  }
  obj_.cGlyphs = ULONG(glyphs_.size());
  obj_.rclBkGround = background;
  obj_.pgp = exposePositions ? positions_.data() : nullptr;
  obj_.pwszOrg = text_.empty() ? nullptr : text_.data();
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.strings[&obj_] = this;
}

GlyphString::~GlyphString() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.strings.erase(&obj_);
}

// FALSE arrives together with the last batch, so the caller must use count before it stops. Ten
// glyphs with a batch of 4 come as 4 and 4 with TRUE, then 2 with FALSE. A further call yields 0
// and a null pointer until the enumeration is restarted.
BOOL GlyphString::Enum(ULONG* count, GLYPHPOS** positions) {
  const size_t left = positions_.size() - std::min(cursor_, positions_.size());
  const size_t n = batch_ == 0 ? left : std::min<size_t>(batch_, left);
  if (count) *count = ULONG(n);
  if (positions) *positions = n ? positions_.data() + cursor_ : nullptr;
  cursor_ += n;
  return cursor_ < positions_.size();
}

RECTL GlyphBounds(const std::vector<PlacedGlyph>& glyphs) {
  bool any = false;
  RECTL b{0, 0, 0, 0};
  for (const PlacedGlyph& g : glyphs) {
    if (!g.image.hasBitmap || g.image.size.cx <= 0 || g.image.size.cy <= 0) continue;
    const RECTL r{g.position.x + g.image.origin.x, g.position.y + g.image.origin.y,
                  g.position.x + g.image.origin.x + g.image.size.cx,
                  g.position.y + g.image.origin.y + g.image.size.cy};
    // The first visible glyph replaces the zero rectangle; merging with it would stretch the box
    // to the point (0, 0).
    if (!any) {
      b = r;
      any = true;
      continue;
    }
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

}  // namespace host::engine

void STROBJ_vEnumStart(STROBJ* pstro) {
  if (auto* s = host::engine::Find(pstro)) s->EnumStart();
}

BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  if (auto* s = host::engine::Find(pstro)) return s->Enum(pc, ppgpos);
  if (pc) *pc = 0;
  if (ppgpos) *ppgpos = nullptr;
  return FALSE;
}
