// Printer command texts: literal parts and unpadded decimal numbers, as the
// printer's command language spells them ("%d" / "%u" without padding).
#include "graphics/device/raster/raster_sink.h"

namespace q7::raster {

CommandText& CommandText::Text(const char* text) {
  while (*text != '\0' && length_ < sizeof text_) text_[length_++] = *text++;
  return *this;
}

CommandText& CommandText::Unsigned(ULONG value) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0 && length_ < sizeof text_) text_[length_++] = digits[--n];
  return *this;
}

CommandText& CommandText::Signed(LONG value) {
  if (value < 0) {
    Text("-");
    // Negate in unsigned arithmetic so the most negative value is kept.
    return Unsigned(0u - static_cast<ULONG>(value));
  }
  return Unsigned(static_cast<ULONG>(value));
}

void CommandText::SendTo(const RasterSink& sink) const {
  sink.Write(reinterpret_cast<const BYTE*>(text_), length_);
}

}  // namespace q7::raster
