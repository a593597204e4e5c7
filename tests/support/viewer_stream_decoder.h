// Decoder for the viewer stream, written from its format: a 36-byte header
// ("RURA", "0.01", two two-digit version fields, "0102", then little-endian
// 32-bit bit flag, width, height, image bytes and 1), row records with
// low-byte-first counts, and the end mark FF 00 00. Streams may follow one
// another (one per band).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tests/support/printer_stream_decoder.h"

namespace q7::testing {

struct ViewerImage {
  std::string magic, format, major, minor, kind;
  uint32_t bits_flag = 0, width = 0, height = 0, image_bytes = 0, one = 0;
  std::vector<Row> rows;
  std::vector<RowRecord> records;
};

struct ViewerStreams {
  std::vector<ViewerImage> images;
  std::string error;
  bool ok() const { return error.empty(); }
};

ViewerStreams DecodeViewerStreams(std::span<const uint8_t> bytes);

}  // namespace q7::testing
