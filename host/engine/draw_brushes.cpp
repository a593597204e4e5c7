// Brushes of the engine's drawing calls: their look (kept in a table by
// BRUSHOBJ, like the engine's own realisation beside the driver's) and how
// the engine paints with them: solid indices, the device's dither tile for
// other colours, hatches and patterns by their nearest palette colours.
#include <map>
#include <mutex>

#include "engine/draw_brush.h"
#include "engine/raster_ops.h"

namespace host::engine {
namespace {

// Links a BRUSHOBJ to the look of the DrawBrush that owns it, and turns that look into destination
// indices. The DrawBrush constructor enters a pointer to its look in a locked table and the
// destructor takes it out, so a look can be found only while its brush lives. BrushPaint::Resolve
// uses a solid index directly when the brush has one; otherwise it fetches the look and prepares
// either a tile or a pattern, which BrushPaint::At then reads pixel by pixel.
struct LookTable {
  std::mutex lock;
  std::map<const BRUSHOBJ*, const BrushLook*> looks;
};

LookTable& Table() {
  static auto* table = new LookTable;
  return *table;
}

// Works on an 8 x 8 cell with x and y from 0 to 7. An unknown style sets no bit, so such a hatch
// shows its background alone.
bool HatchBit(ULONG style, int x, int y) {
  switch (style) {
    case HS_HORIZONTAL: return y == 4;
    case HS_VERTICAL: return x == 4;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 4 || y == 4;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

int BppOfFormat(ULONG format) { return format == BMF_8BPP ? 8 : format == BMF_1BPP ? 1 : 0; }

}  // namespace

// On 8 bits a grey is its own index: 0x00808080 gives 0x80, while 0x00808081 gives 0xFFFFFFFF. On
// 1 bit just black and white have an index, and other formats have none.
ULONG SolidIndexOf(ULONG rgb, ULONG format) {
  rgb &= 0x00FFFFFF;
  const ULONG r = rgb & 0xFF;
  const ULONG g = (rgb >> 8) & 0xFF;
  const ULONG b = (rgb >> 16) & 0xFF;
  if (BppOfFormat(format) == 1) {
    if (rgb == 0) return 0;
    if (rgb == 0x00FFFFFF) return 1;
  } else if (BppOfFormat(format) == 8 && r == g && g == b) {
    return r;
  }
  return 0xFFFFFFFF;
}

// The arguments for brush_ read look_, not the moved-from parameter. This relies on look_ being
// declared before brush_, because members are initialised in that order.
DrawBrush::DrawBrush(BrushLook look, SURFOBJ* target, PFN_DrvRealizeBrush realize)
    : look_(std::move(look)),
      brush_(look_.kind == BrushKind::Solid && target ? SolidIndexOf(look_.color, target->iBitmapFormat)
                                                      : 0xFFFFFFFF,
             // Solid colours are offered to the driver as dither requests;
             // hatches by their style, patterns by a value it refuses.
             look_.kind == BrushKind::Solid   ? (RB_DITHERCOLOR | (look_.color & 0x00FFFFFF))
             : look_.kind == BrushKind::Hatch ? look_.hatch
                                              : HS_DDI_MAX,
             target, realize) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  // The table holds the address of a member, which stays valid because a DrawBrush cannot be
  // copied and removes its entry before look_ is destroyed.
  t.looks[brush_.Object()] = &look_;
}

DrawBrush::~DrawBrush() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.looks.erase(brush_.Object());
}

std::unique_ptr<DrawBrush> DrawBrush::Solid(ULONG rgb, SURFOBJ* target, PFN_DrvRealizeBrush realize) {
  BrushLook look;
  look.color = rgb & 0x00FFFFFF;
  return std::make_unique<DrawBrush>(std::move(look), target, realize);
}

std::unique_ptr<DrawBrush> DrawBrush::Hatch(ULONG style, ULONG color, ULONG background, SURFOBJ* target,
                                            PFN_DrvRealizeBrush realize) {
  BrushLook look;
  look.kind = BrushKind::Hatch;
  look.hatch = style;
  look.color = color & 0x00FFFFFF;
  look.background = background & 0x00FFFFFF;
  return std::make_unique<DrawBrush>(std::move(look), target, realize);
}

// Returns a copy made under the lock, so the caller may keep it after the brush is gone.
std::optional<BrushLook> FindBrushLook(const BRUSHOBJ* pbo) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.looks.find(pbo);
  if (it == t.looks.end()) return std::nullopt;
  return *it->second;
}

bool BrushPaint::Resolve(const BRUSHOBJ* pbo, const SURFOBJ* target, int bpp, const POINTL* origin) {
  if (!pbo) return false;
  origin_ = origin ? *origin : POINTL{0, 0};
  // At prefers a non-empty pattern to the tile, so one left from an earlier Resolve would hide the
  // new brush.
  pattern_.clear();
  if (pbo->iSolidColor != 0xFFFFFFFF) {
    // Keeps the index within the target's depth: bit 0 on 1 bit, otherwise the low eight bits.
    tile_ = DitherTile::Solid(pbo->iSolidColor & (bpp == 1 ? 1u : 0xFFu));
    return true;
  }
  const std::optional<BrushLook> look = FindBrushLook(pbo);
  if (!look) return false;
  switch (look->kind) {
    case BrushKind::Solid:
      tile_ = DeviceTile(target, bpp, look->color);
      return true;
    case BrushKind::Hatch:
      size_ = SIZEL{8, 8};
      pattern_.resize(64);
      // Stored row by row, the order in which At looks pixels up.
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          pattern_[size_t(y * 8 + x)] = NearestIndex(HatchBit(look->hatch, x, y) ? look->color : look->background, bpp);
      return true;
    case BrushKind::Pattern:
      // At divides by the size and reads up to cx * cy - 1, so a size of zero or too few pixels
      // must be refused here.
      if (look->size.cx <= 0 || look->size.cy <= 0 ||
          look->pixels.size() < size_t(look->size.cx) * size_t(look->size.cy))
        return false;
      size_ = look->size;
      pattern_.reserve(look->pixels.size());
      for (ULONG c : look->pixels) pattern_.push_back(NearestIndex(c, bpp));
      return true;
  }
  return false;
}

BYTE BrushPaint::PenBits(LONG b, LONG y) const {
  const LONG x = b * 8;
  if (pattern_.empty()) {
    if (tile_.IsSolid()) return (tile_.At(0, 0) & 1) ? 0xFF : 0x00;
    // The tile's row turned so that the byte's first column leads.
    const unsigned w = tile_.RowBits(y - origin_.y), c = unsigned((x - origin_.x) & 15);
    return BYTE(((w << c | w >> (16 - c)) >> 8) & 0xFF);
  }
  LONG px = (x - origin_.x) % size_.cx, py = (y - origin_.y) % size_.cy;
  if (px < 0) px += size_.cx;
  if (py < 0) py += size_.cy;
  const ULONG* row = pattern_.data() + size_t(py) * size_t(size_.cx);
  BYTE bits = 0;
  for (int i = 0; i < 8; ++i) {
    if (row[px] & 1) bits |= BYTE(0x80 >> i);
    if (++px == size_.cx) px = 0;
  }
  return bits;
}

}  // namespace host::engine
