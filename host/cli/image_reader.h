// Reads the image a user prints: PNG (through libpng), PBM (P1, P4) or PGM
// (P2, P5), into the engine's bitmap forms: 1 bit a pixel with a set bit
// white, or one grey byte a pixel with 0 black and 255 white.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::cli {

struct ImageBits {
  uint32_t width = 0;
  uint32_t height = 0;
  bool grey = false;      // one byte a pixel, else one bit
  uint32_t stride = 0;    // bytes a row, a multiple of 4
  std::vector<uint8_t> bits;
};

// Largest image taken: far beyond any label (the widest at 24 dots per mm is
// 2689 x 4803), small enough that a hostile header cannot ask for a huge
// allocation.
inline constexpr uint32_t kMaxImageSide = 16384;
inline constexpr uint64_t kMaxImagePixels = 32ull << 20;

// false with a one-line reason in *error for a file that cannot be read, is
// of another format, is malformed or too large.
bool ReadImage(const std::string& path, ImageBits* image, std::string* error);

}  // namespace host::cli
