// Where a raster sender's bytes go (the device's spool writer, or a test's
// buffer), and the printer command texts the senders format.
#pragma once

#include <cstring>
#include <string_view>

#include "plat/types.h"

namespace q7::raster {

struct RasterSink {
  void* context;
  void (*write)(void* context, const BYTE* data, ULONG length);

  void Write(const BYTE* data, ULONG length) const {
    if (length != 0) write(context, data, length);
  }
};

// One printer command ("\e*p0Y", "\eGX8,2,1,", ...) built from text and
// decimal numbers, written with one call. No command comes near 32 bytes.
// Built once or twice a row, so it is inline: a text piece is a literal whose
// length the compiler knows, copied whole.
class CommandText {
 public:
  CommandText& Text(std::string_view text) {
    if (text.size() <= kCapacity - length_) {
      std::memcpy(text_ + length_, text.data(), text.size());
      length_ += static_cast<ULONG>(text.size());
    } else {
      std::memcpy(text_ + length_, text.data(), kCapacity - length_);
      length_ = kCapacity;
    }
    return *this;
  }
  // Unpadded decimal, as the printer's command language spells numbers.
  CommandText& Unsigned(ULONG value) {
    ULONG n = 1;
    for (ULONG v = value; v >= 10; v /= 10) ++n;
    // Written from the right; the buffer's room past its capacity takes the
    // digits that would not fit, which are then not counted.
    char* digit = text_ + length_ + n;
    do {
      *--digit = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    length_ = length_ + n < kCapacity ? length_ + n : kCapacity;
    return *this;
  }
  CommandText& Signed(LONG value) {
    if (value < 0) {
      Text("-");
      // Negate in unsigned arithmetic so the most negative value is kept.
      return Unsigned(0u - static_cast<ULONG>(value));
    }
    return Unsigned(static_cast<ULONG>(value));
  }
  void SendTo(const RasterSink& sink) const {
    sink.Write(reinterpret_cast<const BYTE*>(text_), length_);
  }

 private:
  static constexpr ULONG kCapacity = 32;
  static constexpr ULONG kDigits = 10;
  char text_[kCapacity + kDigits];
  ULONG length_ = 0;
};

}  // namespace q7::raster
