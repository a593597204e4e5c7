// Where a raster sender's bytes go (the device's spool writer, or a test's
// buffer), and the printer command texts the senders format.
#pragma once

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
class CommandText {
 public:
  CommandText& Text(const char* text);
  CommandText& Signed(LONG value);
  CommandText& Unsigned(ULONG value);
  void SendTo(const RasterSink& sink) const;

 private:
  char text_[32];
  ULONG length_ = 0;
};

}  // namespace q7::raster
