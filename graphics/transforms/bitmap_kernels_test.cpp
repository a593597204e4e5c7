// Page inversion and the halftone conversion of grey pixels: polarity,
// padding bits, and the tile phase of rows and of columns read either way.
#include "graphics/transforms/vector_paths.h"
#include "graphics/transforms/bitmap_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "graphics/transforms/cpu_features.h"
#include "graphics/transforms/packbits.h"

namespace {

using namespace q7::transforms;

TEST(InvertBitmap, OneBitWordsAndGreyBytes) {
  std::vector<uint8_t> bits = {0x00, 0xFF, 0x0F, 0x81, 0x12, 0x34, 0x56, 0x78};
  const auto original = bits;
  InvertBitmap(0, bits.data(), 2, 4);
  EXPECT_EQ(bits, (std::vector<uint8_t>{0xFF, 0x00, 0xF0, 0x7E, 0xED, 0xCB, 0xA9, 0x87}));
  InvertBitmap(0, bits.data(), 2, 4);
  EXPECT_EQ(bits, original);
  for (LONG format : {1, 2, 3}) {
    std::vector<uint8_t> grey = {0, 1, 128, 255, 7, 9};
    InvertBitmap(format, grey.data(), 2, 3);
    EXPECT_EQ(grey, (std::vector<uint8_t>{255, 254, 127, 0, 248, 246}));
  }
  std::vector<uint8_t> other = {1, 2, 3, 4};
  InvertBitmap(4, other.data(), 1, 4);
  EXPECT_EQ(other, (std::vector<uint8_t>{1, 2, 3, 4}));
}

using InvertRowFn = ULONG (*)(PBYTE, const BYTE*, ULONG);

class InvertRowPaths : public ::testing::TestWithParam<InvertRowFn> {};

TEST_P(InvertRowPaths, InvertsAndFindsTheLastInk) {
  // Rows of every length up to past four vector groups, their last ink byte
  // (after inversion) at every place or nowhere, in buffers of their size.
  std::mt19937 rng(9);
  for (ULONG n = 0; n <= 70; ++n) {
    for (ULONG ink = 0; ink <= n; ++ink) {
      std::vector<uint8_t> row(n, 0xFF);  // white: blank once inverted
      for (ULONG i = 0; i + 1 < ink; ++i) row[i] = static_cast<uint8_t>(rng());
      if (ink > 0) row[ink - 1] = static_cast<uint8_t>(0xFF ^ (1u << (rng() % 8)));
      std::vector<uint8_t> out(n, 0x5A);
      EXPECT_EQ(GetParam()(out.data(), row.data(), n), ink) << n;
      for (ULONG i = 0; i < n; ++i) ASSERT_EQ(out[i], static_cast<uint8_t>(~row[i])) << n << " " << i;
    }
  }
}

// The path a processor without AVX-512 takes (SSE2 where built), reached
// through the entry point with the level capped.
ULONG InvertRowCapped(PBYTE out, const BYTE* row, ULONG n) {
  const VectorLevel was = LimitVectors(VectorLevel::kPlain);
  const ULONG end = InvertRow(out, row, n);
  LimitVectors(was);
  return end;
}

#if Q7_AVX512
// The wide path, run only where the processor has it.
ULONG InvertRowWide(PBYTE out, const BYTE* row, ULONG n) {
  if (ProcessorVectors() != VectorLevel::kAvx512) return InvertRowCapped(out, row, n);
  return q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.invert_row(out, row, n);
}
#endif

INSTANTIATE_TEST_SUITE_P(BothPaths, InvertRowPaths,
                         ::testing::Values(&InvertRow, &detail::InvertRowPortable, &InvertRowCapped
#if Q7_AVX512
                                           ,
                                           &InvertRowWide
#endif
                                           ));

// Runs `check` once with the plain kernels and once with the wide ones (where
// the processor has them), putting the level back after.
template <class Check>
void AtEveryLevel(Check&& check) {
  const VectorLevel was = LimitVectors(VectorLevel::kPlain);
  check(VectorLevel::kPlain);
  if (ProcessorVectors() == VectorLevel::kAvx512) {
    LimitVectors(VectorLevel::kAvx512);
    check(VectorLevel::kAvx512);
  }
  LimitVectors(was);
}

// Byte by byte: the row's length without trailing zero bytes.
ULONG InkEnd(const BYTE* row, ULONG n) {
  while (n > 0 && row[n - 1] == 0) --n;
  return n;
}

// Row pairs as a page has them: a row and the one above it, equal or not.
struct RowPair {
  std::vector<uint8_t> row, before;
};

std::vector<RowPair> RowPairs() {
  std::mt19937 rng(77);
  std::vector<RowPair> pairs;
  std::vector<ULONG> lengths;
  for (ULONG n = 1; n <= 200; ++n) lengths.push_back(n);
  for (ULONG n : {255u, 256u, 257u, 511u, 1000u, 4099u}) lengths.push_back(n);
  for (ULONG n : lengths) {
    auto random_row = [&] {
      std::vector<uint8_t> r(n);
      for (auto& b : r) b = static_cast<uint8_t>(rng());
      return r;
    };
    const std::vector<uint8_t> zeros(n, 0x00), ones(n, 0xFF);
    pairs.push_back({zeros, zeros});
    pairs.push_back({ones, ones});
    pairs.push_back({zeros, ones});
    const auto r = random_row();
    pairs.push_back({r, r});
    // One byte different: first, last, around each 64-byte block edge, anywhere.
    std::vector<ULONG> spots = {0, n - 1, static_cast<ULONG>(rng() % n)};
    for (ULONG edge = 64; edge < n; edge += 64) {
      spots.push_back(edge - 1);
      spots.push_back(edge);
    }
    for (ULONG at : spots) {
      if (at >= n) continue;
      auto other = r;
      other[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
      pairs.push_back({other, r});
      // Ink (or white, read inverted) only up to the changed byte.
      auto ends_there = zeros;
      ends_there[at] = 0x01;
      pairs.push_back({ends_there, zeros});
      auto white_there = ones;
      white_there[at] = 0xFE;
      pairs.push_back({white_there, ones});
    }
  }
  return pairs;
}

TEST(RowReads, InvertNewRowMatchesTheBytewiseReadAtEveryLevel) {
  const auto pairs = RowPairs();
  AtEveryLevel([&](VectorLevel level) {
    for (const RowPair& p : pairs) {
      const ULONG n = static_cast<ULONG>(p.row.size());
      std::vector<uint8_t> inverted(n);
      for (ULONG i = 0; i < n; ++i) inverted[i] = static_cast<uint8_t>(~p.row[i]);
      const bool same = p.row == p.before;
      const ULONG end = InkEnd(inverted.data(), n);
      for (const bool first : {false, true}) {
        // The area is bigger than the row: nothing past n may be written,
        // and nothing at all for a repeat.
        std::vector<uint8_t> out(n + 64, 0x5A);
        const RowScan got =
            InvertNewRow(out.data(), p.row.data(), first ? nullptr : p.before.data(), n, 12345);
        const bool repeat = same && !first;
        ASSERT_EQ(got.repeat, repeat) << static_cast<int>(level) << " n " << n;
        if (repeat) {
          ASSERT_EQ(got.ink_end, 12345u);
          ASSERT_EQ(out, std::vector<uint8_t>(n + 64, 0x5A));
          continue;
        }
        ASSERT_EQ(got.ink_end, end) << static_cast<int>(level) << " n " << n;
        ASSERT_EQ(0, std::memcmp(out.data(), inverted.data(), n)) << n;
        for (ULONG i = n; i < n + 64; ++i) ASSERT_EQ(out[i], 0x5A) << n;
      }
    }
  });
}

TEST(RowReads, ScanRowAndSameRowMatchTheBytewiseReadAtEveryLevel) {
  const auto pairs = RowPairs();
  AtEveryLevel([&](VectorLevel level) {
    for (const RowPair& p : pairs) {
      const ULONG n = static_cast<ULONG>(p.row.size());
      const bool same = p.row == p.before;
      ASSERT_EQ(SameRow(p.row.data(), p.before.data(), n), same) << n;
      const RowScan first = ScanRow(p.row.data(), nullptr, n, 999);
      ASSERT_FALSE(first.repeat);
      ASSERT_EQ(first.ink_end, InkEnd(p.row.data(), n)) << static_cast<int>(level) << " n " << n;
      const RowScan got = ScanRow(p.row.data(), p.before.data(), n, 999);
      ASSERT_EQ(got.repeat, same) << n;
      ASSERT_EQ(got.ink_end, same ? 999u : InkEnd(p.row.data(), n)) << n;
      ASSERT_EQ(RtgStripTrail(p.row.data(), n), InkEnd(p.row.data(), n)) << n;
    }
    const uint8_t one = 1;
    EXPECT_EQ(RtgStripTrail(&one, 0), 0u);
    EXPECT_TRUE(SameRow(&one, &one, 0));
    EXPECT_EQ(InvertNewRow(nullptr, &one, nullptr, 0, 5).ink_end, 0u);
  });
}

TEST(RowReads, KernelsOfTheLevelTheProcessorIsHeldTo) {
  // The senders pick their kernels once a page: under a plain cap they must
  // get the plain ones, or the plain path goes untested through them.
  AtEveryLevel([](VectorLevel level) {
    const RowKernels& k = CurrentRowKernels();
    if (level == VectorLevel::kPlain) {
      EXPECT_EQ(k.invert_new_row, &detail::InvertNewRowPortable);
      EXPECT_EQ(k.scan_row, &detail::ScanRowPortable);
      EXPECT_EQ(k.scan_rows, &detail::ScanRowsPortable);
      EXPECT_EQ(k.scan_marked_rows, &detail::ScanMarkedRowsPortable);
    }
#if Q7_AVX512
    if (level == VectorLevel::kAvx512) {
      EXPECT_EQ(k.invert_new_row, q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.invert_new_row);
      EXPECT_EQ(k.scan_row, q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.scan_row);
      EXPECT_EQ(k.same_row, q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.same_row);
      EXPECT_EQ(k.invert_row, q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.invert_row);
      EXPECT_EQ(k.strip_trail, q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.strip_trail);
      EXPECT_EQ(k.scan_rows, q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.scan_rows);
      EXPECT_EQ(k.scan_marked_rows, q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.scan_marked_rows);
    }
#endif
    // Whatever the set, it reads a row as the byte-by-byte reference does.
    const uint8_t row[] = {0xFF, 0x0F, 0xFF, 0xFF}, before[] = {0xFF, 0x0F, 0xFF, 0xFE};
    uint8_t out[4] = {};
    const RowScan read = k.invert_new_row(out, row, before, 4, 0);
    EXPECT_FALSE(read.repeat);
    EXPECT_EQ(read.ink_end, 2u);
    EXPECT_TRUE(k.same_row(row, row, 4));
    EXPECT_EQ(k.invert_row(out, before, 4), 4u);
    EXPECT_EQ(k.strip_trail(out, 3), 2u);
    EXPECT_EQ(k.scan_row(out, nullptr, 4, 0).ink_end, 4u);
  });
}

TEST(RowReads, BothPathsAgreeOnRandomRowsOfSparseInk) {
  // Rows with a few ink bytes scattered (as a label's), held to the plain
  // path directly; lengths not multiples of 8, 16 or 64.
  if (ProcessorVectors() != VectorLevel::kAvx512) GTEST_SKIP() << "no AVX-512 here";
#if Q7_AVX512
  std::mt19937 rng(5);
  for (int trial = 0; trial < 3000; ++trial) {
    const ULONG n = 1 + rng() % 700;
    std::vector<uint8_t> row(n, 0xFF), before;
    for (ULONG k = rng() % 6; k > 0; --k) row[rng() % n] = static_cast<uint8_t>(rng());
    before = row;
    if (rng() % 2 == 0) before[rng() % n] ^= 0x80;
    std::vector<uint8_t> a(n, 1), b(n, 1);
    const RowScan plain = detail::InvertNewRowPortable(a.data(), row.data(), before.data(), n, 7);
    const RowScan wide = q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.invert_new_row(b.data(), row.data(), before.data(), n, 7);
    ASSERT_EQ(plain.repeat, wide.repeat);
    ASSERT_EQ(plain.ink_end, wide.ink_end) << n;
    ASSERT_EQ(a, b);
    for (auto& x : row) x = static_cast<uint8_t>(~x);
    before = row;
    if (rng() % 2 == 0) before[rng() % n] ^= 0x01;
    const RowScan ps = detail::ScanRowPortable(row.data(), before.data(), n, 7);
    const RowScan ws = q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.scan_row(row.data(), before.data(), n, 7);
    ASSERT_EQ(ps.repeat, ws.repeat);
    ASSERT_EQ(ps.ink_end, ws.ink_end) << n;
    ASSERT_EQ(detail::StripTrailPortable(row.data(), n), q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).rows.strip_trail(row.data(), n));
  }
#endif
}

// A stack of turned rows as a pass leaves them: blank runs, repeats, ink
// ending at and around the 64-byte block edges, all-0xFF rows, and rows that
// differ from the one before in one byte only.
std::vector<uint8_t> RowStack(ULONG n, ULONG count, std::mt19937& rng) {
  std::vector<uint8_t> rows(static_cast<size_t>(n) * count, 0);
  if (n == 0) return rows;
  for (ULONG i = 0; i < count; ++i) {
    uint8_t* row = rows.data() + static_cast<size_t>(i) * n;
    const uint8_t* prev = i > 0 ? row - n : nullptr;
    switch (rng() % 7) {
      case 0:
        break;  // blank
      case 1:
        if (prev != nullptr) std::memcpy(row, prev, n);
        break;
      case 2:
        std::memset(row, 0xFF, n);
        break;
      case 3: {
        // Ink ending just before, at or just past a block edge (or the end).
        const ULONG edge = 64 * (rng() % (n / 64 + 1));
        const ULONG at = std::min<ULONG>(n - 1, edge + (rng() % 3) - (edge > 0 ? 1 : 0));
        row[at] = static_cast<uint8_t>(1u << (rng() % 8));
        if (rng() % 2 == 0) row[rng() % (at + 1)] = 0xA5;
        break;
      }
      case 4:
        if (prev != nullptr) {
          std::memcpy(row, prev, n);
          row[rng() % n] ^= static_cast<uint8_t>(1u << (rng() % 8));
        }
        break;
      default:
        for (ULONG k = 1 + rng() % 6; k > 0; --k) row[rng() % n] = static_cast<uint8_t>(rng());
        break;
    }
  }
  return rows;
}

TEST(RowReads, ScanRowsMatchesTheBytewiseReadOfEachRowAtEveryLevel) {
  // Each row against the one before it, the first against the given row
  // (or none), as a call a row of the byte-by-byte reference gives.
  std::mt19937 rng(91);
  std::vector<ULONG> lengths;
  for (ULONG n = 1; n <= 200; ++n) lengths.push_back(n);
  for (ULONG n : {255u, 256u, 257u, 384u, 1000u}) lengths.push_back(n);
  AtEveryLevel([&](VectorLevel level) {
    for (ULONG n : lengths) {
      for (ULONG count : {1u, 2u, 9u, 64u}) {
        const auto rows = RowStack(n, count, rng);
        std::vector<uint8_t> before(rows.begin(), rows.begin() + n);  // the first row again
        if (rng() % 2 == 0 && n > 0) before[rng() % n] ^= 0x10;
        for (const bool none : {true, false}) {
          std::vector<RowScan> got(count, RowScan{77777, true});
          ScanRows(rows.data(), count, n, none ? nullptr : before.data(), got.data());
          for (ULONG i = 0; i < count; ++i) {
            const uint8_t* row = rows.data() + static_cast<size_t>(i) * n;
            const uint8_t* prev = i > 0 ? row - n : (none ? nullptr : before.data());
            const bool repeat = prev != nullptr && std::memcmp(row, prev, n) == 0;
            ASSERT_EQ(got[i].repeat, repeat)
                << static_cast<int>(level) << " n " << n << " row " << i << " of " << count;
            ASSERT_EQ(got[i].ink_end, InkEnd(row, n))
                << static_cast<int>(level) << " n " << n << " row " << i << " of " << count;
          }
        }
      }
    }
  });
}

TEST(RowReads, ScanMarkedRowsGivesWhatScanRowsGives) {
  // The marks as a quarter turn gives them: exact repeats and blank rows,
  // with some rows left to be compared (repeats or not, blank or not); the
  // scan must give each row's repeat and (a repeat's carried on from the
  // row before it) ink end as the plain scan does.
  std::mt19937 rng(57);
  AtEveryLevel([&](VectorLevel level) {
    for (ULONG n : {1u, 7u, 8u, 63u, 64u, 65u, 100u, 112u, 128u, 129u, 191u, 200u, 300u}) {
      for (ULONG count : {1u, 2u, 9u, 63u, 64u}) {
        auto rows = RowStack(n, count, rng);
        // Runs of repeats and blank rows, as a label's turned rows have them.
        for (ULONG i = 1; i < count; ++i) {
          const unsigned pick = rng() % 4;
          if (pick < 2) std::memcpy(rows.data() + i * n, rows.data() + (i - 1) * n, n);
          if (pick == 2) std::fill_n(rows.data() + i * n, n, 0);
        }
        std::vector<uint8_t> before(rows.begin(), rows.begin() + n);
        if (rng() % 2 == 0) before[rng() % n] ^= 0x10;
        for (const bool none : {true, false}) {
          const uint8_t* prior = none ? nullptr : before.data();
          std::vector<RowScan> want(count);
          ScanRows(rows.data(), count, n, prior, want.data());
          RowMarks marks{0, 0, 0};
          for (ULONG i = 0; i < count; ++i) {
            const uint64_t bit = 1ULL << i;
            if (want[i].ink_end == 0) marks.blank |= bit;
            // A compared row's repeat is not marked; the first row, with no
            // row before, may be marked either way and repeats nothing.
            if (rng() % 5 == 0 || (i == 0 && none && rng() % 2 == 0)) {
              marks.check |= bit;
            } else if (want[i].repeat || (i == 0 && none && rng() % 2 == 0)) {
              marks.repeat |= bit;
            }
          }
          std::vector<ULONG> ends(64, 77777);
          const uint64_t repeats = ScanMarkedRows(rows.data(), count, n, prior, marks, ends.data());
          ULONG ink = none ? 0 : InkEnd(before.data(), n);  // carried on into repeats
          for (ULONG i = 0; i < 64; ++i) {
            const bool again = ((repeats >> i) & 1) != 0;
            if (i >= count) {
              ASSERT_FALSE(again) << static_cast<int>(level) << " n " << n << " row " << i;
              continue;
            }
            ASSERT_EQ(again, want[i].repeat)
                << static_cast<int>(level) << " n " << n << " row " << i << " of " << count;
            ink = again ? ink : ends[i];
            ASSERT_EQ(ink, want[i].ink_end)
                << static_cast<int>(level) << " n " << n << " row " << i << " of " << count;
          }
        }
      }
    }
  });
}

// A table whose tile of level g is white exactly where the cell (row r,
// column c) numbers r * 16 + c below g, so any pixel's tile bit is known.
std::vector<uint8_t> NumberedTable() {
  std::vector<uint8_t> table(256 * 32, 0);
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 16; ++c) {
        if (r * 16 + c < g) table[g * 32 + r * 2 + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
      }
    }
  }
  return table;
}

