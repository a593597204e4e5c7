// Repeat and difference masks against a byte-by-byte reading of the same
// spans, for the vector path and the word path: spans of every length up to
// past two mask words, starting anywhere in a row (so the last partial group
// lands everywhere), read from buffers of exactly their size.
#include "graphics/core/transforms/byte_masks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace q7::transforms;
using Bytes = std::vector<uint8_t>;
using Mask = std::vector<uint64_t>;

bool Bit(const Mask& m, ULONG k) { return (m[k / 64] >> (k % 64)) & 1; }

using MarkRepeatsFn = void (*)(const BYTE*, ULONG, ULONG, uint64_t*);
using MarkDifferencesFn = void (*)(const BYTE*, const BYTE*, ULONG, uint64_t*);

struct Path {
  const char* name;
  MarkRepeatsFn repeats;
  MarkDifferencesFn differences;
};

class ByteMasks : public ::testing::TestWithParam<Path> {};

Bytes RandomBytes(std::mt19937& rng, size_t n, unsigned alphabet) {
  Bytes b(n);
  for (auto& v : b) v = static_cast<uint8_t>(rng() % alphabet);
  return b;
}

TEST_P(ByteMasks, RepeatsMatchTheBytes) {
  std::mt19937 rng(31);
  for (ULONG length = 1; length <= 200; ++length) {
    // Few values, so that repeats are common; the row is its own allocation.
    const Bytes row = RandomBytes(rng, length, 1 + length % 3);
    for (ULONG from = 0; from < length; from += 1 + from / 7) {
      const ULONG count = length - from;
      Mask m(MaskWords(count), ~0ULL);
      GetParam().repeats(row.data(), from, count, m.data());
      for (ULONG k = 0; k < count; ++k) {
        const bool expect = from + k > 0 && row[from + k] == row[from + k - 1];
        ASSERT_EQ(Bit(m, k), expect) << "length " << length << " from " << from << " bit " << k;
      }
      // Every bit past the span reads clear, also in the padding words.
      for (ULONG k = count; k < 64 * m.size(); ++k) ASSERT_FALSE(Bit(m, k)) << count << " " << k;
    }
  }
}

TEST_P(ByteMasks, DifferencesMatchTheBytes) {
  std::mt19937 rng(37);
  for (ULONG count = 0; count <= 200; ++count) {
    const Bytes a = RandomBytes(rng, count, 4);
    Bytes b = a;
    for (auto& v : b) {
      if (rng() % 3 == 0) v = static_cast<uint8_t>(rng());
    }
    Mask m(MaskWords(count), ~0ULL);
    GetParam().differences(a.data(), b.data(), count, m.data());
    for (ULONG k = 0; k < count; ++k) ASSERT_EQ(Bit(m, k), a[k] != b[k]) << count << " " << k;
    for (ULONG k = count; k < 64 * m.size(); ++k) ASSERT_FALSE(Bit(m, k)) << count << " " << k;
  }
}

TEST(CountBits, MatchesTheBitsOfWords) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 1000; ++i) {
    const uint64_t x = rng() & rng();
    ULONG expect = 0;
    for (int b = 0; b < 64; ++b) expect += (x >> b) & 1;
    ASSERT_EQ(CountBits(x), expect);
  }
  EXPECT_EQ(CountBits(~0ULL), 64u);
  EXPECT_EQ(CountBits(0), 0u);
}

TEST(MaskWindow, ReadsAcrossWords) {
  const Mask m = {0x8000000000000001ULL, 0x0000000000000003ULL, 0};
  EXPECT_EQ(MaskWindow(m.data(), 0), 0x8000000000000001ULL);
  EXPECT_EQ(MaskWindow(m.data(), 63), 0x7ULL);
  EXPECT_EQ(MaskWindow(m.data(), 64), 0x3ULL);
  EXPECT_EQ(MaskWindow(m.data(), 1), 0xC000000000000000ULL);
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ByteMasks,
                         ::testing::Values(Path{"Built", &MarkRepeats, &MarkDifferences},
                                           Path{"Portable", &detail::MarkRepeatsPortable,
                                                &detail::MarkDifferencesPortable}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
