// Replaying a page's drawing into one band, and the engine's own rendering
// of the two simple calls it records itself: solid rectangles and images.
#include <algorithm>

#include "engine/page_recording.h"

#include "engine/graphics_engine.h"

namespace host::engine {

// Paints recorded rectangles and images straight into a band's 1-bit or 8-bit pixels. A call keeps
// its page coordinates and a replay changes nothing in it, so one recording serves any number of
// bands. Replay checks the surface, lets ToBand find the part to paint, and PutPixel writes it
// with no bounds check of its own: the target's clip must lie inside the surface. TargetColors
// holds its colour scope for as long as it lives.
TargetColors::TargetColors(const BandTarget& t)
    : scope_(t.surface ? t.surface->hdev : nullptr, t.device ? t.device->Block() : nullptr,
             t.device ? t.device->Driver().Get<PFN_DrvDitherColor>(INDEX_DrvDitherColor) : nullptr) {}

// Edges are clamped one by one, so a rectangle outside the clip collapses to zero width or height;
// `*band` is then left untouched. The clip's left and top must not exceed its right and bottom, as
// std::clamp requires.
bool BandTarget::ToBand(const RECTL& page, RECTL* band) const {
  // 64-bit sums: a page rectangle near the LONG limits must not wrap when it moves.
  auto clampTo = [](int64_t v, LONG lo, LONG hi) { return LONG(std::clamp<int64_t>(v, lo, hi)); };
  RECTL r{clampTo(int64_t(page.left) - origin.x, clip.left, clip.right),
          clampTo(int64_t(page.top) - origin.y, clip.top, clip.bottom),
          clampTo(int64_t(page.right) - origin.x, clip.left, clip.right),
          clampTo(int64_t(page.bottom) - origin.y, clip.top, clip.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return false;
  *band = r;
  return true;
}

namespace {

BYTE* Row(SURFOBJ* s, LONG y) { return static_cast<BYTE*>(s->pvScan0) + ptrdiff_t(y) * s->lDelta; }

void PutPixel(SURFOBJ* s, LONG x, LONG y, BYTE value) {
  BYTE* row = Row(s, y);
  if (s->iBitmapFormat == BMF_8BPP) {
    row[x] = value;
    return;
  }
  // The leftmost pixel is the top bit: x = 10 is byte 1, mask 0x20.
  const BYTE mask = BYTE(0x80 >> (x & 7));
  row[x >> 3] = value ? BYTE(row[x >> 3] | mask) : BYTE(row[x >> 3] & ~mask);
}

bool Drawable(const SURFOBJ* s) {
  return s && s->pvScan0 && (s->iBitmapFormat == BMF_1BPP || s->iBitmapFormat == BMF_8BPP);
}

class SolidRectCall : public DrawingCall {
 public:
  SolidRectCall(RECTL rect, ULONG color) : rect_(rect), color_(color) {}
  void Replay(const BandTarget& t) const override {
    RECTL r;
    if (!Drawable(t.surface) || !t.ToBand(rect_, &r)) return;
    // A 1-bit page takes the lowest bit of the index, so 255 paints white and 2 black.
    const BYTE value = t.surface->iBitmapFormat == BMF_8BPP ? BYTE(color_) : BYTE(color_ & 1);
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) PutPixel(t.surface, x, y, value);
  }

 private:
  RECTL rect_;
  ULONG color_;
};

class ImageCall : public DrawingCall {
 public:
  ImageCall(LONG x, LONG y, LONG w, LONG h, ULONG format, LONG stride, std::vector<BYTE> bits)
      : x_(x), y_(y), w_(w), h_(h), format_(format), stride_(stride), bits_(std::move(bits)) {}
  void Replay(const BandTarget& t) const override {
    RECTL r;
    // The far edges stop at INT32_MAX instead of wrapping to a negative coordinate.
    const RECTL page{x_, y_, LONG(std::min<int64_t>(int64_t(x_) + w_, INT32_MAX)),
                     LONG(std::min<int64_t>(int64_t(y_) + h_, INT32_MAX))};
    if (!Drawable(t.surface) || !t.ToBand(page, &r)) return;
    const bool toGrey = t.surface->iBitmapFormat == BMF_8BPP;
    for (LONG y = r.top; y < r.bottom; ++y) {
      // Back from band row to image row: an image at y = 36 in a band starting at 32 has its row 0
      // at band row 4. ToBand's cut keeps the result within the image.
      const LONG sy = LONG(int64_t(y) + t.origin.y - y_);
      const BYTE* src = bits_.data() + size_t(sy) * size_t(stride_);
      for (LONG x = r.left; x < r.right; ++x) {
        const LONG sx = LONG(int64_t(x) + t.origin.x - x_);
        BYTE v;
        if (format_ == BMF_8BPP) {
          v = toGrey ? src[sx] : BYTE(src[sx] >= 128);
        } else {
          const bool white = src[sx >> 3] & (0x80 >> (sx & 7));
          v = toGrey ? (white ? 255 : 0) : BYTE(white);
        }
        PutPixel(t.surface, x, y, v);
      }
    }
  }

 private:
  LONG x_, y_, w_, h_;
  ULONG format_;
  LONG stride_;
  std::vector<BYTE> bits_;
};

}  // namespace

std::unique_ptr<DrawingCall> SolidRect(RECTL rect, ULONG colorIndex) {
  return std::make_unique<SolidRectCall>(rect, colorIndex);
}

std::unique_ptr<DrawingCall> Image(LONG x, LONG y, LONG width, LONG height, ULONG format, LONG stride,
                                   std::vector<BYTE> bits) {
  // An image whose rows do not fit its bytes is refused here, so a replay
  // never reads outside them.
  const int64_t minStride = format == BMF_8BPP ? width : (int64_t(width) + 7) / 8;
  // Seventeen 1-bit pixels need (17 + 7) / 8 = 3 bytes a row. The last row must have its full
  // stride too.
  if (width <= 0 || height <= 0 || (format != BMF_1BPP && format != BMF_8BPP) || stride < minStride ||
      int64_t(stride) * height > int64_t(bits.size()))
    return nullptr;
  return std::make_unique<ImageCall>(x, y, width, height, format, stride, std::move(bits));
}

}  // namespace host::engine
