// LoadStringW and LoadStringA over the module's string table.
#include <algorithm>
#include <string>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/resources.h"
#include "ui/string_lookup.h"

using namespace host;

INT LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, INT size) {
  if (!buffer || size < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  StringLookup s = FindModuleString(module, id);
  INT copied = 0;
  // Size 0 asks for no copy: the buffer receives a pointer to the text itself, and the returned
  // length is needed because no terminator is written.
  if (size == 0) {
    if (!s.error) {
      *reinterpret_cast<LPCWSTR*>(buffer) = s.text.data();
      copied = INT(s.text.size());
    }
  } else {
    // One place is kept for the terminator: size 4 and a text of six units copy three and put the
    // zero at buffer[3].
    copied = INT(std::min(s.text.size(), size_t(size) - 1));
    std::copy_n(s.text.data(), copied, buffer);
    buffer[copied] = 0;
  }
  SetLastError(s.error);
  return copied;
}

INT LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, INT size) {
  if (!buffer || size <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  StringLookup s = FindModuleString(module, id);
  // One character (a surrogate pair is one) at a time, so that a cut never
  // leaves half of a double-byte character.
  std::string out;
  char bytes[8];
  for (size_t i = 0; i < s.text.size();) {
    // A high surrogate takes the next unit with it; one at the very end goes alone.
    size_t units = s.text[i] >= 0xD800 && s.text[i] < 0xDC00 && i + 1 < s.text.size() ? 2 : 1;
    INT n = WideCharToMultiByte(CP_ACP, 0, s.text.data() + i, INT(units), bytes, sizeof bytes, nullptr, nullptr);
    // With size 4 there is room for three bytes, so of two double-byte characters only the first
    // is kept and 2 is returned: the result counts bytes, not characters.
    if (n <= 0 || out.size() + size_t(n) > size_t(size) - 1) break;
    out.append(bytes, size_t(n));
    i += units;
  }
  std::copy(out.begin(), out.end(), buffer);
  buffer[out.size()] = 0;
  SetLastError(s.error);
  return INT(out.size());
}