bool White(int gray, long x, long y) { return ((y & 15) * 16 + (x & 15)) < gray; }

TEST(ConvertGreyToMono, RowsTakeTheTilePhaseOfTheirPagePosition) {
  const auto table = NumberedTable();
  std::mt19937 rng(1);
  std::vector<uint8_t> grey(37);
  for (auto& g : grey) g = static_cast<uint8_t>(rng());
  for (long x0 : {0L, 5L, 21L}) {
    for (long y0 : {0L, 3L, 30L}) {
      std::vector<uint8_t> out(5, 0xEE);
      ASSERT_EQ(ConvertGreyToMono(table.data(), out.data(), grey.data(), 37, x0, y0, kGreyRow), 5u);
      for (int k = 0; k < 37; ++k) {
        const bool set = out[k / 8] & (0x80 >> (k % 8));
        ASSERT_EQ(set, White(grey[k], x0 + k, y0)) << x0 << "," << y0 << " pixel " << k;
      }
    }
  }
}

TEST(ConvertGreyToMono, ColumnsKeepTheirRowsPhaseEitherWay) {
  const auto table = NumberedTable();
  std::vector<uint8_t> grey(20);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 13);
  std::vector<uint8_t> down(3), up(3);
  ConvertGreyToMono(table.data(), down.data(), grey.data(), 20, 9, 4, kGreyTopDown);
  ConvertGreyToMono(table.data(), up.data(), grey.data(), 20, 9, 4, 0);
  for (int k = 0; k < 20; ++k) {
    EXPECT_EQ(static_cast<bool>(down[k / 8] & (0x80 >> (k % 8))), White(grey[k], 9, 4 + k)) << k;
    EXPECT_EQ(static_cast<bool>(up[k / 8] & (0x80 >> (k % 8))), White(grey[k], 9, 4 + 19 - k)) << k;
  }
}

TEST(ConvertGreyToMono, TenPixelsPadWhiteThenBlankWhenInverted) {
  const auto table = NumberedTable();
  std::vector<uint8_t> black(10, 0);  // level 0: every tile bit black
  std::vector<uint8_t> out(2);
  EXPECT_EQ(ConvertGreyToMono(table.data(), out.data(), black.data(), 10, 0, 0, kGreyRow), 2u);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x00, 0x3F}));
  EXPECT_EQ(ConvertGreyToMono(table.data(), out.data(), black.data(), 10, 0, 0, kGreyRow | kGreyInvert), 2u);
  EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0xC0}));
}

}  // namespace
