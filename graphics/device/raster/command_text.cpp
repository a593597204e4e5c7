// Printer command texts: unpadded decimal numbers, as the printer's command
// language spells them ("%d" / "%u" without padding).
#include "graphics/device/raster/raster_sink.h"

namespace q7::raster {

CommandText& CommandText::Unsigned(ULONG value) {
  // Digits from the right end of a scratch field, then copied in one piece.
  char digits[10];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return Text(std::string_view(first, static_cast<size_t>(digits + sizeof digits - first)));
}

CommandText& CommandText::Signed(LONG value) {
  if (value < 0) {
    Text("-");
    // Negate in unsigned arithmetic so the most negative value is kept.
    return Unsigned(0u - static_cast<ULONG>(value));
  }
  return Unsigned(static_cast<ULONG>(value));
}

}  // namespace q7::raster
