// Tracked turn passes held to the plain turn: a page turned pass after pass
// into one area (which starts full of junk and is never cleared between
// passes) must hold the plain turn's rows after every pass, and the tracked
// ink ends and row differences must be what those rows say. Shapes around
// the 8-group tiles and 8-column strips, rows past the bitmap, pass widths
// that change from pass to pass, both turns, with and without inversion.
#include "graphics/core/transforms/turned_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/core/transforms/bit_rotation.h"
#include "graphics/core/transforms/cpu_features.h"

namespace {

#if defined(__x86_64__)

using q7::transforms::TurnedTiles;

bool ProcessorTurnsWide() {
  return q7::transforms::ProcessorVectors() == q7::transforms::VectorLevel::kAvx512 &&
         q7::transforms::HasGfni();
}

// Bytes of `lines` rows of `stride` bytes: blank, label-like (ink in runs
// of rows and columns, so whole tiles and strips are blank or not in turn),
// or noise.
std::vector<uint8_t> Page(std::mt19937& rng, ULONG stride, ULONG lines, int kind) {
  std::vector<uint8_t> bytes(static_cast<size_t>(stride) * lines, 0);
  for (ULONG y = 0; y < lines; ++y) {
    for (ULONG x = 0; x < stride; ++x) {
      uint8_t& b = bytes[static_cast<size_t>(y) * stride + x];
      switch (kind) {
        case 1:  // bars and strokes: some row bands and column bands only
          b = ((y / 24) % 3 == 0 && (x / 5) % 2 == 0) ? static_cast<uint8_t>(rng() | 1) : 0;
          break;
        case 2:
          b = rng() % 100 < 15 ? static_cast<uint8_t>(rng()) : 0;
          break;
        case 3:
          b = 0xFF;
          break;
        default:
          break;
      }
    }
  }
  return bytes;
}

// The end in the row of its last 8-group tile with ink (0: a blank row).
ULONG LastTileEnd(const uint8_t* row, ULONG groups, bool reversed) {
  ULONG best = 0;
  for (ULONG k = 0; 8 * k < groups; ++k) {
    const ULONG bytes = std::min<ULONG>(8, groups - 8 * k);
    const ULONG at = reversed ? groups - 8 * k - bytes : 8 * k;
    if (std::any_of(row + at, row + at + bytes, [](uint8_t b) { return b != 0; })) {
      best = std::max(best, at + bytes);
    }
  }
  return best;
}

TEST(TurnTrackedColumns, EveryPassHoldsThePlainTurn) {
  if (!ProcessorTurnsWide()) GTEST_SKIP() << "no AVX-512 with GFNI here";
  std::mt19937 rng(41);
  const ULONG kLines[] = {1, 7, 8, 9, 63, 64, 65, 127, 130, 203, 513};
  const ULONG kStrides[] = {1, 3, 9, 17, 40, 150};
  // Pass widths taken in turn: a pass differs in width from the one before.
  const std::vector<std::vector<ULONG>> kWidths = {{1}, {64}, {8, 5, 13}, {3, 64, 17, 64}, {33, 1, 40}};
  unsigned shape = 0;
  for (ULONG lines : kLines) {
    for (ULONG stride : kStrides) {
      const int kind = static_cast<int>(shape++ % 4);
      const std::vector<uint8_t> page = Page(rng, stride, lines, kind);
      const ULONG needed = (lines + 7) / 8;
      for (ULONG groups : {needed > 1 ? needed - 1 : 1, needed, needed + 1, needed + 8}) {
        if (groups > TurnedTiles::kMaxGroups) continue;
        for (const auto& widths : kWidths) {
          for (bool reversed : {false, true}) {
            for (bool invert : {false, true}) {
              // Exactly the largest pass, filled with junk as a used area is.
              const ULONG widest = std::min<ULONG>(*std::max_element(widths.begin(), widths.end()), stride);
              std::vector<uint8_t> area(static_cast<size_t>(8) * widest * groups, 0xA5);
              TurnedTiles tiles;
              ULONG pass = 0;
              for (ULONG done = 0; done < stride; ++pass) {
                const ULONG n = std::min<ULONG>(widths[pass % widths.size()], stride - done);
                const ULONG first = reversed ? done : stride - done - n;
                std::vector<uint8_t> plain(static_cast<size_t>(8) * n * groups);
                if (reversed) {
                  q7::transforms::detail::Rotate1BitColumns270Portable(page.data(), lines, first, n, stride,
                                                                      groups, plain.data(), invert);
                  q7::transforms::TurnTrackedColumns270(page.data(), lines, first, n, stride, groups,
                                                        area.data(), invert, tiles);
                } else {
                  q7::transforms::detail::Rotate1BitColumns90Portable(page.data(), lines, first, n, stride,
                                                                     groups, plain.data(), invert);
                  q7::transforms::TurnTrackedColumns90(page.data(), lines, first, n, stride, groups,
                                                       area.data(), invert, tiles);
                }
                const auto where = [&] {
                  return ::testing::Message() << "lines " << lines << " stride " << stride << " groups "
                                              << groups << " kind " << kind << " pass " << pass << " width "
                                              << n << " reversed " << reversed << " invert " << invert;
                };
                ASSERT_TRUE(std::equal(plain.begin(), plain.end(), area.begin())) << where();
                for (ULONG t = 0; t < 8 * n; ++t) {
                  const uint8_t* row = plain.data() + static_cast<size_t>(t) * groups;
                  ASSERT_EQ(tiles.ends[t], LastTileEnd(row, groups, reversed)) << where() << " row " << t;
                  if (t % 8 != 0) {
                    const bool differs = !std::equal(row, row + groups, row - groups);
                    ASSERT_EQ(((tiles.differs[t / 8] >> (t % 8)) & 1) != 0, differs) << where() << " row " << t;
                  }
                }
                done += n;
              }
            }
          }
        }
      }
    }
  }
}

TEST(TurnTrackedColumns, PassesTooWideOrRowsTooLongAreRefused) {
  // The caller checks TracksTurns and the pass width first; past either
  // limit nothing is written.
  if (!ProcessorTurnsWide()) GTEST_SKIP() << "no AVX-512 with GFNI here";
  const ULONG stride = 80, lines = 16;
  std::vector<uint8_t> page(stride * lines, 0x5A);
  std::vector<uint8_t> area(8 * 65 * 2, 0xA5);
  TurnedTiles tiles;
  q7::transforms::TurnTrackedColumns90(page.data(), lines, 0, 65, stride, 2, area.data(), false, tiles);
  EXPECT_TRUE(std::all_of(area.begin(), area.end(), [](uint8_t b) { return b == 0xA5; }));
  EXPECT_TRUE(tiles.fresh);
  EXPECT_FALSE(q7::transforms::TracksTurns(TurnedTiles::kMaxGroups + 1));
  EXPECT_FALSE(q7::transforms::TracksTurns(0));
  const auto was = q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
  EXPECT_FALSE(q7::transforms::TracksTurns(100));
  q7::transforms::LimitVectors(was);
  EXPECT_TRUE(q7::transforms::TracksTurns(100));
}

#endif

}  // namespace
