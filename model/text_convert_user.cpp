// Wide text to a code page in the printer interface driver: the system's
// conversion, taken character by character so that the output is cut only
// between whole characters.
#include <cstring>

#include "model/text_services.h"
#include "plat/kernel.h"

INT RtcUnicodeToMultiByte(LPCWSTR wide, INT units, LPSTR out, INT outSize, INT codePage) {
  if (out == nullptr || outSize <= 0) return 0;
  std::memset(out, 0, size_t(outSize));
  UINT page = codePage == -1 ? GetACP() : UINT(codePage);
  INT used = 0;
  for (INT i = 0; wide != nullptr && i < units;) {
    // A surrogate pair is one character.
    INT length = (i + 1 < units && wide[i] >= 0xD800 && wide[i] <= 0xDBFF && wide[i + 1] >= 0xDC00 &&
                  wide[i + 1] <= 0xDFFF)
                     ? 2
                     : 1;
    char bytes[8];
    INT n = WideCharToMultiByte(page, 0, wide + i, length, bytes, INT(sizeof bytes), nullptr, nullptr);
    if (n <= 0 || used + n > outSize - 1) break;
    std::memcpy(out + used, bytes, size_t(n));
    used += n;
    i += length;
  }
  out[outSize - 1] = 0;
  return INT(std::strlen(out));
}
