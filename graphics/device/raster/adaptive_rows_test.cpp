// Adaptive row records: the worked records byte for byte, delta offsets with
// their extension bytes, counts that would wrap, and random rows decoded
// against their seed by the record decoder.
#include "graphics/device/raster/adaptive_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

#include "graphics/core/transforms/packbits.h"
#include "graphics/device/raster/testing/printer_stream_decoder.h"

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
