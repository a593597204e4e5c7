// Conversion character by character, so that a two-byte character of the code
// page is never cut in half at the end of a buffer.
#include "portmon/ansi_text.h"

#include <cstring>

#include "plat/kernel.h"

namespace portmon {

size_t AnsiPrefix(LPCWSTR text, char* out, size_t capacity) {
  if (capacity == 0) return 0;
  size_t used = 0;
  for (size_t i = 0; text != nullptr && text[i] != 0;) {
    bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
    int units = pair ? 2 : 1;
    char bytes[8];
    int n = WideCharToMultiByte(CP_ACP, 0, text + i, units, bytes, sizeof bytes, nullptr, nullptr);
    if (n <= 0 || used + static_cast<size_t>(n) > capacity - 1) break;
    std::memcpy(out + used, bytes, static_cast<size_t>(n));
    used += static_cast<size_t>(n);
    i += static_cast<size_t>(units);
  }
  out[used] = '\0';
  return used;
}

}  // namespace portmon
