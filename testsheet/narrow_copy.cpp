// The one funnel for the library's texts: callers hand in UTF-16 or 8-bit
// text alike, and the sheet and the version text are built from 8-bit text.
#include <cstring>

#include "testsheet/test_page_library.h"

namespace testsheet {

BOOL NarrowCopy(LPCVOID source, LPSTR destination, size_t size) {
  if (!destination || size == 0) return FALSE;
  std::memset(destination, 0, size);
  const auto* bytes = static_cast<const unsigned char*>(source);
  if (!bytes || bytes[0] == 0) return TRUE;
  const size_t room = size - 1;
  size_t written = 0;
  if (bytes[1] == 0) {
    // UTF-16: units up to U+00FF come out as the same 8-bit codes. A unit
    // whose low byte is 0 ends the text: the zero it would write ends the
    // 8-bit text anyway, and a one-character 8-bit text followed by a single
    // second zero byte is never read past.
    for (const unsigned char* unit = bytes; unit[0] != 0; unit += 2) {
      if (written == room) return FALSE;
      destination[written++] = char(unit[0]);
      if (unit[1] == 0) continue;
      if (written == room) return FALSE;
      destination[written++] = char(unit[1]);
    }
    return TRUE;
  }
  for (const unsigned char* b = bytes; *b != 0; ++b) {
    if (written == room) return FALSE;
    destination[written++] = char(*b);
  }
  return TRUE;
}

}  // namespace testsheet
