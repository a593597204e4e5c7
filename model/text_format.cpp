// The settings library's bounded printf-style formatter, for byte and wide
// text. Both drivers use it, so a format gives the same text in both; the
// buffer's size is always honoured (the output is cut and terminated).
#include <cstdint>

#include "model/text_services.h"

namespace {

// Collects the output into a buffer of at least one character; keeps what
// fits in size-1 characters and the terminating NUL.
template <typename Char>
class Sink {
 public:
  // size must be at least 1, since 0 would wrap capacity_ to the largest size_t. Format returns
  // before it gets here with 0.
  Sink(Char* buffer, size_t size) : buffer_(buffer), capacity_(size - 1) {}
  // Characters past the capacity are dropped without stopping the caller. written_ never exceeds
  // size - 1, which leaves Finish a place for the NUL.
  void Put(Char c) {
    if (written_ < capacity_) buffer_[written_++] = c;
  }
  void Repeat(Char c, int count) {
    for (int i = 0; i < count; ++i) Put(c);
  }
  INT Finish() {
    buffer_[written_] = 0;
    return INT(written_);
  }

 private:
  Char* buffer_;
  size_t capacity_;
  size_t written_ = 0;
};

// One parsed % specification, built afresh for each. A precision of -1 means none was given, and
// only PutText uses it.
template <typename Char>
struct Conversion {
  bool left = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
  char size = 0;  // 'h', 'l' or 0
};

// The sign counts towards the width and goes before zeros but after spaces: -5 with %03d has
// length 2 and pad 1, giving "-05". A left-aligned number is padded with spaces even if '0' was
// given.
template <typename Char>
void PutNumber(Sink<Char>& out, const Conversion<Char>& conv, uint64_t magnitude, bool negative, unsigned base,
               bool upper) {
  // Enough for 64 bits in the two bases used, at most 20 digits in base 10.
  char digits[24];
  int n = 0;
  // The test comes last so that 0 still yields one digit.
  do {
    unsigned d = unsigned(magnitude % base);
    digits[n++] = char(d < 10 ? '0' + d : (upper ? 'A' : 'a') + d - 10);
    magnitude /= base;
  } while (magnitude != 0);
  int length = n + (negative ? 1 : 0);
  int pad = conv.width > length ? conv.width - length : 0;
  if (!conv.left && !conv.zero) out.Repeat(Char(' '), pad);
  if (negative) out.Put(Char('-'));
  if (!conv.left && conv.zero) out.Repeat(Char('0'), pad);
  while (n > 0) out.Put(Char(digits[--n]));
  if (conv.left) out.Repeat(Char(' '), pad);
}

template <typename Char, typename Text>
void PutText(Sink<Char>& out, const Conversion<Char>& conv, const Text* text) {
  static constexpr Text kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  if (text == nullptr) text = kNull;
  int length = 0;
  while (text[length] != 0 && (conv.precision < 0 || length < conv.precision)) ++length;
  int pad = conv.width > length ? conv.width - length : 0;
  if (!conv.left) out.Repeat(Char(' '), pad);
  for (int i = 0; i < length; ++i) out.Put(Char(text[i]));
  if (conv.left) out.Repeat(Char(' '), pad);
}

template <typename Char>
INT Format(Char* buffer, size_t size, const Char* format, va_list args) {
  if (buffer == nullptr || size == 0) return 0;
  Sink<Char> out(buffer, size);
  if (format == nullptr) return out.Finish();
  for (const Char* p = format; *p != 0; ++p) {
    if (*p != Char('%')) {
      out.Put(*p);
      continue;
    }
    ++p;
    Conversion<Char> conv;
    for (;; ++p) {
      if (*p == Char('-')) conv.left = true;
      else if (*p == Char('0')) conv.zero = true;
      else break;
    }
    // Leading zeros were taken as the flag above, so "%04d" arrives here with zero set and gets
    // width 4.
    for (; *p >= Char('0') && *p <= Char('9'); ++p) conv.width = conv.width * 10 + int(*p - Char('0'));
    if (*p == Char('.')) {
      conv.precision = 0;
      for (++p; *p >= Char('0') && *p <= Char('9'); ++p) conv.precision = conv.precision * 10 + int(*p - Char('0'));
    }
    if (*p == Char('h') || *p == Char('l')) conv.size = char(*p++);
    switch (*p) {
      // The format ended inside a conversion. Returning here matters, because the loop's ++p would
      // step over the NUL and read on past the format.
      case 0:
        return out.Finish();
      case Char('d'):
      case Char('i'): {
        // The type read must match what the caller passed. A short arrives promoted to int, so 'h'
        // reads an int and narrows it afterwards.
        long v = conv.size == 'l' ? va_arg(args, long) : va_arg(args, int);
        if (conv.size == 'h') v = short(v);
        // Platform LONG is 32 bits: keep the value in that range either way.
        int32_t v32 = int32_t(v);
        bool negative = v32 < 0;
        // Negated in 64 bits because -2147483648 has no positive counterpart in 32.
        uint64_t magnitude = negative ? uint64_t(-int64_t(v32)) : uint64_t(v32);
        PutNumber(out, conv, magnitude, negative, 10, false);
        break;
      }
      case Char('u'):
      case Char('x'):
      case Char('X'): {
        unsigned long v = conv.size == 'l' ? va_arg(args, unsigned long) : va_arg(args, unsigned);
        if (conv.size == 'h') v = uint16_t(v);
        uint32_t v32 = uint32_t(v);
        unsigned base = *p == Char('u') ? 10 : 16;
        PutNumber(out, conv, v32, false, base, *p == Char('X'));
        break;
      }
      case Char('c'): {
        int c = va_arg(args, int);
        // %hc is one byte in both variants; %c is a character of the buffer's kind.
        Char ch = conv.size == 'h' ? Char(static_cast<unsigned char>(c)) : Char(c);
        Conversion<Char> s = conv;
        s.zero = false;
        // The character itself fills one place of the width.
        int pad = s.width > 1 ? s.width - 1 : 0;
        if (!s.left) out.Repeat(Char(' '), pad);
        out.Put(ch);
        if (s.left) out.Repeat(Char(' '), pad);
        break;
      }
      case Char('s'):
        // The argument must point to text of the buffer's own character type, whatever size letter
        // came before.
        PutText(out, conv, va_arg(args, const Char*));
        break;
      case Char('%'):
        out.Put(Char('%'));
        break;
      default:
        // An unknown conversion is copied as it stands.
        out.Put(Char('%'));
        out.Put(*p);
        break;
    }
  }
  return out.Finish();
}

}  // namespace

INT RtcVSPrintfA(LPSTR buffer, size_t size, LPCSTR format, va_list args) { return Format(buffer, size, format, args); }

INT RtcVSPrintfW(LPWSTR buffer, size_t size, LPCWSTR format, va_list args) {
  return Format(buffer, size, format, args);
}

INT RtcSPrintfA(LPSTR buffer, size_t size, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  // The va_list is spent once passed on, so a second pass would need its own va_start.
  INT n = RtcVSPrintfA(buffer, size, format, args);
  va_end(args);
  return n;
}

INT RtcSPrintfW(LPWSTR buffer, size_t size, LPCWSTR format, ...) {
  va_list args;
  va_start(args, format);
  INT n = RtcVSPrintfW(buffer, size, format, args);
  va_end(args);
  return n;
}
