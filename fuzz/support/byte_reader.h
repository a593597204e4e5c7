// Reads a fuzz input front to back in a fixed layout, so that seed inputs can
// be written by hand: past the end every byte reads as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace q7fuzz {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }
  uint32_t Dword() { return uint32_t(Word()) | uint32_t(Word()) << 16; }
  bool Flag() { return Byte() & 1; }
  // `n` bytes, zero-filled past the end.
  std::vector<uint8_t> Bytes(size_t n) {
    std::vector<uint8_t> out(n, 0);
    for (size_t i = 0; i < n && at_ < size_; ++i) out[i] = data_[at_++];
    return out;
  }
  // Whatever is left.
  std::vector<uint8_t> Rest() {
    std::vector<uint8_t> out(data_ + at_, data_ + size_);
    at_ = size_;
    return out;
  }
  size_t left() const { return size_ - at_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace q7fuzz
