// Repeat and difference masks against a byte-by-byte reading of the same
// spans, for the built path and each path beside it (AVX-512, SSE2, words):
// spans of every length up to past two mask words, starting anywhere in a row
// (so the last partial group lands everywhere), read from buffers of exactly
// their size.
#include "graphics/transforms/vector_paths.h"
#include "graphics/transforms/byte_masks.h"

#include <gtest/gtest.h>

#include "graphics/transforms/cpu_features.h"

#include <random>
#include <vector>

namespace {

using namespace q7::transforms;
using Bytes = std::vector<uint8_t>;
using Mask = std::vector<uint64_t>;

bool Bit(const Mask& m, ULONG k) { return (m[k / 64] >> (k % 64)) & 1; }

using MarkRepeatsFn = void (*)(const BYTE*, ULONG, ULONG, uint64_t*);
using MarkDifferencesFn = void (*)(const BYTE*, const BYTE*, ULONG, uint64_t*);
using CountRepeatsFn = ULONG (*)(const BYTE*, ULONG);

struct Path {
  const char* name;
  MarkRepeatsFn repeats;
  MarkDifferencesFn differences;
  CountRepeatsFn count;
  bool wide;  // needs the processor's AVX-512
};

class ByteMasks : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    if (GetParam().wide && ProcessorVectors() != VectorLevel::kAvx512) {
      GTEST_SKIP() << "no AVX-512 on this processor";
    }
  }
};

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

// Every start and length that puts the span's first or last byte next to a
// 64-byte edge, in a row of exactly its own size.
TEST_P(ByteMasks, SpansNearBlockEdgesMatchTheBytes) {
  std::mt19937 rng(41);
  const ULONG edges[] = {0, 1, 2, 3, 61, 62, 63, 64, 65, 66, 125, 127, 128, 129};
  for (int round = 0; round < 3; ++round) {
    const ULONG length = 257 + static_cast<ULONG>(round);
    const Bytes row = RandomBytes(rng, length, 2 + static_cast<unsigned>(round));
    Bytes other = row;
    for (auto& v : other) {
      if (rng() % 4 == 0) v = static_cast<uint8_t>(v + 1);
    }
    for (ULONG from : edges) {
      for (ULONG count = 0; from + count <= length; ++count) {
        const bool near_edge = count % 64 <= 2 || count % 64 >= 62 || (from + count) % 64 <= 1 ||
                               (from + count) % 64 == 63 || count < 70;
        if (!near_edge) continue;
        Mask r(MaskWords(count), ~0ULL), d(MaskWords(count), ~0ULL);
        GetParam().repeats(row.data(), from, count, r.data());
        GetParam().differences(row.data() + from, other.data() + from, count, d.data());
        for (ULONG k = 0; k < count; ++k) {
          const bool same = from + k > 0 && row[from + k] == row[from + k - 1];
          ASSERT_EQ(Bit(r, k), same) << "from " << from << " count " << count << " bit " << k;
          ASSERT_EQ(Bit(d, k), row[from + k] != other[from + k]) << from << " " << count << " " << k;
        }
        for (ULONG k = count; k < 64 * r.size(); ++k) {
          ASSERT_FALSE(Bit(r, k)) << from << " " << count << " " << k;
          ASSERT_FALSE(Bit(d, k)) << from << " " << count << " " << k;
        }
      }
    }
  }
}

TEST_P(ByteMasks, CountRepeatsMatchesTheBytes) {
  std::mt19937 rng(43);
  for (ULONG n = 0; n <= 300; ++n) {
    for (unsigned alphabet : {1u, 1 + n % 4, 256u}) {
      // A row of exactly n bytes, so a read past it shows under the sanitizer.
      const Bytes row = RandomBytes(rng, n, alphabet);
      ULONG expect = 0;
      for (ULONG k = 1; k < n; ++k) expect += row[k] == row[k - 1] ? 1 : 0;
      ASSERT_EQ(GetParam().count(row.data(), n), expect) << n << " " << alphabet;
    }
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

INSTANTIATE_TEST_SUITE_P(EveryPath, ByteMasks,
                         ::testing::Values(
                             Path{"Built", &MarkRepeats, &MarkDifferences, &CountRepeats, false},
#if Q7_AVX512
                             Path{"Avx512", q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).mark_repeats,
                                  q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).mark_differences, q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).count_repeats, true},
#endif
#if defined(__SSE2__)
                             Path{"Sse2", &detail::MarkRepeatsSse2, &detail::MarkDifferencesSse2,
                                  &detail::CountRepeatsSse2, false},
#endif
                             Path{"Portable", &detail::MarkRepeatsPortable,
                                  &detail::MarkDifferencesPortable,
                                  &detail::CountRepeatsPortable, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
