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
// Built once or twice a row, so the parts are copied whole and the class is
// inline: the texts are literals whose lengths the compiler knows.
class CommandText {
 public:
  CommandText& Text(std::string_view text) {
    const size_t n = text.size() < sizeof text_ - length_ ? text.size() : sizeof text_ - length_;
    std::memcpy(text_ + length_, text.data(), n);
    length_ += static_cast<ULONG>(n);
    return *this;
  }
  CommandText& Unsigned(ULONG value);
  CommandText& Signed(LONG value);
  void SendTo(const RasterSink& sink) const {
    sink.Write(reinterpret_cast<const BYTE*>(text_), length_);
  }

 private:
  char text_[32];
  ULONG length_ = 0;
};

}  // namespace q7::raster
