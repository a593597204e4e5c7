// libtiff's own PackBits encoder driven on a page of rows, the peer the
// raster's PackBits is measured against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace q7::bench {

class LibtiffPackBits {
 public:
  // Rows of `row_bytes` bytes (1-bit pixels), `rows` of them in one strip.
  LibtiffPackBits(uint32_t row_bytes, uint32_t rows);
  ~LibtiffPackBits();
  // Encodes the page (each row on its own, as TIFF PackBits does) into a
  // discarding file; returns the bytes libtiff produced.
  size_t Encode(const uint8_t* page);

  // The discarding file's position and size.
  struct Sink;

 private:
  std::unique_ptr<Sink> sink_;
  void* tiff_ = nullptr;
  uint32_t row_bytes_, rows_;
};

}  // namespace q7::bench
