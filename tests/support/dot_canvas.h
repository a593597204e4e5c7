// A page of printed dots for comparing what a decoded stream prints with the
// page bitmap turned the expected way. Rows are kept as bit rows from x = 0.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace q7::testing {

class DotCanvas {
 public:
  void Set(long x, long y);
  bool Has(long x, long y) const;
  size_t Count() const;
  // ORs one printer row (1 = dot, leftmost pixel in bit 0x80) in at (x, y).
  void PaintRow(long x, long y, std::span<const uint8_t> bytes);
  // Dots left of x = 0 or above y = 0 cannot be kept; they are counted here.
  size_t Outside() const { return outside_; }
  bool operator==(const DotCanvas& other) const;
  // The first few dots that differ, for a readable failure.
  std::string Difference(const DotCanvas& expected) const;

 private:
  std::vector<uint8_t>& Row(long y, size_t bytes);
  std::map<long, std::vector<uint8_t>> rows_;
  size_t outside_ = 0;
};

}  // namespace q7::testing
