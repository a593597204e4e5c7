// A small wide formatter: only the conversions the monitor's texts use, so the
// log does not depend on the C library's idea of wchar_t (4 bytes here).
#include "langmon/wide_format.h"

#include <cstdint>

namespace {

// Bounded writer over the caller's buffer. Units beyond the room are dropped silently, so the
// formatter needs no length checks of its own and its result counts what was stored, not what the
// full text would have needed.
class Out {
 public:
  // One unit is held back for the terminator: 5 units leave room for 4. Zero is handled apart
  // because 0 - 1 would wrap to a huge size.
  Out(WCHAR* buffer, size_t units) : buffer_(buffer), room_(units == 0 ? 0 : units - 1) {}
  void Put(WCHAR c) {
    if (written_ < room_) buffer_[written_++] = c;
  }
  // Needs a buffer of at least one unit. The count never exceeds the room, so the terminator
  // always lands inside the buffer.
  int Finish() {
    buffer_[written_] = 0;
    return static_cast<int>(written_);
  }

 private:
  WCHAR* buffer_;
  size_t room_;
  size_t written_ = 0;
};

// The width is a minimum: a longer text is written whole. Padding on the right is always spaces,
// since zeros there would change a number's value.
void PutPadded(Out& out, const WCHAR* text, size_t length, size_t width, bool left, WCHAR pad) {
  if (!left)
    for (size_t i = length; i < width; ++i) out.Put(pad);
  for (size_t i = 0; i < length; ++i) out.Put(text[i]);
  if (left)
    for (size_t i = length; i < width; ++i) out.Put(u' ');
}

size_t Digits(WCHAR* buf, uint64_t value, unsigned base) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  WCHAR tmp[24];
  size_t n = 0;
  // Digits come out lowest first and are reversed afterwards. Testing at the end of the loop makes
  // the value 0 yield one digit instead of none. No terminator is written; callers use the
  // returned length.
  do {
    tmp[n++] = kDigits[value % base];
    value /= base;
  } while (value != 0);
  for (size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  return n;
}

}  // namespace

int RtcVSPrintfW(WCHAR* buffer, size_t units, const WCHAR* format, va_list args) {
  Out out(buffer, units);
  // This must come before any call to Finish, which would write a terminator through a null or
  // zero-length buffer.
  if (buffer == nullptr || units == 0) return 0;
  if (format == nullptr) return out.Finish();
  for (const WCHAR* p = format; *p != 0; ++p) {
    if (*p != u'%') {
      out.Put(*p);
      continue;
    }
    ++p;
    if (*p == u'%') {
      out.Put(u'%');
      continue;
    }
    bool left = false;
    WCHAR pad = u' ';
    // Leading zeros are taken as flags before the width is read, so %02d means zero padding and
    // width 2.
    for (; *p == u'-' || *p == u'0'; ++p) {
      if (*p == u'-') left = true;
      else pad = u'0';
    }
    size_t width = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) width = width * 10 + static_cast<size_t>(*p - u'0');
    if (*p == u'l' || *p == u'h') ++p;  // sizes do not matter: every integer here is 32 bits
    WCHAR num[26];
    switch (*p) {
      case u'd': {
        const int v = va_arg(args, int);
        size_t n = 0;
        if (v < 0) num[n++] = u'-';
        // The negation is done in 64 bits because the lowest int, -2147483648, has no positive
        // counterpart in 32 bits.
        const uint64_t magnitude = v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v);
        n += Digits(num + n, magnitude, 10);
        // Zero padding goes behind the sign, as printf does.
        if (pad == u'0' && !left && v < 0) {
          // For -42 with %05d the sign goes out first, then 42 is padded to the remaining width of
          // 4, giving -0042.
          out.Put(u'-');
          PutPadded(out, num + 1, n - 1, width > 0 ? width - 1 : 0, false, u'0');
        } else {
          PutPadded(out, num, n, width, left, left ? u' ' : pad);
        }
        break;
      }
      case u'u':
      case u'x': {
        const unsigned v = va_arg(args, unsigned);
        const size_t n = Digits(num, v, *p == u'x' ? 16 : 10);
        PutPadded(out, num, n, width, left, left ? u' ' : pad);
        break;
      }
      case u's': {
        const WCHAR* s = va_arg(args, const WCHAR*);
        if (s == nullptr) s = u"(null)";
        size_t n = 0;
        while (s[n] != 0) ++n;
        PutPadded(out, s, n, width, left, u' ');
        break;
      }
      case 0:
        // The format ended inside a conversion. Returning here keeps the loop's increment from
        // stepping past the terminator.
        return out.Finish();
      default:  // an unknown conversion is copied, never interpreted
        // Flags and width already read are dropped, so %5q gives %q. No argument is consumed for
        // it.
        out.Put(u'%');
        out.Put(*p);
        break;
    }
  }
  return out.Finish();
}

int RtcSPrintfW(WCHAR* buffer, size_t units, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = RtcVSPrintfW(buffer, units, format, args);
  va_end(args);
  return n;
}
