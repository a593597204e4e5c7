// The wsprintf family: the platform's small formatter (no floating point),
// writing at most 1024 characters including the terminator, as the platform's
// buffer limit is. One template serves the wide and the 8-bit forms; in the
// wide form %s is a wide text and %S an 8-bit one, in the 8-bit form the reverse.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <type_traits>
#include <string>

#include "plat/kernel.h"

namespace {

constexpr size_t kLimit = 1024;

template <class Char>
class Formatter {
 public:
  explicit Formatter(Char* out) : out_(out) {}

  void Put(Char c) {
    if (n_ < kLimit - 1) out_[n_++] = c;
  }
  INT Finish() {
    out_[n_] = 0;
    return INT(n_);
  }

  template <class Src>
  void PutText(const Src* s, int precision, int width, bool left, bool zero) {
    static const char nullText[] = "(null)";
    size_t len = 0;
    if (s)
      while ((precision < 0 || len < size_t(precision)) && s[len]) ++len;
    else
      len = precision < 0 ? 6 : std::min<size_t>(6, size_t(precision));
    Pad(len, width, left, zero, [&] {
      for (size_t i = 0; i < len; ++i) Put(s ? Narrow(s[i]) : Char(nullText[i]));
    });
  }

  template <class F>
  void Pad(size_t len, int width, bool left, bool zero, F body) {
    size_t pad = width > 0 && size_t(width) > len ? size_t(width) - len : 0;
    if (!left)
      for (size_t i = 0; i < pad; ++i) Put(zero ? Char('0') : Char(' '));
    body();
    if (left)
      for (size_t i = 0; i < pad; ++i) Put(Char(' '));
  }

  // An 8-bit output takes the low byte of a wide character (the platform converts through
  // the code page; the package formats only ASCII into 8-bit buffers).
  template <class Src>
  static Char Narrow(Src c) {
    return Char(sizeof(Char) == 1 ? (c & 0xFF) : static_cast<std::make_unsigned_t<Src>>(c));
  }

 private:
  Char* out_;
  size_t n_ = 0;
};

template <class Char>
INT Format(Char* buffer, const Char* format, va_list args) {
  if (!buffer) return 0;
  Formatter<Char> f(buffer);
  if (!format) return f.Finish();
  for (const Char* p = format; *p; ++p) {
    if (*p != Char('%')) {
      f.Put(*p);
      continue;
    }
    const Char* start = p++;
    bool left = false, zero = false, alt = false;
    for (;; ++p) {
      if (*p == Char('-')) left = true;
      else if (*p == Char('0')) zero = true;
      else if (*p == Char('#')) alt = true;
      else break;
    }
    int width = 0;
    while (*p >= Char('0') && *p <= Char('9')) width = width * 10 + int(*p++ - Char('0'));
    int precision = -1;
    if (*p == Char('.')) {
      ++p;
      precision = 0;
      while (*p >= Char('0') && *p <= Char('9')) precision = precision * 10 + int(*p++ - Char('0'));
    }
    char size = 0;
    if (*p == Char('h') || *p == Char('l') || *p == Char('w')) size = char(*p++);
    if (*p == Char('I') && p[1] == Char('6') && p[2] == Char('4')) {
      size = 'L';
      p += 3;
    }
    Char type = *p;
    if (!type) {  // a lone '%' at the end is dropped, as the platform does
      break;
    }
    bool wideArg;  // for %s and %c: is the argument wide?
    switch (type) {
      case 's':
      case 'S':
      case 'c':
      case 'C': {
        bool own = type == Char('s') || type == Char('c');  // the form's own character size
        wideArg = size == 'h' ? false : (size == 'l' || size == 'w') ? true : (own == (sizeof(Char) == 2));
        if (type == Char('c') || type == Char('C')) {
          int ch = va_arg(args, int);
          char16_t one[2] = {wideArg ? char16_t(ch) : char16_t(static_cast<unsigned char>(ch)), 0};
          f.PutText(one, -1, width, left, false);
        } else if (wideArg) {
          f.PutText(va_arg(args, const char16_t*), precision, width, left, false);
        } else {
          const char* s = va_arg(args, const char*);
          if (s) {
            std::u16string wide;  // 8-bit text taken byte for byte
            for (size_t i = 0; s[i] && (precision < 0 || i < size_t(precision)); ++i)
              wide += char16_t(static_cast<unsigned char>(s[i]));
            f.PutText(wide.c_str(), -1, width, left, false);
          } else {
            f.PutText(static_cast<const char*>(nullptr), precision, width, left, false);
          }
        }
        break;
      }
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X': {
        bool isSigned = type == Char('d') || type == Char('i');
        unsigned long long v;
        bool negative = false;
        if (size == 'L') {
          long long s = va_arg(args, long long);
          negative = isSigned && s < 0;
          v = negative ? 0ull - static_cast<unsigned long long>(s) : static_cast<unsigned long long>(s);
        } else {
          int s = va_arg(args, int);
          negative = isSigned && s < 0;
          v = isSigned ? (negative ? 0ull - static_cast<unsigned long long>(static_cast<long long>(s))
                                   : static_cast<unsigned long long>(s))
                       : static_cast<unsigned long long>(static_cast<unsigned>(s));
        }
        unsigned base = type == Char('x') || type == Char('X') ? 16 : 10;
        const char* digits = type == Char('X') ? "0123456789ABCDEF" : "0123456789abcdef";
        char tmp[24];
        size_t len = 0;
        do {
          tmp[len++] = digits[v % base];
          v /= base;
        } while (v);
        std::string text;
        if (precision >= 0)
          while (len < size_t(precision)) tmp[len++] = '0';
        std::string prefix = negative ? "-" : (alt && base == 16 ? (type == Char('X') ? "0X" : "0x") : "");
        for (size_t i = len; i > 0; --i) text += tmp[i - 1];
        size_t total = prefix.size() + text.size();
        if (zero && !left && precision < 0) {
          for (char c : prefix) f.Put(Char(c));
          f.Pad(text.size() + prefix.size(), width, false, true, [&] {
            for (char c : text) f.Put(Char(c));
          });
        } else {
          f.Pad(total, width, left, false, [&] {
            for (char c : prefix) f.Put(Char(c));
            for (char c : text) f.Put(Char(c));
          });
        }
        break;
      }
      case 'p': {
        void* v = va_arg(args, void*);
        char tmp[32];
        snprintf(tmp, sizeof tmp, "%0*llX", int(sizeof(void*) * 2), static_cast<unsigned long long>(uintptr_t(v)));
        for (const char* c = tmp; *c; ++c) f.Put(Char(*c));
        break;
      }
      default:
        // An unknown conversion is written as it stands without the '%' (the platform's rule).
        (void)start;
        f.Put(type);
        break;
    }
  }
  return f.Finish();
}

// The list forms read a copy of the caller's list, which stays where it was.
template <class Char>
INT FormatList(Char* buffer, const Char* format, va_list arguments) {
  va_list copy;
  va_copy(copy, arguments);
  INT n = Format(buffer, format, copy);
  va_end(copy);
  return n;
}

}  // namespace

INT wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list arguments) { return FormatList(buffer, format, arguments); }

INT wvsprintfA(LPSTR buffer, LPCSTR format, va_list arguments) { return FormatList(buffer, format, arguments); }

INT wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  INT n = Format(buffer, format, args);
  va_end(args);
  return n;
}

INT wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  INT n = Format(buffer, format, args);
  va_end(args);
  return n;
}
