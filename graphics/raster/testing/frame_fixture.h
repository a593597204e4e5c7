// Test support for the raster senders' plain layer: a band bitmap in printer
// polarity with its work areas, a sink that collects the bytes, and a grey
// converter that thresholds (the halftone conversion is tested on its own).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/raster/raster_frame.h"
#include "graphics/raster/raster_sink.h"

namespace q7::testing {

struct CollectingSink {
  std::vector<uint8_t> bytes;
  ULONG writes = 0;
  raster::RasterSink sink() {
    return {this, [](void* c, const BYTE* d, ULONG n) {
              auto* self = static_cast<CollectingSink*>(c);
              self->bytes.insert(self->bytes.end(), d, d + n);
              ++self->writes;
            }};
  }
};

// Bytes of a command stream written with "\e" for ESC, for readable expectations.
inline std::vector<uint8_t> Stream(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
inline std::vector<uint8_t> Text(const std::string& s) { return {s.begin(), s.end()}; }

// A band of a page: its bitmap (1-bit printer polarity, or grey with 0 black)
// and the frame describing it. Work areas are the exact 192 KB of user buffer 0.
class BandFixture {
 public:
  BandFixture(ULONG width, ULONG height, ULONG pixel_format = 0, ULONG stride = 0,
              ULONG lines = 0)
      : areas_(raster::kUserBuffer0Bytes, 0xA5) {
    const ULONG rb = pixel_format == 0 ? (width + 7) / 8 : width;
    stride_ = stride != 0 ? stride : (rb + 3) / 4 * 4;
    lines_ = lines != 0 ? lines : height;
    bits_.assign(static_cast<size_t>(stride_) * lines_ + (lines_ == 0 ? 1 : 0),
                 pixel_format == 0 ? 0 : 255);
    frame.bits = bits_.data();
    frame.bitmap_stride = stride_;
    frame.bitmap_lines = lines_;
    frame.pixel_format = pixel_format;
    frame.width = width;
    frame.height = height;
    frame.column_stride = stride_;
    frame.page_width = static_cast<LONG>(width);
    frame.page_height = static_cast<LONG>(height);
    frame.areas = {areas_.data(), areas_.data() + raster::kWorkAreaBytes,
                   areas_.data() + 2 * raster::kWorkAreaBytes};
    frame.grey = {nullptr, &Threshold};
  }

  void Ink(ULONG x, ULONG y) {
    if (frame.pixel_format == 0) {
      bits_[static_cast<size_t>(y) * stride_ + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    } else {
      bits_[static_cast<size_t>(y) * stride_ + x] = 0;
    }
  }
  uint8_t* Row(ULONG y) { return bits_.data() + static_cast<size_t>(y) * stride_; }
  std::vector<uint8_t>& Bits() { return bits_; }

  raster::RasterFrame frame;

 private:
  // Dark grey prints; bits past the count stay blank, as the real conversion does.
  static ULONG Threshold(void*, PBYTE out, const BYTE* src, ULONG count, LONG, LONG, ULONG) {
    for (ULONG i = 0; i < (count + 7) / 8; ++i) out[i] = 0;
    for (ULONG i = 0; i < count; ++i) {
      if (src[i] < 128) out[i / 8] |= static_cast<BYTE>(0x80 >> (i % 8));
    }
    return (count + 7) / 8;
  }

  ULONG stride_ = 0, lines_ = 0;
  std::vector<uint8_t> bits_;
  std::vector<uint8_t> areas_;
};

}  // namespace q7::testing
