// Dot canvas: sparse rows of bits, compared with blank rows and blank tails ignored.
#include "tests/support/dot_canvas.h"

#include <bit>

namespace q7::testing {
namespace {

// Stores printed dots as a map from y to a bit row that grows on demand, so unpainted rows and row
// tails take no space. Set and PaintRow write through Row, which creates or lengthens a row, while
// Has, Count and the comparison only read. Equality treats a missing, a zero-filled and a shorter
// row alike, and Difference finds mismatches by asking Has on both canvases.
bool Blank(const std::vector<uint8_t>& row, size_t from) {
  for (size_t i = from; i < row.size(); ++i) {
    if (row[i] != 0) return false;
  }
  return true;
}

bool SameRow(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return Blank(a, n) && Blank(b, n);
}

}  // namespace

// The reference survives the adding of other rows, since map nodes stay put, but a later call for
// the same y may resize the vector and move its bytes.
std::vector<uint8_t>& DotCanvas::Row(long y, size_t bytes) {
  auto& row = rows_[y];
  if (row.size() < bytes) row.resize(bytes, 0);
  return row;
}

void DotCanvas::Set(long x, long y) {
  if (x < 0 || y < 0) {
    ++outside_;
    return;
  }
  // For x = 10 the row is made at least 2 bytes long and bit 0x80 >> 2 = 0x20 of byte 1 is set.
  Row(y, static_cast<size_t>(x) / 8 + 1)[static_cast<size_t>(x) / 8] |=
      static_cast<uint8_t>(0x80 >> (x % 8));
}

bool DotCanvas::Has(long x, long y) const {
  auto it = rows_.find(y);
  if (x < 0 || it == rows_.end() || static_cast<size_t>(x) / 8 >= it->second.size()) return false;
  return (it->second[static_cast<size_t>(x) / 8] & (0x80 >> (x % 8))) != 0;
}

size_t DotCanvas::Count() const {
  size_t n = 0;
  for (const auto& [y, row] : rows_) {
    for (uint8_t b : row) n += static_cast<size_t>(std::popcount(b));
  }
  return n;
}

void DotCanvas::PaintRow(long x, long y, std::span<const uint8_t> bytes) {
  // Trailing zero bytes are dropped first, so a blank row adds no map entry.
  size_t last = bytes.size();
  while (last > 0 && bytes[last - 1] == 0) --last;
  if (last == 0) return;
  if (x >= 0 && y >= 0 && x % 8 == 0) {
    auto& row = Row(y, static_cast<size_t>(x) / 8 + last);
    for (size_t i = 0; i < last; ++i) row[static_cast<size_t>(x) / 8 + i] |= bytes[i];
    return;
  }
  for (size_t i = 0; i < last; ++i) {
    for (int b = 0; b < 8; ++b) {
      // With x = -3 and a first byte of 0xFF, three dots are counted as outside and five land at 0
      // to 4.
      if (bytes[i] & (0x80 >> b)) Set(x + static_cast<long>(8 * i) + b, y);
    }
  }
}

bool DotCanvas::operator==(const DotCanvas& other) const {
  if (outside_ != other.outside_) return false;
  auto a = rows_.begin(), b = other.rows_.begin();
  while (a != rows_.end() || b != other.rows_.end()) {
    // Blank rows are stepped over on either side before the keys are compared.
    if (a != rows_.end() && Blank(a->second, 0)) { ++a; continue; }
    if (b != other.rows_.end() && Blank(b->second, 0)) { ++b; continue; }
    if (a == rows_.end() || b == other.rows_.end() || a->first != b->first) return false;
    if (!SameRow(a->second, b->second)) return false;
    ++a;
    ++b;
  }
  return true;
}

std::string DotCanvas::Difference(const DotCanvas& expected) const {
  std::string text = "printed " + std::to_string(Count()) + " dots, expected " +
                     std::to_string(expected.Count());
  if (outside_ != expected.outside_) text += "; outside the page " + std::to_string(outside_);
  // Both passes share this limit, so eight extra dots leave no room for missing ones.
  int shown = 0;
  auto show = [&](const char* what, const DotCanvas& a, const DotCanvas& b) {
    for (const auto& [y, row] : a.rows_) {
      for (size_t i = 0; i < row.size() * 8 && shown < 8; ++i) {
        const long x = static_cast<long>(i);
        if (a.Has(x, y) && !b.Has(x, y)) {
          text += std::string("; ") + what + " (" + std::to_string(x) + "," + std::to_string(y) + ")";
          ++shown;
        }
      }
    }
  };
  show("extra", *this, expected);
  show("missing", expected, *this);
  return text;
}

}  // namespace q7::testing
