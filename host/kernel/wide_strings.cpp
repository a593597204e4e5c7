// The lstr* helpers: NULL-tolerant wide-string copies and comparisons.
#include <algorithm>

#include "kernel/text.h"
#include "plat/kernel.h"

namespace {

// Copies, joins, measures and compares NUL-terminated strings, treating a null source or operand
// as empty. The copying calls trust the caller for room, except lstrcpynW, which takes a limit.
char16_t Fold(char16_t c) {
  if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
  return c;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

INT lstrlenW(LPCWSTR text) { return INT(host::WideLength(text)); }

INT lstrlenA(LPCSTR text) {
  INT n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source) {
  if (!destination) return nullptr;
  size_t n = host::WideLength(source);
  std::copy_n(source ? source : u"", n, destination);
  destination[n] = 0;
  return destination;
}

// The limit includes the terminator: "abcd" with 3 stores "ab". With a limit of zero or less
// nothing is written, not even a terminator.
LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, INT maxLength) {
  if (!destination || maxLength <= 0) return destination;
  INT i = 0;
  for (; source && i < maxLength - 1 && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
  return destination;
}

LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source) {
  if (!destination) return nullptr;
  lstrcpyW(destination + host::WideLength(destination), source);
  return destination;
}

INT lstrcmpW(LPCWSTR a, LPCWSTR b) {
  const char16_t* x = a ? a : u"";
  const char16_t* y = b ? b : u"";
  for (; *x && *x == *y; ++x, ++y) {
  }
  return Sign(int(*x) - int(*y));
}

// Folding to lower case affects order as well as equality: "_" (0x5F) sorts before "A", which is
// compared as 0x61.
INT lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  const char16_t* x = a ? a : u"";
  const char16_t* y = b ? b : u"";
  for (; *x && Fold(*x) == Fold(*y); ++x, ++y) {
  }
  // The loop also stops at the end of the first string, so a shorter prefix compares as less.
  return Sign(int(Fold(*x)) - int(Fold(*y)));
}
