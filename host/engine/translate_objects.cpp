// Colour-translation objects behind XLATEOBJ: the index table to the
// destination's palette and the source palette behind it. Found through a
// table, so a foreign XLATEOBJ is read only through its own fields.
#include <map>
#include <mutex>

#include "engine/bitmap_formats.h"
#include "engine/color_translation.h"
#include "engine/raster_ops.h"
#include "plat/engine_drawing.h"

namespace host::engine {
namespace {

struct TranslationTable {
  std::mutex lock;
  std::map<const XLATEOBJ*, const ColorTranslation*> objects;
};

TranslationTable& Table() {
  static auto* table = new TranslationTable;
  return *table;
}

// The palette an indexed source has when none is given.
std::vector<ULONG> DefaultPalette(int bpp) {
  std::vector<ULONG> p;
  if (bpp == 1) return {0x000000, 0xFFFFFF};
  const ULONG n = bpp == 4 ? 16 : 256;
  for (ULONG i = 0; i < n; ++i) {
    const ULONG g = i * 255 / (n - 1);
    p.push_back(g | g << 8 | g << 16);
  }
  return p;
}

}  // namespace

ColorTranslation::ColorTranslation(ULONG srcFormat, std::vector<ULONG> palette, ULONG dstFormat)
    : palette_(std::move(palette)) {
  const int bpp = BitsPerPixel(srcFormat);
  const int dstBpp = BitsPerPixel(dstFormat);
  if (bpp > 0 && bpp <= 8 && palette_.empty()) palette_ = DefaultPalette(bpp);
  obj_.iSrcType = USHORT(srcFormat);
  obj_.iDstType = USHORT(dstFormat);
  if (bpp > 0 && bpp <= 8) {
    for (ULONG c : palette_) table_.push_back(NearestIndex(c, dstBpp));
    obj_.flXlate = XO_TABLE | (dstBpp == 1 ? XO_TO_MONO : 0);
    obj_.cEntries = ULONG(table_.size());
    obj_.pulXlate = table_.data();
  } else {
    obj_.flXlate = dstBpp == 1 ? XO_TO_MONO : 0;
  }
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.objects[&obj_] = this;
}

ColorTranslation::~ColorTranslation() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.objects.erase(&obj_);
}

SourceColors::SourceColors(const XLATEOBJ* pxlo, int bpp, int dstBpp) : xlate_(pxlo), bpp_(bpp), dstBpp_(dstBpp) {
  if (bpp > 8) return;
  {
    auto& t = Table();
    std::lock_guard guard(t.lock);
    auto it = t.objects.find(pxlo);
    if (it != t.objects.end()) palette_ = it->second->Palette();
  }
  if (palette_.empty()) palette_ = DefaultPalette(bpp);
}

ULONG SourceColors::Index(ULONG raw) const {
  if (bpp_ > 8) return NearestIndex(raw, dstBpp_);
  if (xlate_ && (xlate_->flXlate & XO_TABLE) && xlate_->pulXlate)
    return raw < xlate_->cEntries ? xlate_->pulXlate[raw] : 0;
  // No table: a source of the destination's depth shares its palette;
  // any other goes through its colours.
  if (bpp_ == dstBpp_) return raw & (dstBpp_ == 1 ? 1u : 0xFFu);
  return NearestIndex(Color(raw), dstBpp_);
}

ULONG SourceColors::Color(ULONG raw) const {
  if (bpp_ > 8) return raw;
  return raw < palette_.size() ? palette_[raw] : 0;
}

}  // namespace host::engine

ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (!pxlo || !(pxlo->flXlate & XO_TABLE) || !pxlo->pulXlate) return iColor;
  return iColor < pxlo->cEntries ? pxlo->pulXlate[iColor] : 0;
}
