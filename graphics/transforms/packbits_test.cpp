// PackBits and trailing-zero strip: the worked vectors byte for byte, then
// random and label-like rows decoded by an independent decoder, with the
// packet shapes this encoder promises (checked on the decoded packets).
#include "graphics/transforms/vector_paths.h"
#include "graphics/transforms/packbits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "graphics/transforms/cpu_features.h"
#include "tests/support/packbits_decoder.h"
#include "tests/support/short_rows.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Compress(const Bytes& row) {
  Bytes out(PackBitsBound(static_cast<ULONG>(row.size())) + 16, 0xCC);
  const ULONG n = RtgTiffComp(out.data(), row.data(), static_cast<ULONG>(row.size()));
  // Nothing may be written beyond the reported length.
  for (size_t i = n; i < out.size(); ++i) EXPECT_EQ(out[i], 0xCC) << "stray byte at " << i;
  out.resize(n);
  return out;
}

Bytes Repeat(uint8_t b, size_t n) { return Bytes(n, b); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Counting(size_t n) {
  Bytes row(n);
  for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(i);
  return row;
}

struct Vector {
  const char* name;
  Bytes in;
  Bytes out;
};

class PackBitsVectors : public ::testing::TestWithParam<Vector> {};

TEST_P(PackBitsVectors, EncodesByteForByte) {
  EXPECT_EQ(Compress(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Worked, PackBitsVectors,
    ::testing::Values(
        Vector{"OneByte", {0x5A}, {0x00, 0x5A}},
        Vector{"TwoEqual", {0x07, 0x07}, {0xFF, 0x07}},
        Vector{"Run130", Repeat(0x33, 130), {0x81, 0x33, 0xFF, 0x33}},
        Vector{"LiteralKeepsLastByte", {0x01, 0x02, 0x02, 0x02}, {0x01, 0x01, 0x02, 0xFF, 0x02}},
        Vector{"ThreeThenRun",
               {0x01, 0x02, 0x03, 0x03, 0x03, 0x03},
               {0x02, 0x01, 0x02, 0x03, 0xFE, 0x03}},
        Vector{"Literal130", Counting(130),
               Concat({{0x7F}, Counting(128), {0x01, 0x80, 0x81}})},
        Vector{"DoubledValues",
               {0x00, 0x01, 0x01, 0x02, 0x02, 0x03, 0x03},
               {0x01, 0x00, 0x01, 0x01, 0x01, 0x02, 0x01, 0x02, 0x03, 0x00, 0x03}},
        Vector{"Run128Exactly", Repeat(0x00, 128), {0x81, 0x00}},
        Vector{"Run129LeavesOne", Repeat(0x00, 129), {0x81, 0x00, 0x00, 0x00}},
        Vector{"TwoDistinct", {0x10, 0x20}, {0x01, 0x10, 0x20}},
        Vector{"RunThenSingle", {0x09, 0x09, 0x09, 0x04}, {0xFE, 0x09, 0x00, 0x04}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PackBits, NullOrEmptyWritesNothing) {
  uint8_t dst[4] = {0xCC, 0xCC, 0xCC, 0xCC};
  const uint8_t src[2] = {1, 2};
  EXPECT_EQ(RtgTiffComp(dst, src, 0), 0u);
  EXPECT_EQ(RtgTiffComp(nullptr, src, 2), 0u);
  EXPECT_EQ(RtgTiffComp(dst, nullptr, 2), 0u);
  for (uint8_t b : dst) EXPECT_EQ(b, 0xCC);
}

// The packet shapes of this encoder, checked on what the decoder saw: no 0x80,
// packets of at most 128 bytes, runs of at least 2 that stop only at a
// different byte or the packet limit, literals without two equal neighbours
// that stop only where the next byte repeats their last one (or at the limit),
// and a one-byte literal only as the last packet.
void ExpectPacketShapes(const Bytes& row, const q7::testing::PackBitsResult& r) {
  ASSERT_FALSE(r.saw_noop);
  for (size_t k = 0; k < r.packets.size(); ++k) {
    const auto& p = r.packets[k];
    const size_t end = p.offset + p.length;
    ASSERT_LE(p.length, 128u);
    const bool at_limit = p.length == 128 || end == row.size();
    if (p.run) {
      ASSERT_GE(p.length, 2u);
      if (!at_limit) {
        ASSERT_NE(row[end], row[end - 1]) << "run stopped early at " << end;
      }
    } else {
      for (size_t i = p.offset + 1; i < end; ++i) ASSERT_NE(row[i], row[i - 1]) << "literal at " << i;
      if (p.length == 1) {
        ASSERT_EQ(k + 1, r.packets.size()) << "single literal not last";
      }
      if (!at_limit) {
        ASSERT_EQ(row[end], row[end - 1]) << "literal stopped early at " << end;
      }
    }
  }
}

void ExpectRoundTrip(const Bytes& row) {
  const Bytes packed = Compress(row);
  ASSERT_LE(packed.size(), PackBitsBound(static_cast<ULONG>(row.size())));
  const auto decoded = q7::testing::DecodePackBits(packed);
  ASSERT_TRUE(decoded.has_value());
  ASSERT_EQ(decoded->bytes, row);
  ExpectPacketShapes(row, *decoded);
}

TEST(PackBits, RandomRowsRoundTrip) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 3000; ++trial) {
    const size_t n = 1 + rng() % 700;
    // Few distinct values make runs and equal neighbours common.
    const unsigned alphabet = 1 + rng() % (trial % 3 == 0 ? 256 : 4);
    Bytes row(n);
    for (auto& b : row) b = static_cast<uint8_t>(rng() % alphabet);
    SCOPED_TRACE(trial);
    ExpectRoundTrip(row);
  }
}

TEST(PackBits, LabelLikeRowsRoundTrip) {
  // Blank margins, bar-code bars of whole bytes, stroke edges of partial bytes.
  std::mt19937 rng(11);
  for (int trial = 0; trial < 500; ++trial) {
    Bytes row(140 + rng() % 200, 0);
    for (size_t at = rng() % 20; at < row.size(); at += 1 + rng() % 30) {
      const size_t len = 1 + rng() % 12;
      for (size_t i = at; i < row.size() && i < at + len; ++i) row[i] = rng() % 4 ? 0xFF : rng() & 0xFF;
    }
    SCOPED_TRACE(trial);
    ExpectRoundTrip(row);
  }
}

TEST(PackBits, WorstCaseMeetsTheBound) {
  for (size_t n : {1u, 2u, 3u, 7u, 256u, 1001u}) {
    Bytes row(n);
    for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>((i + 1) / 2);
    EXPECT_EQ(Compress(row).size(), n * 3 / 2 + (n % 2)) << n;
    ExpectRoundTrip(row);
  }
}

// The packets worked out one at a time, byte by byte: the reference the
// encoder's packet-start masks must agree with.
Bytes ReferencePack(const Bytes& row) {
  Bytes out;
  const size_t n = row.size();
  size_t p = 0;
  while (p + 1 < n) {
    const size_t limit = std::min(n, p + 128);
    size_t q = p + 2;
    if (row[p + 1] == row[p]) {
      while (q < limit && row[q] == row[p]) ++q;
      out.push_back(static_cast<uint8_t>(257 - (q - p)));
      out.push_back(row[p]);
    } else {
      while (q < limit && row[q] != row[q - 1]) ++q;
      out.push_back(static_cast<uint8_t>(q - p - 1));
      out.insert(out.end(), row.begin() + static_cast<long>(p), row.begin() + static_cast<long>(q));
    }
    p = q;
  }
  if (p + 1 == n) {
    out.push_back(0);
    out.push_back(row[p]);
  }
  return out;
}

// Rows made of stretches whose lengths sit at the edges that matter: one,
// two and three bytes (where literals end or turn into runs), the packet
// limit (127 to 130, 255 to 257) and stretches of noise of those lengths,
// so packets cross mask words and the encoder's 512-byte windows everywhere.
Bytes EdgeRow(std::mt19937& rng, size_t n) {
  static const size_t kLengths[] = {1, 1, 1, 2, 2, 3, 4, 7, 8, 9, 63, 64, 65, 127, 128, 129, 130, 255, 256, 257};
  Bytes row;
  uint8_t value = 0;
  while (row.size() < n) {
    const size_t len = kLengths[rng() % std::size(kLengths)];
    if (rng() % 4 == 0) {
      for (size_t i = 0; i < len; ++i) row.push_back(static_cast<uint8_t>(++value * 37));
    } else {
      value = static_cast<uint8_t>(value + 1 + rng() % 3);
      row.insert(row.end(), len, value);
    }
  }
  row.resize(n);
  return row;
}

TEST(PackBits, SameBytesAsPacketByPacket) {
  std::mt19937 rng(13);
  for (int trial = 0; trial < 4000; ++trial) {
    const size_t n = 1 + rng() % (trial % 4 == 0 ? 2100 : 600);
    Bytes row;
    if (trial % 3 == 0) {
      row = EdgeRow(rng, n);
    } else {
      const unsigned alphabet = 1 + rng() % (trial % 3 == 1 ? 3 : 256);
      row.resize(n);
      for (auto& b : row) b = static_cast<uint8_t>(rng() % alphabet);
    }
    SCOPED_TRACE(trial);
    const Bytes expect = ReferencePack(row);
    ASSERT_EQ(Compress(row), expect);
    // The scratch variant on buffers of exactly the row and the bound (a
    // sanitizer build catches any byte read or written past them).
    Bytes out(PackBitsBound(static_cast<ULONG>(n)));
    const ULONG size = q7::transforms::PackBitsScratch(out.data(), row.data(), static_cast<ULONG>(n));
    out.resize(size);
    ASSERT_EQ(out, expect);
  }
}

TEST(PackBits, ScratchVariantRefusesNothingButNull) {
  uint8_t dst[4] = {0xCC, 0xCC, 0xCC, 0xCC};
  const uint8_t src[2] = {1, 1};
  EXPECT_EQ(q7::transforms::PackBitsScratch(dst, src, 0), 0u);
  EXPECT_EQ(q7::transforms::PackBitsScratch(nullptr, src, 2), 0u);
  EXPECT_EQ(q7::transforms::PackBitsScratch(dst, nullptr, 2), 0u);
  EXPECT_EQ(q7::transforms::PackBitsScratch(dst, src, 2), 2u);
  EXPECT_EQ(dst[0], 0xFF);
  EXPECT_EQ(dst[1], 0x01);
}

// The AVX-512 path on a buffer of exactly the row and one of exactly the
// packed size (the sanitizer build catches any byte touched past them).
Bytes PackWide(const Bytes& row, size_t room) {
  Bytes out(room);
  const ULONG n = q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).pack_bits(out.data(), row.data(),
                                                         static_cast<ULONG>(row.size()));
  EXPECT_LE(n, room);
  out.resize(std::min<size_t>(n, room));
  return out;
}

class PackBitsWide : public ::testing::Test {
 protected:
  void SetUp() override {
    if (q7::transforms::ProcessorVectors() == q7::transforms::VectorLevel::kPlain) {
      GTEST_SKIP() << "no AVX-512 on this processor";
    }
  }
  static void ExpectSame(const Bytes& row) {
    const Bytes expect = ReferencePack(row);
    ASSERT_EQ(PackWide(row, expect.size()), expect);
    Bytes plain(PackBitsBound(static_cast<ULONG>(row.size())));
    plain.resize(q7::transforms::detail::PackBitsPlain(plain.data(), row.data(),
                                                       static_cast<ULONG>(row.size()), false));
    ASSERT_EQ(plain, expect);
  }
};

TEST_F(PackBitsWide, RandomRowsOfEveryDensity) {
  std::mt19937 rng(17);
  for (int trial = 0; trial < 6000; ++trial) {
    const size_t n = 1 + rng() % (trial % 5 == 0 ? 3000 : 400);
    Bytes row;
    if (trial % 3 == 0) {
      row = EdgeRow(rng, n);
    } else {
      // From all-distinct noise to rows of a few values with long runs.
      const unsigned alphabet = 1 + rng() % (trial % 3 == 1 ? 3 : 256);
      const unsigned stay = rng() % 100;  // percent of bytes that repeat the one before
      row.resize(n);
      for (size_t i = 0; i < n; ++i) {
        row[i] = i > 0 && rng() % 100 < stay ? row[i - 1] : static_cast<uint8_t>(rng() % alphabet);
      }
    }
    SCOPED_TRACE(trial);
    ExpectSame(row);
  }
}

TEST_F(PackBitsWide, ShortRowsAndUniformRows) {
  for (size_t n = 1; n <= 200; ++n) {
    SCOPED_TRACE(n);
    ExpectSame(Bytes(n, 0x00));
    ExpectSame(Bytes(n, 0xFF));
    ExpectSame(Counting(n));
    Bytes pairs(n);
    for (size_t i = 0; i < n; ++i) pairs[i] = static_cast<uint8_t>(i / 2);
    ExpectSame(pairs);
  }
  for (size_t n : {1023u, 1024u, 1025u, 2047u, 2048u, 2049u, 4099u, 43690u}) {
    SCOPED_TRACE(n);
    ExpectSame(Bytes(n, 0x00));
    ExpectSame(Counting(n));
  }
}

// A run or a literal of 127 to 130 bytes (and 255 to 258) starting at every
// offset of a 64-byte block, in front of a run, a pair, a single byte or
// the row's end, so cuts fall on block and window edges of every kind.
TEST_F(PackBitsWide, LongPacketsAtEveryOffset) {
  const Bytes tails[] = {{}, {0x55}, {0x55, 0x55}, {0x55, 0x55, 0x55}, {0x55, 0x56, 0x57}};
  for (size_t offset = 0; offset < 64 + 3; ++offset) {
    for (size_t len : {127u, 128u, 129u, 130u, 255u, 256u, 257u, 258u}) {
      for (const auto& tail : tails) {
        for (bool run : {true, false}) {
          Bytes row = Counting(offset);
          for (auto& b : row) b = static_cast<uint8_t>(b | 0x80);
          for (size_t i = 0; i < len; ++i) {
            row.push_back(run ? 0x11 : static_cast<uint8_t>(i % 2 ? 0x21 : 0x22 + i % 7));
          }
          // The literal's last byte repeated once or the tail as it is.
          if (!run && !tail.empty() && tail.size() == 2) row.push_back(row.back());
          row.insert(row.end(), tail.begin(), tail.end());
          SCOPED_TRACE(::testing::Message() << offset << " " << len << " " << run << " "
                                            << tail.size());
          ExpectSame(row);
        }
      }
    }
  }
}

// A run of every length up to past four packets, of blank and of solid
// bytes, starting at every offset of a 64-byte block behind a literal and
// followed by a literal, a single byte or the row's end: rows of up to
// two blocks are packed from registers, longer ones by windows, and a
// run's end falls on every block edge and every packet cut.
TEST_F(PackBitsWide, RunsOfEveryLengthAtEveryOffset) {
  const Bytes tails[] = {{}, {0x42}, {0x42, 0x43, 0x43}};
  for (size_t offset = 0; offset < 64; ++offset) {
    for (size_t len = 1; len <= 600; ++len) {
      for (uint8_t value : {uint8_t{0x00}, uint8_t{0xA5}}) {
        const Bytes& tail = tails[(offset + len) % std::size(tails)];
        Bytes row = Counting(offset);
        for (auto& b : row) b = static_cast<uint8_t>(b | 0x80);
        row.insert(row.end(), len, value);
        row.insert(row.end(), tail.begin(), tail.end());
        SCOPED_TRACE(::testing::Message() << offset << " " << len << " " << int{value});
        ExpectSame(row);
      }
    }
  }
}

// Rows of 1 to 200 bytes made like a turned label row: blank stretches,
// solid bars and short stroke edges of every length, so literals meet runs
// on both sides of each block edge.
TEST_F(PackBitsWide, LabelRowsOfEveryShortLength) {
  std::mt19937 rng(31);
  for (size_t n = 1; n <= 200; ++n) {
    for (int trial = 0; trial < 40; ++trial) {
      Bytes row;
      while (row.size() < n) {
        const size_t len = 1 + rng() % (trial % 2 == 0 ? 6 : 70);
        switch (rng() % 4) {
          case 0: row.insert(row.end(), len, 0x00); break;
          case 1: row.insert(row.end(), len, 0xFF); break;
          case 2:
            for (size_t i = 0; i < len; ++i) row.push_back(static_cast<uint8_t>(rng() % 3 ? rng() : 0));
            break;
          default: row.push_back(static_cast<uint8_t>(0x80 >> (rng() % 8))); break;
        }
      }
      row.resize(n);
      SCOPED_TRACE(::testing::Message() << n << " " << trial);
      ExpectSame(row);
    }
  }
}

// Rows of up to two blocks whose packed size is either side of 64 bytes
// (a row that packs into one register is made there, a longer one by the
// blocks' interleaves), each into a buffer of just its packed size: a run
// before a literal of k bytes, and two-byte packets throughout (every kept
// byte a packet start).
TEST_F(PackBitsWide, ShortRowsAroundOneRegister) {
  q7::testing::ForRowsAroundOneRegister(128, [](const Bytes& row, const std::string& what) {
    SCOPED_TRACE(what);
    ExpectSame(row);
  });
}

// Rows across the 1024-byte windows: long runs and literals that straddle
// a window's last bytes, where packet starts are not yet certain.
TEST_F(PackBitsWide, PacketsAcrossWindows) {
  std::mt19937 rng(23);
  for (size_t edge : {1024u, 2048u}) {
    for (size_t before = 1; before <= 140; ++before) {
      for (int kind = 0; kind < 4; ++kind) {
        Bytes row = EdgeRow(rng, edge - before);
        const uint8_t v = static_cast<uint8_t>(rng());
        for (size_t i = 0; i < before + 1 + rng() % 140; ++i) {
          switch (kind) {
            case 0: row.push_back(v); break;
            case 1: row.push_back(static_cast<uint8_t>(v + i)); break;
            case 2: row.push_back(static_cast<uint8_t>(v + i / 2)); break;
            default: row.push_back(static_cast<uint8_t>(rng() % 2)); break;
          }
        }
        SCOPED_TRACE(::testing::Message() << edge << " " << before << " " << kind);
        ExpectSame(row);
      }
    }
  }
}

TEST_F(PackBitsWide, EntriesTakeTheWidePathOrThePlainOne) {
  std::mt19937 rng(29);
  Bytes row(700);
  for (auto& b : row) b = static_cast<uint8_t>(rng() % 3);
  const Bytes expect = ReferencePack(row);
  for (auto level : {q7::transforms::VectorLevel::kAvx512, q7::transforms::VectorLevel::kPlain}) {
    const auto old = q7::transforms::LimitVectors(level);
    EXPECT_EQ(Compress(row), expect);
    Bytes out(PackBitsBound(700));
    out.resize(q7::transforms::PackBitsScratch(out.data(), row.data(), 700));
    EXPECT_EQ(out, expect);
    Bytes kernel(PackBitsBound(700));
    kernel.resize(q7::transforms::PackBitsScratchKernel()(kernel.data(), row.data(), 700));
    EXPECT_EQ(kernel, expect);
    q7::transforms::LimitVectors(old);
  }
}

struct StripCase {
  Bytes row;
  ULONG expect;
};

TEST(StripTrail, CutsOnlyTrailingZeroBytes) {
  const StripCase cases[] = {
      {{0, 0, 0, 0}, 0},
      {{0, 0, 0, 1}, 4},
      {{1, 0, 0, 0}, 1},
      {{0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 10},
      {Bytes(64, 0), 0},
      {Concat({Repeat(0xFF, 17), Repeat(0, 40)}), 17},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RtgStripTrail(c.row.data(), static_cast<ULONG>(c.row.size())), c.expect);
  }
  const uint8_t one = 1;
  EXPECT_EQ(RtgStripTrail(&one, 0), 0u);
  EXPECT_EQ(RtgStripTrail(nullptr, 8), 0u);
}

TEST(StripTrail, LastInkAnywhereInTheWords) {
  // Every row length up to past four vector groups, with its last ink byte
  // at every place (or none), in a buffer of exactly the row's size; the
  // built path and the plain-word one.
  for (ULONG n = 0; n <= 70; ++n) {
    for (ULONG ink = 0; ink <= n; ++ink) {
      Bytes row(n, 0);
      for (ULONG i = 0; i + 1 < ink; i += 3) row[i] = 0x10;
      if (ink > 0) row[ink - 1] = 0x01;
      EXPECT_EQ(RtgStripTrail(row.data(), n), ink) << n;
      EXPECT_EQ(q7::transforms::detail::StripTrailPortable(row.data(), n), ink) << n;
    }
  }
}

}  // namespace
