// A stand-in for the graphics core around the raster senders in unit tests:
// a device block with just what the senders read, its work buffers, and a
// spool writer that collects the bytes. (The real core and engine drive the
// senders in the end-to-end tests.)
#pragma once

#include <memory>
#include <vector>

#include "graphics/core/device_block.h"

namespace q7::testing {

class FakeDevice {
 public:
  // pixel_format 0 (1-bit) or 1 (grey); the halftone table of a grey device
  // prints levels below 128 and leaves the rest white.
  explicit FakeDevice(LONG pixel_format = kPixel1Bit);
  ~FakeDevice();
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;

  GraphicsPdev* block() { return block_.get(); }
  PrivDModeArea& settings() { return block_->SelfDMode.PrivDModeArea; }
  PrivateDevice& dev() { return block_->PrivateDevice; }
  // Everything written through the spool writer so far.
  std::vector<uint8_t>& written();
  // The work areas, exactly as large as user buffer 0.
  std::vector<uint8_t>& user_buffer() { return user_buffer_; }

 private:
  std::unique_ptr<GraphicsPdev> block_;
  std::vector<uint8_t> user_buffer_;
  std::vector<uint8_t> halftone_;
};

}  // namespace q7::testing
