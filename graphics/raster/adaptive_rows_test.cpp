// Adaptive row records: the worked records byte for byte, delta offsets with
// their extension bytes, counts that would wrap, and random rows decoded
// against their seed by the record decoder.
#include "graphics/raster/raster_paths.h"
#include "graphics/raster/adaptive_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "graphics/transforms/cpu_features.h"
#include "graphics/transforms/packbits.h"
#include "graphics/raster/adaptive_landscape.h"
#include "tests/support/ink_page.h"
#include "tests/support/printer_stream_decoder.h"
#if Q7_AVX512
#include "graphics/raster/avx512/kernels.h"
#endif

namespace {

using namespace q7::raster;
using Bytes = std::vector<uint8_t>;

Bytes Delta(const Bytes& seed, const Bytes& row) {
  Bytes out(3 * row.size() + 16);
  out.resize(S_AdpDeltaRowComp(seed.data(), row.data(), static_cast<ULONG>(row.size()), out.data()));
  return out;
}

TEST(DeltaRow, WorkedCommands) {
  EXPECT_EQ(Delta({0, 0, 0, 0}, {0, 0xFF, 0xFF, 0}), (Bytes{0x21, 0xFF, 0xFF}));
  EXPECT_TRUE(Delta({1, 2, 3}, {1, 2, 3}).empty());
  struct Case {
    ULONG offset;
    Bytes command;
  } cases[] = {{0, {0x00}}, {30, {0x1E}}, {31, {0x1F, 0x00}}, {40, {0x1F, 0x09}},
               {285, {0x1F, 0xFE}}, {286, {0x1F, 0xFF, 0x00}}, {300, {0x1F, 0xFF, 0x0E}},
               {541, {0x1F, 0xFF, 0xFF, 0x00}}};
  for (const auto& c : cases) {
    Bytes seed(c.offset + 1, 0), row(c.offset + 1, 0);
    row[c.offset] = 0x42;
    Bytes expect = c.command;
    expect.push_back(0x42);
    EXPECT_EQ(Delta(seed, row), expect) << "offset " << c.offset;
  }
}

TEST(DeltaRow, GroupsOfAtMostEightBytes) {
  // Ten differing bytes: a group of 8 at offset 0, then a group of 2 right after it.
  Bytes seed(12, 0), row(12, 0);
  for (int i = 1; i <= 10; ++i) row[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(Delta(seed, row), (Bytes{0xE1, 1, 2, 3, 4, 5, 6, 7, 8, 0x20, 9, 10}));
}

TEST(DeltaRow, RandomRowsRebuildFromTheirSeed) {
  std::mt19937 rng(21);
  for (int trial = 0; trial < 2000; ++trial) {
    const size_t n = 1 + rng() % 900;
    Bytes seed(n), row(n);
    for (auto& b : seed) b = rng() % 3 ? 0 : static_cast<uint8_t>(rng());
    row = seed;
    const unsigned changes = rng() % 40;
    for (unsigned k = 0; k < changes; ++k) row[rng() % n] = static_cast<uint8_t>(rng());
    const Bytes d = Delta(seed, row);
    ASSERT_LE(d.size(), n * 5 / 4 + 1);
    // Decode as a delta record following a raw record of the seed.
    Bytes records = {0, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
    records.insert(records.end(), seed.begin(), seed.end());
    if (!d.empty()) {
      records.insert(records.end(), {3, static_cast<uint8_t>(d.size() >> 8), static_cast<uint8_t>(d.size())});
      records.insert(records.end(), d.begin(), d.end());
    }
    std::vector<q7::testing::Row> rows;
    std::vector<q7::testing::RowRecord> recs;
    std::string error;
    ASSERT_TRUE(q7::testing::DecodeRowRecords(records, false, rows, recs, error)) << error;
    Bytes rebuilt = rows.back();
    rebuilt.resize(n, 0);
    ASSERT_EQ(rebuilt, row) << trial;
  }
}

// The delta commands worked out byte by byte: the reference the mask-driven
// encoder must agree with.
Bytes ReferenceDelta(const Bytes& seed, const Bytes& row) {
  Bytes out;
  size_t next = 0, i = 0;
  const size_t n = row.size();
  while (i < n) {
    if (seed[i] == row[i]) {
      ++i;
      continue;
    }
    size_t k = 1;
    while (k < 8 && i + k < n && seed[i + k] != row[i + k]) ++k;
    size_t offset = i - next;
    if (offset < 31) {
      out.push_back(static_cast<uint8_t>((k - 1) * 32 + offset));
    } else {
      out.push_back(static_cast<uint8_t>((k - 1) * 32 + 31));
      for (offset -= 31; offset >= 255; offset -= 255) out.push_back(255);
      out.push_back(static_cast<uint8_t>(offset));
    }
    out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(i + k));
    i += k;
    next = i;
  }
  return out;
}

TEST(DeltaRow, SameCommandsAsByteByByte) {
  // Runs of differing bytes of every length that matters (1, up to and past
  // a group of 8, a mask word, and longer than the encoder's 2048-byte
  // window), gaps that need extension bytes, rows ending inside a word; the
  // output buffer is exactly the documented room.
  std::mt19937 rng(23);
  static const size_t kRuns[] = {1, 1, 2, 3, 7, 8, 9, 15, 16, 17, 63, 64, 65, 300, 2047, 2049, 3000};
  static const size_t kGaps[] = {1, 1, 2, 5, 30, 31, 32, 285, 286, 541, 2048};
  for (int trial = 0; trial < 1500; ++trial) {
    const size_t n = 1 + rng() % (trial % 3 == 0 ? 6200 : 400);
    Bytes seed(n), row(n);
    for (auto& b : seed) b = static_cast<uint8_t>(rng() % 3 ? 0 : rng());
    row = seed;
    size_t at = rng() % 40;
    while (at < n) {
      const size_t run = kRuns[rng() % std::size(kRuns)];
      for (size_t i = at; i < std::min(n, at + run); ++i) row[i] = static_cast<uint8_t>(seed[i] + 1 + rng() % 255);
      at += run + kGaps[rng() % std::size(kGaps)];
    }
    Bytes out((5 * n) / 4 + 1);
    out.resize(S_AdpDeltaRowComp(seed.data(), row.data(), static_cast<ULONG>(n), out.data()));
    ASSERT_EQ(out, ReferenceDelta(seed, row)) << trial;
  }
}

// Each delta-row path on its own (the built one, the word-mask one and the
// AVX-512 one) against the byte-by-byte reference, always into a buffer of
// exactly the documented room.
using DeltaFn = ULONG (*)(const BYTE*, const BYTE*, ULONG, PBYTE);

struct DeltaPath {
  const char* name;
  DeltaFn encode;
  bool wide;  // needs the processor's AVX-512
};

class DeltaRowPaths : public ::testing::TestWithParam<DeltaPath> {
 protected:
  void SetUp() override {
    if (GetParam().wide && q7::transforms::ProcessorVectors() != q7::transforms::VectorLevel::kAvx512) {
      GTEST_SKIP() << "no AVX-512 on this processor";
    }
  }

  ::testing::AssertionResult SameAsReference(const Bytes& seed, const Bytes& row) {
    Bytes out((5 * row.size()) / 4 + 1);
    out.resize(GetParam().encode(seed.data(), row.data(), static_cast<ULONG>(row.size()), out.data()));
    const Bytes expect = ReferenceDelta(seed, row);
    if (out == expect) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < out.size() && at < expect.size() && out[at] == expect[at]) ++at;
    return ::testing::AssertionFailure() << "length " << row.size() << ": " << out.size()
                                         << " bytes for " << expect.size() << ", first differing at " << at;
  }
};

// Where byte i of a row differs from its seed; the seed is random, so the
// changed bytes take every value.
struct DeltaRows {
  Bytes seed, row;
  explicit DeltaRows(size_t n, std::mt19937& rng) : seed(n), row(n) {
    for (auto& b : seed) b = static_cast<uint8_t>(rng() % 3 ? 0 : rng());
    row = seed;
  }
  void Change(size_t i, std::mt19937& rng) {
    if (i < row.size()) row[i] = static_cast<uint8_t>(seed[i] + 1 + rng() % 255);
  }
  void ChangeRun(size_t at, size_t length, std::mt19937& rng) {
    for (size_t i = at; i < at + length; ++i) Change(i, rng);
  }
};

TEST_P(DeltaRowPaths, OneRunAnywhereInRowsAroundBlockEdges) {
  // Every start and length (up to past two groups, and to the row's end) in
  // rows that end at, just before and just past 64-byte blocks.
  std::mt19937 rng(51);
  for (size_t n : {1, 2, 7, 8, 9, 63, 64, 65, 127, 128, 129, 140, 191, 192, 193}) {
    for (size_t at = 0; at < n; ++at) {
      for (size_t run = 1; at + run <= n; run = run < 20 ? run + 1 : n - at) {
        DeltaRows r(n, rng);
        r.ChangeRun(at, run, rng);
        ASSERT_TRUE(SameAsReference(r.seed, r.row)) << "run of " << run << " at " << at;
        if (at + run == n) break;
      }
    }
  }
}

TEST_P(DeltaRowPaths, RunsAndGapsNearBlockEdges) {
  // Runs that start and end a few bytes from a block edge, with gaps that
  // need no, one or several extension bytes, in rows up to the longest a
  // record takes (past the encoder's windows of blocks).
  std::mt19937 rng(53);
  static const size_t kRuns[] = {1, 2, 3, 7, 8, 9, 15, 16, 17, 55, 56, 57, 63, 64, 65, 129};
  static const size_t kGaps[] = {1, 2, 30, 31, 32, 33, 62, 63, 64, 285, 286, 287, 540, 541, 4096};
  for (int trial = 0; trial < 3000; ++trial) {
    const size_t n = trial % 50 == 0 ? kMaxAdaptiveRowBytes : 1 + rng() % (trial % 4 == 0 ? 9000 : 600);
    DeltaRows r(n, rng);
    // The first run starts next to a block edge, the others after their gaps.
    size_t at = 64 * (rng() % 4) + rng() % 5;
    at = at >= 2 ? at - 2 : at;
    while (at < n) {
      const size_t run = kRuns[rng() % std::size(kRuns)];
      r.ChangeRun(at, std::min(run, n - at), rng);
      size_t gap = kGaps[rng() % std::size(kGaps)];
      if (rng() % 3 == 0) {
        // Land the next run on a block edge, give or take a byte.
        const size_t end = at + run + gap;
        gap += (64 - end % 64) % 64 + rng() % 3;
        gap = gap > 1 ? gap - 1 : gap;
      }
      at += run + gap;
    }
    ASSERT_TRUE(SameAsReference(r.seed, r.row)) << "trial " << trial;
  }
}

TEST_P(DeltaRowPaths, BlocksOfManyGroups) {
  // Busy blocks, written whole by the wide path: bytes changed at a period,
  // at random with several densities, and around one gap of 31 or more
  // inside a block, after a first group that follows a long gap from an
  // earlier block, with and without the tail of a group carried over.
  std::mt19937 rng(57);
  for (size_t n : {64, 100, 128, 140, 200, 257}) {
    for (size_t period = 2; period <= 12; ++period) {
      for (size_t phase = 0; phase < period; ++phase) {
        for (size_t width = 1; width < period; ++width) {
          DeltaRows r(n, rng);
          for (size_t i = phase; i < n; i += period) r.ChangeRun(i, std::min(width, n - i), rng);
          ASSERT_TRUE(SameAsReference(r.seed, r.row)) << "period " << period << " phase " << phase;
        }
      }
    }
  }
  for (int trial = 0; trial < 2000; ++trial) {
    const size_t n = 1 + rng() % 700;
    DeltaRows r(n, rng);
    const unsigned density = 1 + rng() % 9;
    for (size_t i = 0; i < n; ++i) {
      if (rng() % 10 < density) r.Change(i, rng);
    }
    ASSERT_TRUE(SameAsReference(r.seed, r.row)) << "density " << density;
  }
  for (size_t carried = 0; carried <= 9; ++carried) {
    for (size_t gap_at = 0; gap_at < 64; ++gap_at) {
      for (size_t gap : {30, 31, 32, 40, 50}) {
        // A run ending `carried` bytes into block 3 (so a group of it may
        // spill over), a gap to `gap_at`, groups of two, one long gap.
        const size_t n = 64 * 5;
        DeltaRows r(n, rng);
        if (carried > 0) r.ChangeRun(64 * 3 - 4, 4 + carried, rng);
        size_t at = 64 * 3 + carried + 1 + gap_at % 8;
        for (; at < 64 * 3 + gap_at; at += 3) r.ChangeRun(at, 2, rng);
        for (at += gap; at < 64 * 4 + 10; at += 3) r.ChangeRun(at, 2, rng);
        ASSERT_TRUE(SameAsReference(r.seed, r.row)) << carried << " " << gap_at << " " << gap;
      }
    }
  }
}

TEST_P(DeltaRowPaths, OffsetsAtTheirLimits) {
  // One changed byte at every offset that changes the number of extension
  // bytes, then a second one the same distance on, in the longest row.
  std::mt19937 rng(59);
  for (size_t offset : {0, 1, 30, 31, 32, 285, 286, 287, 540, 541, 542, 4095, 4096, 4097, 11000,
                        15840, 15841, 15842, 16100, 23000}) {
    const size_t n = kMaxAdaptiveRowBytes;
    DeltaRows r(n, rng);
    r.Change(offset, rng);
    ASSERT_TRUE(SameAsReference(r.seed, r.row)) << offset;
    // The same offset in front of a busy block.
    DeltaRows busy = r;
    for (size_t at = offset + 2; at < offset + 64; at += 3) busy.Change(at, rng);
    ASSERT_TRUE(SameAsReference(busy.seed, busy.row)) << offset;
    r.ChangeRun(2 * offset + 1, 9, rng);
    ASSERT_TRUE(SameAsReference(r.seed, r.row)) << offset;
    r.Change(n - 1, rng);
    ASSERT_TRUE(SameAsReference(r.seed, r.row)) << offset;
  }
  // A row that differs everywhere needs the most room, all of it.
  for (size_t n : {size_t{1}, size_t{8}, size_t{9}, size_t{63}, size_t{64}, size_t{65}, size_t{1000}, size_t{kMaxAdaptiveRowBytes}}) {
    DeltaRows r(n, rng);
    r.ChangeRun(0, n, rng);
    ASSERT_TRUE(SameAsReference(r.seed, r.row)) << n;
  }
}

TEST_P(DeltaRowPaths, LabelRows) {
  // Consecutive rows of a label, upright and turned, also against a blank
  // row (the first row after blank ones) and back to blank.
  for (bool turned : {false, true}) {
    const auto upright = q7::testing::InkPage::Label(1120, 640, 7);
    const auto page = turned ? upright.TurnedCounterClockwise() : upright;
    const size_t n = page.stride();
    const Bytes blank(n, 0);
    Bytes previous = blank;
    for (uint32_t y = 0; y < page.height(); ++y) {
      const Bytes row(page.Row(y), page.Row(y) + n);
      ASSERT_TRUE(SameAsReference(previous, row)) << "row " << y << (turned ? " turned" : "");
      if (y % 16 == 0) {
        ASSERT_TRUE(SameAsReference(blank, row)) << "row " << y;
        ASSERT_TRUE(SameAsReference(row, blank)) << "row " << y;
      }
      previous = row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, DeltaRowPaths,
                         ::testing::Values(DeltaPath{"Built", &S_AdpDeltaRowComp, false},
#if Q7_AVX512
                                           DeltaPath{"Avx512", q7::raster::RasterPathsAt(q7::transforms::VectorLevel::kAvx512).delta_row, true},
#endif
                                           DeltaPath{"Plain", &detail::AdpDeltaRowCompPlain, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class Records : public ::testing::Test {
 protected:
  // Adds a row to the block the way the senders do.
  void Add(const Bytes& row, bool low_first = false) {
    ULONG n = static_cast<ULONG>(row.size());
    while (n > 0 && row[n - 1] == 0) --n;
    const size_t at = block.size();
    block.resize(at + AdaptiveRecordRoom(static_cast<ULONG>(row.size())) + 8);
    ULONG added;
    if (first) {
      added = low_first ? S_Adaptive1stlineComp_LE(state, row.data(), n, block.data() + at)
                        : S_Adaptive1stlineComp_BE(state, row.data(), n, block.data() + at);
      first = false;
    } else {
      previous.resize(row.size(), 0);
      added = low_first ? S_AdaptiveComp_LE(state, previous.data(), row.data(), n, block.data() + at)
                        : S_AdaptiveComp_BE(state, previous.data(), row.data(), n, block.data() + at);
    }
    block.resize(at + added);
    previous = row;
  }
  AdaptiveState state{};
  Bytes block, previous;
  bool first = true;
};

TEST_F(Records, FirstRowOfDistinctBytesIsUnencoded) {
  Add({0x01, 0x02, 0x03});
  EXPECT_EQ(block, (Bytes{0x00, 0x00, 0x03, 0x01, 0x02, 0x03}));
  EXPECT_EQ(state.PrevCompMethod, kMethodUnencoded);
  EXPECT_EQ(state.PrevValidData, 3u);
}

TEST_F(Records, FirstRowThatPacksIsPackBits) {
  Add({0x07, 0x07, 0x07, 0x07, 0x07, 0x00});
  EXPECT_EQ(block, (Bytes{0x02, 0x00, 0x02, 0xFC, 0x07}));
}

TEST_F(Records, DeltaRowWinsTies) {
  Add({0x00, 0x00, 0x00, 0x00});
  Add({0x00, 0xFF, 0xFF, 0x00});
  // After the empty first row the seed is blank: delta 21 FF FF beats PackBits 01 00 FF 00 FF.
  EXPECT_EQ(block, (Bytes{0x04, 0x00, 0x01, 0x03, 0x00, 0x03, 0x21, 0xFF, 0xFF}));
}

TEST_F(Records, RepeatedRowsCountIntoOneRecord) {
  const Bytes row = {0x10, 0x20, 0x30};
  Add(row);
  Add(row);
  Add(row);
  EXPECT_EQ(block, (Bytes{0x00, 0x00, 0x03, 0x10, 0x20, 0x30, 0x05, 0x00, 0x02}));
}

TEST_F(Records, EmptyRowAfterARowWithDataStartsItsOwnRecord) {
  Add({0x10, 0x20, 0x30});
  Add({0, 0, 0});
  Add({0, 0, 0});
  EXPECT_EQ(block, (Bytes{0x00, 0x00, 0x03, 0x10, 0x20, 0x30, 0x04, 0x00, 0x02}));
  EXPECT_EQ(state.PrevValidData, 0u);
}

TEST_F(Records, LowByteFirstCounts) {
  Add(Bytes(4, 0), true);
  for (int i = 0; i < 599; ++i) Add(Bytes(4, 0), true);
  EXPECT_EQ(block, (Bytes{0x04, 0x58, 0x02}));
}

TEST_F(Records, CountsNeverWrap) {
  Add(Bytes(2, 0));
  for (int i = 1; i < 65536 + 3; ++i) Add(Bytes(2, 0));
  EXPECT_EQ(block, (Bytes{0x04, 0xFF, 0xFF, 0x04, 0x00, 0x04}));
  const Bytes row = {0x55};
  for (int i = 0; i < 65536 + 1; ++i) Add(row);
  // The first of these is a delta row; 65535 repeats fill one record, the last starts another.
  EXPECT_EQ(Bytes(block.begin() + 6, block.end()),
            (Bytes{0x03, 0x00, 0x02, 0x00, 0x55, 0x05, 0xFF, 0xFF, 0x05, 0x00, 0x01}));
}

TEST(RecordChoice, ShorterOfDeltaRowAndPackBitsTiesToDelta) {
  // Rows changed a little or a lot against the row before: the record is a
  // delta row exactly when its commands are no longer than the PackBits row.
  // Some rows are longer than the encoders' 2048-byte mask windows.
  std::mt19937 rng(12);
  int deltas = 0, packed = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const size_t n = 1 + rng() % (trial % 10 == 9 ? 5000 : 300);
    Bytes previous(n), row(n);
    const unsigned alphabet = 1 + rng() % 4;
    for (auto& b : previous) b = static_cast<uint8_t>(rng() % alphabet * 0x55);
    row = previous;
    const unsigned changes = rng() % (trial % 2 ? 4 : 200);
    for (unsigned k = 0; k < changes; ++k) row[rng() % n] = static_cast<uint8_t>(rng() % alphabet * 0x33);
    if (trial % 3 == 0) {
      // A new row of long runs over a busy one: PackBits wins.
      for (auto& b : previous) b = static_cast<uint8_t>(rng());
      for (size_t i = 0; i < n; i += 40) std::fill(row.begin() + i, row.begin() + std::min(n, i + 40), uint8_t(rng() | 1));
    }
    ULONG len = static_cast<ULONG>(n), prev_len = static_cast<ULONG>(n);
    while (len > 0 && row[len - 1] == 0) --len;
    while (prev_len > 0 && previous[prev_len - 1] == 0) --prev_len;
    if (len == 0) continue;
    Bytes d(3 * n + 16), t(3 * n + 16);
    const ULONG span = len > prev_len ? len : prev_len;
    const ULONG dn = S_AdpDeltaRowComp(previous.data(), row.data(), span, d.data());
    if (dn == 0) continue;
    const ULONG tn = RtgTiffComp(t.data(), row.data(), len);
    AdaptiveState state{prev_len, kMethodPackBits};
    Bytes out(AdaptiveRecordRoom(static_cast<ULONG>(n)) + 8);
    const ULONG size = S_AdaptiveComp_BE(state, previous.data(), row.data(), len, out.data());
    const bool delta = dn <= tn;
    (delta ? deltas : packed)++;
    ASSERT_EQ(out[0], delta ? kMethodDeltaRow : kMethodPackBits) << trial;
    const ULONG data = delta ? dn : tn;
    ASSERT_EQ(size, 3 + data) << trial;
    ASSERT_EQ(Bytes(out.begin() + 3, out.begin() + 3 + data),
              Bytes((delta ? d : t).begin(), (delta ? d : t).begin() + data)) << trial;
  }
  EXPECT_GT(deltas, 100);
  EXPECT_GT(packed, 100);
}

TEST_F(Records, ShrinkingRowCoversTheBytesThatTurnedBlank) {
  Add({0x01, 0x02, 0x03, 0x04, 0x05, 0x06});
  Add({0x01, 0x02, 0x00, 0x00, 0x00, 0x00});
  std::vector<q7::testing::Row> rows;
  std::vector<q7::testing::RowRecord> recs;
  std::string error;
  ASSERT_TRUE(q7::testing::DecodeRowRecords(block, false, rows, recs, error)) << error;
  ASSERT_EQ(rows.size(), 2u);
  Bytes second = rows[1];
  second.resize(6, 0);
  EXPECT_EQ(second, (Bytes{0x01, 0x02, 0, 0, 0, 0}));
}

}  // namespace

#if Q7_AVX512
namespace {

// The turned adaptive loop's delta commands, each of its two writers on every
// row, and reading the row past its length (the loop reads a turned row to
// its end, past its ink) with other bytes there.
ULONG TurnedGroupByGroup(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out) {
  return detail::TurnedDeltaRowAvx512(seed, row, length, length, out, ~0u);
}

ULONG TurnedBlockByBlock(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out) {
  return detail::TurnedDeltaRowAvx512(seed, row, length, length, out, 0);
}

ULONG TurnedReadingPastTheRow(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out) {
  std::vector<uint8_t> longer(row, row + length);
  longer.resize(length + 8, 0x5A);
  return detail::TurnedDeltaRowAvx512(seed, longer.data(), length, length + 8, out, ~0u);
}

INSTANTIATE_TEST_SUITE_P(TurnedLoop, DeltaRowPaths,
                         ::testing::Values(DeltaPath{"GroupByGroup", &TurnedGroupByGroup, true},
                                           DeltaPath{"BlockByBlock", &TurnedBlockByBlock, true},
                                           DeltaPath{"ReadingPast", &TurnedReadingPastTheRow, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif

#if Q7_AVX512
#include "graphics/raster/adaptive_portrait.h"

namespace {

// The writer of the upright loop for rows of up to two blocks: each path's
// cases on the rows it takes (longer rows the plain way), and every pattern
// of groups in such rows against the byte-by-byte reference.
ULONG NarrowOrPlain(const BYTE* seed, const BYTE* row, ULONG length, PBYTE out) {
  return length <= detail::kNarrowLoopRowBytes ? detail::AdpDeltaRowNarrowAvx512(seed, row, length, out)
                                               : detail::AdpDeltaRowCompPlain(seed, row, length, out);
}

INSTANTIATE_TEST_SUITE_P(NarrowLoop, DeltaRowPaths,
                         ::testing::Values(DeltaPath{"Narrow", &NarrowOrPlain, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class NarrowDeltaRows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (q7::transforms::ProcessorVectors() != q7::transforms::VectorLevel::kAvx512) {
      GTEST_SKIP() << "no AVX-512 on this processor";
    }
  }
  // Into exactly the documented room, which the writer must not pass.
  static Bytes Narrow(const Bytes& seed, const Bytes& row) {
    Bytes out((5 * row.size()) / 4 + 1);
    out.resize(detail::AdpDeltaRowNarrowAvx512(seed.data(), row.data(), static_cast<ULONG>(row.size()),
                                               out.data()));
    return out;
  }
};

TEST_F(NarrowDeltaRows, GapsAndRunsAtEveryPlaceOfEveryLength) {
  // For every row length up to two blocks: a run of each length that
  // matters (a group, one past it, two groups, past a block) after each gap
  // that changes the command (30 / 31 / 32, up to the row's end), then a
  // second run after another such gap: runs cross the block edge at every
  // byte, and a long offset's first byte falls on either side of it.
  std::mt19937 rng(61);
  static const size_t kRuns[] = {1, 2, 7, 8, 9, 15, 16, 17, 63, 64, 65, 66, 127, 128};
  static const size_t kGaps[] = {0, 1, 29, 30, 31, 32, 33, 62, 63, 64, 65, 95, 96, 97, 126, 127};
  for (size_t n = 1; n <= detail::kNarrowLoopRowBytes; ++n) {
    for (size_t first : kGaps) {
      for (size_t run : kRuns) {
        if (first >= n) continue;
        DeltaRows r(n, rng);
        r.ChangeRun(first, std::min(run, n - first), rng);
        ASSERT_EQ(Narrow(r.seed, r.row), ReferenceDelta(r.seed, r.row))
            << "length " << n << ", run of " << run << " at " << first;
        const size_t second = first + run + kGaps[rng() % std::size(kGaps)] + 1;
        if (second >= n) continue;
        r.ChangeRun(second, std::min(kRuns[rng() % std::size(kRuns)], n - second), rng);
        ASSERT_EQ(Narrow(r.seed, r.row), ReferenceDelta(r.seed, r.row))
            << "length " << n << ", second run at " << second;
      }
    }
  }
}

TEST_F(NarrowDeltaRows, BusyRowsAndRowsOfManyLongOffsets) {
  // Bytes changed at random densities; several long offsets in one row, in
  // both blocks; single bytes at every period; rows differing everywhere or
  // nowhere.
  std::mt19937 rng(67);
  for (int trial = 0; trial < 4000; ++trial) {
    const size_t n = 1 + rng() % detail::kNarrowLoopRowBytes;
    DeltaRows r(n, rng);
    const unsigned density = rng() % 11;
    for (size_t i = 0; i < n; ++i) {
      if (rng() % 10 < density) r.Change(i, rng);
    }
    ASSERT_EQ(Narrow(r.seed, r.row), ReferenceDelta(r.seed, r.row)) << "density " << density;
  }
  for (size_t period = 1; period <= 70; ++period) {
    for (size_t phase = 0; phase < period && phase < 40; ++phase) {
      DeltaRows r(detail::kNarrowLoopRowBytes, rng);
      for (size_t i = phase; i < r.row.size(); i += period) r.Change(i, rng);
      ASSERT_EQ(Narrow(r.seed, r.row), ReferenceDelta(r.seed, r.row)) << period << " " << phase;
    }
  }
  for (size_t n : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{112}, size_t{128}}) {
    DeltaRows r(n, rng);
    EXPECT_TRUE(Narrow(r.seed, r.row).empty()) << n;
    r.ChangeRun(0, n, rng);
    ASSERT_EQ(Narrow(r.seed, r.row), ReferenceDelta(r.seed, r.row)) << n;
  }
}

TEST_F(NarrowDeltaRows, LabelRowsOfTheNarrowestModel) {
  // Consecutive rows of a label 895 dots wide (112 bytes), and each against
  // a blank row and back.
  const auto page = q7::testing::InkPage::Label(895, 1200, 5);
  const size_t n = (page.width() + 7) / 8;
  const Bytes blank(n, 0);
  Bytes previous = blank;
  for (uint32_t y = 0; y < page.height(); ++y) {
    const Bytes row(page.Row(y), page.Row(y) + n);
    ASSERT_EQ(Narrow(previous, row), ReferenceDelta(previous, row)) << "row " << y;
    ASSERT_EQ(Narrow(blank, row), ReferenceDelta(blank, row)) << "row " << y;
    ASSERT_EQ(Narrow(row, blank), ReferenceDelta(row, blank)) << "row " << y;
    previous = row;
  }
}

}  // namespace
#endif
