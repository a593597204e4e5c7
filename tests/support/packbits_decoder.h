// A PackBits decoder written from the format (TIFF compression 32773): a header
// byte n of 0..127 copies n + 1 bytes, 129..255 repeats the next byte 257 - n
// times, 128 is skipped. It also reports each packet, so tests can inspect them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace q7::testing {

struct PackBitsPacket {
  bool run = false;     // repeated byte, else literal bytes
  uint32_t length = 0;  // source bytes the packet stands for
  uint32_t offset = 0;  // where the packet starts in the decoded row
};

struct PackBitsResult {
  std::vector<uint8_t> bytes;
  std::vector<PackBitsPacket> packets;
  bool saw_noop = false;  // a 0x80 header was present
};

// Decodes all of `data`; nullopt if a packet runs past the end of the data.
std::optional<PackBitsResult> DecodePackBits(std::span<const uint8_t> data);

}  // namespace q7::testing
