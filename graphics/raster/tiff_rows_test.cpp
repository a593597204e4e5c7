// Staged TIFF rows: the AVX-512 row kernel against the plain one (same
// command, same packed bytes, same end) on rows shaped to hit its edges: the
// block edges, the packet limit, rows that pack into one register or not.
#include "graphics/raster/raster_paths.h"
#include "graphics/raster/tiff_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/transforms/cpu_features.h"
#include "tests/support/packbits_decoder.h"
#include "tests/support/short_rows.h"

namespace {

namespace tiff = q7::raster::tiff;
using Bytes = std::vector<uint8_t>;

class TiffRows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (q7::transforms::ProcessorVectors() == q7::transforms::VectorLevel::kPlain) {
      GTEST_SKIP() << "no AVX-512 on this processor";
    }
  }

  // Each kernel puts the row at the start of a buffer of just the room a
  // staged row may touch (the sanitizer build catches a byte past it). The
  // row itself is copied to a buffer of its own length for the same reason.
  static Bytes Put(tiff::PutRow put, const Bytes& row) {
    const Bytes held(row);
    Bytes out(tiff::kStagedRowRoom);
    const PBYTE end = put(out.data(), held.data(), static_cast<ULONG>(held.size()), "W4");
    EXPECT_GE(end, out.data());
    EXPECT_LE(end, out.data() + out.size());
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
  }

  // The wide row is the plain one byte for byte; the plain one is the row's
  // command and its PackBits, which decode to the row.
  static void ExpectSame(const Bytes& row) {
    const Bytes plain = Put(&tiff::detail::PutRowPlain, row);
    ASSERT_EQ(Put(q7::raster::RasterPathsAt(q7::transforms::VectorLevel::kAvx512).put_row, row), plain) << "row of " << row.size();
    const std::string text(plain.begin(), plain.end());
    ASSERT_EQ(text.substr(0, 3), "\x1b*b");
    const size_t digits = text.find_first_not_of("0123456789", 3);
    ASSERT_GT(digits, 3u);
    ASSERT_NE(digits, std::string::npos);
    const size_t count = std::stoul(text.substr(3, digits - 3));
    ASSERT_EQ(text.substr(digits, 2), "W4");
    ASSERT_EQ(plain.size(), digits + 2 + count);
    const auto decoded =
        q7::testing::DecodePackBits(std::span<const uint8_t>(plain).subspan(digits + 2));
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->bytes, row);
  }
};

// A row of n bytes of one of several shapes (0: noise, 1: blank, 2: solid,
// 3: counting, 4 to 11: runs of i / k bytes of one value, 12: label strokes).
Bytes Shaped(int shape, size_t n, std::mt19937& rng) {
  Bytes row(n);
  for (size_t i = 0; i < n; ++i) {
    switch (shape) {
      case 0: row[i] = static_cast<uint8_t>(rng()); break;
      case 1: row[i] = 0x00; break;
      case 2: row[i] = 0xFF; break;
      case 3: row[i] = static_cast<uint8_t>(i); break;
      case 12:
        row[i] = rng() % 4 == 0 ? static_cast<uint8_t>(rng()) : (i > 0 && rng() % 2 ? row[i - 1] : 0);
        break;
      default: row[i] = static_cast<uint8_t>(i / static_cast<size_t>(shape - 3)); break;
    }
  }
  return row;
}

TEST_F(TiffRows, EveryLengthOfEveryShape) {
  std::mt19937 rng(5);
  for (size_t n = 1; n <= 384; ++n) {
    for (int shape = 0; shape <= 12; ++shape) {
      SCOPED_TRACE(testing::Message() << "length " << n << " shape " << shape);
      ExpectSame(Shaped(shape, n, rng));
    }
  }
}

// A run (or a literal) of every length 1..140 starting around the block
// edges and the 128-byte packet limit, in a row of literals (or of a run)
// that ends just after it or further on.
TEST_F(TiffRows, RunsAndLiteralsAcrossBlockEdges) {
  std::mt19937 rng(11);
  const size_t offsets[] = {0, 1, 2, 31, 32, 33, 61, 62, 63, 64, 65, 66, 125, 126, 127, 128, 129, 130};
  for (size_t len = 1; len <= 140; ++len) {
    for (size_t at : offsets) {
      for (size_t tail : {0u, 1u, 2u, 3u, 40u}) {
        const size_t n = at + len + tail;
        if (n > 384) continue;
        Bytes literal_row(n), run_row(n, 0x00);
        for (size_t i = 0; i < n; ++i) {
          // Distinct neighbours: a literal all through.
          literal_row[i] = static_cast<uint8_t>(i * 7 + 1);
        }
        for (size_t i = at; i < at + len; ++i) {
          literal_row[i] = 0xA5;
          run_row[i] = static_cast<uint8_t>(i * 3 + 1);
        }
        SCOPED_TRACE(testing::Message() << "length " << len << " at " << at << " tail " << tail);
        ExpectSame(literal_row);
        ExpectSame(run_row);
      }
    }
  }
}

// Rows whose packed size crosses 64 bytes (one register holds the row or
// not): a run before a literal of k bytes, in rows of one and two blocks;
// and packets of two bytes each (every kept byte a packet start) up to and
// past 64 packed bytes.
TEST_F(TiffRows, PackedSizesAroundOneRegister) {
  q7::testing::ForRowsAroundOneRegister(140, [](const Bytes& row, const std::string& what) {
    SCOPED_TRACE(what);
    ExpectSame(row);
  });
}

// Random rows of every density, mostly of one and two blocks, each also with
// its bytes past a random point cleared (the ink ending early) or solid.
TEST_F(TiffRows, RandomRows) {
  std::mt19937 rng(23);
  for (int trial = 0; trial < 20000; ++trial) {
    const size_t n = 1 + rng() % (trial % 8 == 0 ? 400 : 128);
    const unsigned alphabet = 1 + rng() % (trial % 3 == 0 ? 3 : 256);
    const unsigned stay = rng() % 100;  // percent of bytes that repeat the one before
    Bytes row(n);
    for (size_t i = 0; i < n; ++i) {
      row[i] = i > 0 && rng() % 100 < stay ? row[i - 1] : static_cast<uint8_t>(rng() % alphabet);
    }
    if (trial % 4 == 1) {
      const size_t from = rng() % n;
      const uint8_t fill = rng() % 2 ? 0x00 : 0xFF;
      for (size_t i = from; i < n; ++i) row[i] = fill;
    }
    SCOPED_TRACE(trial);
    ExpectSame(row);
  }
}

// The kernel the row loops take follows the vector level.
TEST_F(TiffRows, KernelFollowsTheVectorLevel) {
  EXPECT_EQ(tiff::PutRowKernel(), q7::raster::RasterPathsAt(q7::transforms::VectorLevel::kAvx512).put_row);
  const auto old = q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
  EXPECT_EQ(tiff::PutRowKernel(), &tiff::detail::PutRowPlain);
  q7::transforms::LimitVectors(old);
}

}  // namespace
