// Viewer stream decoder. The records run to the end mark; a record cannot be
// split, so the end mark is recognised where a record header would begin.
#include "tests/support/viewer_stream_decoder.h"

namespace q7::testing {
namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

std::string Text(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// Length of the records before the end mark, walking record headers.
bool RecordsLength(std::span<const uint8_t> b, size_t& length) {
  size_t i = 0;
  while (b.size() - i >= 3) {
    if (b[i] == 0xFF && b[i + 1] == 0 && b[i + 2] == 0) {
      length = i;
      return true;
    }
    const uint32_t count = uint32_t{b[i + 1]} | (uint32_t{b[i + 2]} << 8);
    const bool has_data = b[i] == 0 || b[i] == 2 || b[i] == 3;
    i += 3 + (has_data ? count : 0);
    if (i > b.size()) return false;
  }
  return false;
}

}  // namespace

ViewerStreams DecodeViewerStreams(std::span<const uint8_t> bytes) {
  ViewerStreams out;
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 36) {
      out.error = "viewer header cut short at byte " + std::to_string(at);
      return out;
    }
    const uint8_t* h = bytes.data() + at;
    ViewerImage image;
    image.magic = Text(h, 4);
    image.format = Text(h + 4, 4);
    image.major = Text(h + 8, 2);
    image.minor = Text(h + 10, 2);
    image.kind = Text(h + 12, 4);
    image.bits_flag = Le32(h + 16);
    image.width = Le32(h + 20);
    image.height = Le32(h + 24);
    image.image_bytes = Le32(h + 28);
    image.one = Le32(h + 32);
    at += 36;
    size_t length = 0;
    if (!RecordsLength(bytes.subspan(at), length)) {
      out.error = "no end mark after the records";
      return out;
    }
    if (!DecodeRowRecords(bytes.subspan(at, length), true, image.rows, image.records, out.error)) {
      return out;
    }
    at += length + 3;
    out.images.push_back(std::move(image));
  }
  return out;
}

}  // namespace q7::testing
