// The spool writer the raster senders call, collecting the bytes of
// FakeDevice blocks; the block check and buffer accessors are the core's own.
#include "graphics/device/testing/fake_core.h"

#include <map>

#include "graphics/core/spool_writer.h"

namespace q7::testing {
namespace {

// Keyed by block address, since that is all the spool writer is given to find its device. Being a
// map, it keeps a reference from written() valid while other devices come and go.
std::map<const GraphicsPdev*, std::vector<uint8_t>>& Spools() {
  static std::map<const GraphicsPdev*, std::vector<uint8_t>> spools;
  return spools;
}

}  // namespace

FakeDevice::FakeDevice(LONG pixel_format)
    : block_(std::make_unique<GraphicsPdev>()),
      user_buffer_(0x30000, 0),
      halftone_(256 * 32, 0) {
  GraphicsPdev& b = *block_;
  b = GraphicsPdev{};
  b.Signature = kGraphicsPdevSignature;
  b.TailSignature = kGraphicsPdevSignature;
  b.Size = sizeof(GraphicsPdev);
  // Points into the block itself, so it must follow the whole-block assignment above, which would
  // clear it.
  b.SelfDModePtr = &b.SelfDMode;
  b.PublicDevice.PixelFormat = pixel_format;
  b.PrivateDevice.Orientation = DMORIENT_PORTRAIT;
  b.PrivateDevice.PageCount = 1;
  b.PrivateDevice.PageBitmapInfo.PixelFormat = pixel_format;
  // The block keeps a raw pointer and size, so user_buffer() may be changed in place but not
  // resized.
  b.PrivateDevice.UserBuffers[UserBufferRaster] = user_buffer_.data();
  b.PrivateDevice.UserBufferSizes[UserBufferRaster] = static_cast<DWORD>(user_buffer_.size());
  // Each level has 32 bytes: level 128 starts at byte 4096, and from there on all bits are set.
  for (int g = 128; g < 256; ++g) {
    for (int i = 0; i < 32; ++i) halftone_[g * 32 + i] = 0xFF;
  }
  b.PrivateDevice.SystemBuffers[SystemBufferDitherTable] = halftone_.data();
  b.PrivateDevice.SystemBufferSizes[SystemBufferDitherTable] = static_cast<DWORD>(halftone_.size());
  Spools()[block_.get()];
}

// Drops the bytes, so a later block allocated at the same address starts with an empty spool.
FakeDevice::~FakeDevice() { Spools().erase(block_.get()); }

std::vector<uint8_t>& FakeDevice::written() { return Spools()[block_.get()]; }

}  // namespace q7::testing

// Appends in call order and reports success even for a length of 0, which adds nothing.
BOOL RtgWriteSpool(GraphicsPdev* block, const void* data, DWORD length) {
  auto& spool = q7::testing::Spools()[block];
  const auto* bytes = static_cast<const uint8_t*>(data);
  spool.insert(spool.end(), bytes, bytes + length);
  return TRUE;
}
