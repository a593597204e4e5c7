// Decoding of the monitor's message headers and of whole captured streams.
#include "testing/loopback_framing.h"

namespace host::testing {

// Turns raw bytes into messages in three steps: twelve bytes become three words, the words select
// a kind, and the kind decides whether the third word counts as a payload length. DecodeStream
// repeats these steps from the front of a capture to its end, and the loopback printer applies the
// same steps to bytes it reads from a socket. No state is kept between calls.
FrameHeader DecodeHeader(std::span<const uint8_t, kFrameHeaderSize> b) {
  FrameHeader h;
  for (size_t i = 0; i < 3; ++i)
    h.words[i] = (uint32_t{b[4 * i]} << 24) | (uint32_t{b[4 * i + 1]} << 16) | (uint32_t{b[4 * i + 2]} << 8) |
                 uint32_t{b[4 * i + 3]};
  return h;
}

MessageKind Classify(const FrameHeader& h) {
  if (h.words[0] == 0 && h.words[1] == 0) return MessageKind::Data;
  if (h.words[0] == 1 && h.words[1] == 1 && h.words[2] == 0) return MessageKind::StatusRequest;
  if (h.words[0] == 0 && h.words[1] == 0xFFFFFFFFu && h.words[2] == 0) return MessageKind::EndOfConnection;
  return MessageKind::Unknown;
}

uint32_t PayloadSize(const FrameHeader& h) { return Classify(h) == MessageKind::Data ? h.words[2] : 0; }

const char* KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Data: return "data";
    case MessageKind::StatusRequest: return "status-request";
    case MessageKind::EndOfConnection: return "end-of-connection";
    case MessageKind::Unknown: break;
  }
  return "unknown";
}

std::optional<std::vector<Frame>> DecodeStream(std::span<const uint8_t> stream) {
  std::vector<Frame> frames;
  size_t at = 0;
  while (at < stream.size()) {
    if (stream.size() - at < kFrameHeaderSize) return std::nullopt;
    Frame f;
    f.header = DecodeHeader(stream.subspan(at).first<kFrameHeaderSize>());
    f.kind = Classify(f.header);
    at += kFrameHeaderSize;
    uint32_t n = PayloadSize(f.header);
    // Comparing against the bytes left, not against at + n, keeps the sum from overflowing. A lone
    // header 0, 0, 5 leaves 12 - 12 = 0 bytes, fewer than 5, so the whole stream is rejected.
    if (stream.size() - at < n) return std::nullopt;
    f.data.assign(stream.begin() + static_cast<std::ptrdiff_t>(at), stream.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
    frames.push_back(std::move(f));
  }
  return frames;
}

}  // namespace host::testing
