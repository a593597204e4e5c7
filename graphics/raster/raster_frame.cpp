// Row positions of the raster frame.
#include "graphics/raster/raster_frame.h"

namespace q7::raster {

LONG VerticalStart(const RasterFrame& f) {
  switch (f.turn) {
    case Turn::kPortrait:
      return f.band_y;
    case Turn::kLandscape270:
      return f.band_x;
    case Turn::kLandscape90:
      break;
  }
  // A 1-bit band turns whole byte columns, so it reaches 8 x RB pixels right.
  const LONG reach = f.OneBit() ? static_cast<LONG>(8 * f.RowBytes()) : static_cast<LONG>(f.width);
  return f.page_width - (f.band_x + reach);
}

}  // namespace q7::raster
