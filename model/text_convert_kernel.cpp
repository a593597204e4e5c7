// Wide text to a code page in the graphics driver: the engine's conversion.
#include <cstring>

#include "model/text_services.h"
#include "plat/engine_services.h"

INT RtcUnicodeToMultiByte(LPCWSTR wide, INT units, LPSTR out, INT outSize, INT codePage) {
  if (out == nullptr || outSize <= 0) return 0;
  std::memset(out, 0, size_t(outSize));
  UINT page = UINT(codePage);
  if (codePage == -1) {
    USHORT oem = 0, ansi = 0;
    EngGetCurrentCodePage(&oem, &ansi);
    page = ansi;
  }
  // One byte is kept for the NUL: the engine never cuts a two-byte character,
  // so the result never ends in half of one.
  if (wide != nullptr && units > 0 && outSize > 1) {
    EngWideCharToMultiByte(page, const_cast<LPWSTR>(wide), units * 2, out, outSize - 1);
  }
  out[outSize - 1] = 0;
  return INT(std::strlen(out));
}
