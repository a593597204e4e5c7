// An application's StretchBlt of an image onto the page, as the engine turns
// it into a DDI call for each band: the source bitmap, its colours, the band
// clip and the halftone origin at the page's top-left corner.
#include "cli/image_drawing.h"

#include "engine/clip_region.h"
#include "engine/color_translation.h"
#include "engine/device_colors.h"
#include "engine/graphics_engine.h"
#include "plat/engine_drawing.h"

namespace host::cli {
namespace {


class ImageDrawing : public engine::DrawingCall {
 public:
  ImageDrawing(LONG x, LONG y, ImageBits image) : x_(x), y_(y), image_(std::move(image)) {}

  void Replay(const engine::BandTarget& t) const override {
    const RECTL page{x_, y_, x_ + LONG(image_.width), y_ + LONG(image_.height)};
    RECTL inBand;
    if (!t.ToBand(page, &inBand)) return;
    const ULONG format = image_.grey ? BMF_8BPP : BMF_1BPP;
    // The engine reads the bits in place; they outlive the call.
    HBITMAP bitmap = EngCreateBitmap(SIZEL{LONG(image_.width), LONG(image_.height)}, LONG(image_.stride), format,
                                     BMF_TOPDOWN, const_cast<BYTE*>(image_.bits.data()));
    if (!bitmap) return;
    SURFOBJ* source = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    if (source) {
      engine::ColorTranslation colours(format, {}, t.surface->iBitmapFormat);
      engine::ClipRegion clip(t.clip);
      RECTL dest{page.left - t.origin.x, page.top - t.origin.y, page.right - t.origin.x, page.bottom - t.origin.y};
      RECTL src{0, 0, LONG(image_.width), LONG(image_.height)};
      // The halftone pattern stays anchored to the page, whatever the band.
      POINTL htOrigin{-t.origin.x, -t.origin.y};
      const ULONG mode = image_.grey ? HALFTONE : COLORONCOLOR;
      // Without the device's dither every grey below 128 would print solid
      // black and every other grey nothing.
      const engine::TargetColors dither(t);
      auto hook = t.device ? t.device->Driver().Get<PFN_DrvStretchBlt>(INDEX_DrvStretchBlt) : nullptr;
      if (hook) {
        hook(t.surface, source, nullptr, clip.Object(), colours.Object(), nullptr, &htOrigin, &dest, &src, nullptr,
             mode);
      } else {
        EngStretchBlt(t.surface, source, nullptr, clip.Object(), colours.Object(), nullptr, &htOrigin, &dest, &src,
                      nullptr, mode);
      }
      EngUnlockSurface(source);
    }
    EngDeleteSurface(reinterpret_cast<HSURF>(bitmap));
  }

 private:
  LONG x_, y_;
  ImageBits image_;
};

}  // namespace

std::unique_ptr<engine::DrawingCall> DrawImage(LONG x, LONG y, ImageBits image) {
  if (image.width == 0 || image.height == 0 || image.bits.size() < size_t(image.stride) * image.height) return nullptr;
  return std::make_unique<ImageDrawing>(x, y, std::move(image));
}

}  // namespace host::cli
