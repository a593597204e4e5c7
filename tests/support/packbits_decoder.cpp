// PackBits decoder for tests (from the TIFF 6.0 description of compression 32773).
#include "tests/support/packbits_decoder.h"

namespace q7::testing {

// Walks the packets in order, appending their bytes to one buffer and noting where each starts; a
// truncated packet discards the whole result.
std::optional<PackBitsResult> DecodePackBits(std::span<const uint8_t> data) {
  PackBitsResult result;
  size_t i = 0;
  while (i < data.size()) {
    // Read as signed, 0xFE is -2 and repeats the next byte 1 - (-2) = 3 times.
    const int header = static_cast<int8_t>(data[i++]);
    PackBitsPacket packet;
    packet.offset = static_cast<uint32_t>(result.bytes.size());
    if (header >= 0) {
      const size_t n = static_cast<size_t>(header) + 1;
      // As i never exceeds the size, this subtraction cannot wrap.
      if (data.size() - i < n) return std::nullopt;
      result.bytes.insert(result.bytes.end(), data.begin() + i, data.begin() + i + n);
      i += n;
      packet.length = static_cast<uint32_t>(n);
    } else if (header == -128) {
      result.saw_noop = true;
      // Skips the push below, so a no-op leaves no packet.
      continue;
    } else {
      if (i >= data.size()) return std::nullopt;
      const size_t n = static_cast<size_t>(1 - header);
      result.bytes.insert(result.bytes.end(), n, data[i++]);
      packet.run = true;
      packet.length = static_cast<uint32_t>(n);
    }
    result.packets.push_back(packet);
  }
  return result;
}

}  // namespace q7::testing
