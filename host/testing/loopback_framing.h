// The printer's view of the monitor's TCP framing: a 12-byte header of three
// big-endian words, then the data of a data message. Written from the wire
// format, independent of the monitor's encoder, so tests can check its bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace host::testing {

constexpr size_t kFrameHeaderSize = 12;
constexpr uint32_t kLargestDataMessage = 65536;

enum class MessageKind {
  Data,             // 0, 0, n: n bytes of job data follow
  StatusRequest,    // 1, 1, 0
  EndOfConnection,  // 0, 0xFFFFFFFF, 0
  Unknown,          // anything else (no data is taken to follow)
};

struct FrameHeader {
  std::array<uint32_t, 3> words{};
};

FrameHeader DecodeHeader(std::span<const uint8_t, kFrameHeaderSize> bytes);
MessageKind Classify(const FrameHeader& header);
// Data bytes that follow a header of this kind.
uint32_t PayloadSize(const FrameHeader& header);
const char* KindName(MessageKind kind);

struct Frame {
  FrameHeader header;
  MessageKind kind = MessageKind::Unknown;
  std::vector<uint8_t> data;
};

// A captured byte stream as frames; none when it ends inside a frame.
std::optional<std::vector<Frame>> DecodeStream(std::span<const uint8_t> stream);

}  // namespace host::testing
