// Quarter turns of 1-bit columns and grey column gathers, checked pixel by
// pixel against where each source pixel must land, over random bitmaps whose
// height is and is not a multiple of 8 (rows past the bitmap count as blank
// and must not be read: the bitmaps here are allocated to their exact size).
#include "graphics/transforms/vector_paths.h"
#include "graphics/transforms/bit_rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphics/transforms/cpu_features.h"

namespace {

using q7::transforms::GatherGreyColumn270;
using q7::transforms::GatherGreyColumn90;
using q7::transforms::Rotate1BitColumn270;
using q7::transforms::Rotate1BitColumn90;

struct Bitmap {
  ULONG stride = 0;
  ULONG lines = 0;
  std::vector<uint8_t> bytes;
  bool Pixel(ULONG x, ULONG y) const {
    if (y >= lines) return false;
    return (bytes[static_cast<size_t>(y) * stride + x / 8] & (0x80 >> (x % 8))) != 0;
  }
};

bool Bit(const std::vector<uint8_t>& row, ULONG b) { return (row[b / 8] & (0x80 >> (b % 8))) != 0; }

Bitmap RandomBitmap(std::mt19937& rng, ULONG stride, ULONG lines, unsigned density) {
  Bitmap bm{stride, lines, std::vector<uint8_t>(static_cast<size_t>(stride) * lines)};
  for (auto& b : bm.bytes) {
    // Whole blank bytes are common on labels and take the shortcut.
    b = rng() % 100 < density ? static_cast<uint8_t>(rng()) : 0;
  }
  return bm;
}

std::vector<uint8_t> OutRow(const std::vector<uint8_t>& out, ULONG groups, int j) {
  return {out.begin() + j * groups, out.begin() + (j + 1) * groups};
}

TEST(Rotate1Bit, EveryPixelLandsWhereTheTurnPutsIt) {
  std::mt19937 rng(3);
  for (ULONG lines : {1u, 7u, 8u, 9u, 16u, 37u, 64u}) {
    for (unsigned density : {10u, 60u, 100u}) {
      const ULONG stride = 12;
      const Bitmap bm = RandomBitmap(rng, stride, lines, density);
      const ULONG groups = (lines + 7) / 8;
      for (ULONG column = 0; column < stride; ++column) {
        std::vector<uint8_t> out90(8 * groups, 0xEE), out270(8 * groups, 0xEE);
        Rotate1BitColumn90(bm.bytes.data(), lines, column, stride, groups, out90.data());
        Rotate1BitColumn270(bm.bytes.data(), lines, column, stride, groups, out270.data());
        for (int j = 0; j < 8; ++j) {
          const auto r90 = OutRow(out90, groups, j);
          const auto r270 = OutRow(out270, groups, j);
          for (ULONG b = 0; b < 8 * groups; ++b) {
            ASSERT_EQ(Bit(r90, b), bm.Pixel(8 * column + 7 - j, b))
                << "90 lines " << lines << " column " << column << " row " << j << " bit " << b;
            ASSERT_EQ(Bit(r270, b), bm.Pixel(8 * column + j, 8 * groups - 1 - b))
                << "270 lines " << lines << " column " << column << " row " << j << " bit " << b;
          }
        }
      }
    }
  }
}

TEST(Rotate1Bit, TopLeftPixel) {
  // Only the top-left pixel of group 0 is set.
  Bitmap bm{4, 16, std::vector<uint8_t>(64, 0)};
  bm.bytes[0] = 0x80;
  std::vector<uint8_t> out(16);
  Rotate1BitColumn90(bm.bytes.data(), 16, 0, 4, 2, out.data());
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0}));
  Rotate1BitColumn270(bm.bytes.data(), 16, 0, 4, 2, out.data());
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Rotate1Bit, WalkingColumnsTurnsTheWholeBitmap) {
  // A 16 x 11 bitmap turned counter-clockwise (columns right to left) and
  // clockwise (left to right) is compared with its turned pixel grid.
  std::mt19937 rng(5);
  const ULONG w = 16, h = 11, stride = 4, groups = (h + 7) / 8;
  const Bitmap bm = RandomBitmap(rng, stride, h, 100);
  std::vector<std::vector<uint8_t>> ccw, cw;
  std::vector<uint8_t> out(8 * groups);
  for (ULONG c = w / 8; c-- > 0;) {
    Rotate1BitColumn90(bm.bytes.data(), h, c, stride, groups, out.data());
    for (int j = 0; j < 8; ++j) ccw.push_back(OutRow(out, groups, j));
  }
  for (ULONG c = 0; c < w / 8; ++c) {
    Rotate1BitColumn270(bm.bytes.data(), h, c, stride, groups, out.data());
    for (int j = 0; j < 8; ++j) cw.push_back(OutRow(out, groups, j));
  }
  ASSERT_EQ(ccw.size(), w);
  ASSERT_EQ(cw.size(), w);
  const ULONG pad = 8 * groups - h;  // the clockwise rows start with the rows past the bitmap
  for (ULONG y = 0; y < w; ++y) {
    for (ULONG x = 0; x < h; ++x) {
      // Counter-clockwise: turned (x, y) is source (w - 1 - y, x).
      ASSERT_EQ(Bit(ccw[y], x), bm.Pixel(w - 1 - y, x)) << y << "," << x;
      // Clockwise: turned (x, y) is source (y, h - 1 - x), shifted right by the padding.
      ASSERT_EQ(Bit(cw[y], x + pad), bm.Pixel(y, h - 1 - x)) << y << "," << x;
    }
    for (ULONG x = h; x < 8 * groups; ++x) ASSERT_FALSE(Bit(ccw[y], x));
    for (ULONG x = 0; x < pad; ++x) ASSERT_FALSE(Bit(cw[y], x));
  }
}

using ColumnsFn = void (*)(const BYTE*, ULONG, ULONG, ULONG, ULONG, ULONG, PBYTE, bool);

struct ColumnsPath {
  const char* name;
  ColumnsFn turn90, turn270;
  bool wide = false;  // needs AVX-512 and GFNI
};

#if Q7_AVX512
// The AVX-512 level's turns without marks.
void Rotate1BitColumns90Wide(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                             ULONG groups, PBYTE out, bool invert) {
  q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512)
      .turn90(bits, lines, first, columns, stride, groups, out, invert, nullptr);
}
void Rotate1BitColumns270Wide(const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                              ULONG groups, PBYTE out, bool invert) {
  q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512)
      .turn270(bits, lines, first, columns, stride, groups, out, invert, nullptr);
}
#endif

// True when this processor runs the wide turn.
bool ProcessorTurnsWide() {
  return q7::transforms::ProcessorVectors() == q7::transforms::VectorLevel::kAvx512;
}

class Rotate1BitColumns : public ::testing::TestWithParam<ColumnsPath> {
 protected:
  void SetUp() override {
    if (GetParam().wide && !ProcessorTurnsWide()) GTEST_SKIP() << "no AVX-512 with GFNI here";
  }
};

TEST_P(Rotate1BitColumns, MatchSingleColumns) {
  // Any number of columns, starting anywhere, in blocks of 8 and a rest.
  std::mt19937 rng(8);
  for (ULONG lines : {5u, 16u, 29u}) {
    const ULONG stride = 20, groups = (lines + 7) / 8;
    const Bitmap bm = RandomBitmap(rng, stride, lines, 50);
    for (ULONG first : {0u, 3u, 12u}) {
      for (ULONG columns = 1; first + columns <= stride; ++columns) {
        std::vector<uint8_t> block90(8 * columns * groups, 0xEE), block270(8 * columns * groups, 0xEE);
        GetParam().turn90(bm.bytes.data(), lines, first, columns, stride, groups, block90.data(), false);
        GetParam().turn270(bm.bytes.data(), lines, first, columns, stride, groups, block270.data(), false);
        std::vector<uint8_t> one(8 * groups);
        for (ULONG m = 0; m < columns; ++m) {
          Rotate1BitColumn90(bm.bytes.data(), lines, first + columns - 1 - m, stride, groups, one.data());
          ASSERT_TRUE(std::equal(one.begin(), one.end(), block90.begin() + 8 * m * groups))
              << lines << " " << first << " " << columns << " " << m;
          Rotate1BitColumn270(bm.bytes.data(), lines, first + m, stride, groups, one.data());
          ASSERT_TRUE(std::equal(one.begin(), one.end(), block270.begin() + 8 * m * groups))
              << lines << " " << first << " " << columns << " " << m;
        }
      }
    }
  }
}

TEST_P(Rotate1BitColumns, InvertedReadTurnsTheComplementedBitmap) {
  // Turning while inverting gives the turn of the complemented bitmap; rows
  // past the bitmap stay blank either way.
  std::mt19937 rng(12);
  for (ULONG lines : {3u, 8u, 21u}) {
    const ULONG stride = 24, groups = (lines + 7) / 8 + 1;
    const Bitmap bm = RandomBitmap(rng, stride, lines, 70);
    Bitmap complemented = bm;
    for (auto& b : complemented.bytes) b = static_cast<uint8_t>(~b);
    for (ULONG first : {0u, 5u, 8u}) {
      for (ULONG columns : {1u, 3u, 8u, 11u, 16u}) {
        const size_t size = 8 * columns * groups;
        std::vector<uint8_t> plain(size), inverted(size);
        GetParam().turn90(complemented.bytes.data(), lines, first, columns, stride, groups,
                          plain.data(), false);
        GetParam().turn90(bm.bytes.data(), lines, first, columns, stride, groups, inverted.data(),
                          true);
        ASSERT_EQ(plain, inverted) << "90 " << lines << " " << first << " " << columns;
        GetParam().turn270(complemented.bytes.data(), lines, first, columns, stride, groups,
                           plain.data(), false);
        GetParam().turn270(bm.bytes.data(), lines, first, columns, stride, groups, inverted.data(),
                           true);
        ASSERT_EQ(plain, inverted) << "270 " << lines << " " << first << " " << columns;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothPaths, Rotate1BitColumns,
    ::testing::Values(ColumnsPath{"Built",
                                  [](const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                                     ULONG groups, PBYTE out, bool invert) {
                                    q7::transforms::Rotate1BitColumns90(bits, lines, first, columns, stride,
                                                                        groups, out, invert);
                                  },
                                  [](const BYTE* bits, ULONG lines, ULONG first, ULONG columns, ULONG stride,
                                     ULONG groups, PBYTE out, bool invert) {
                                    q7::transforms::Rotate1BitColumns270(bits, lines, first, columns, stride,
                                                                         groups, out, invert);
                                  }},
                      ColumnsPath{"Portable", &q7::transforms::detail::Rotate1BitColumns90Portable,
                                  &q7::transforms::detail::Rotate1BitColumns270Portable}
#if Q7_AVX512
                      ,
                      ColumnsPath{"Wide", &Rotate1BitColumns90Wide,
                                  &Rotate1BitColumns270Wide, true}
#endif
                      ),
    [](const auto& info) { return std::string(info.param.name); });

#if Q7_AVX512
// The wide turn against the plain one on bitmaps of every shape around its
// 64-row, 8-column tiles: heights and widths off multiples of 8 and 64, one
// row, one column, turned rows clipped short of the bitmap or reaching past
// it, blank, full and label-like bitmaps, both directions, with and without
// inversion. Bitmap and output are allocated to their exact size, so a read
// or write past either shows under the address sanitizer.
TEST(Rotate1BitColumnsWide, SameBytesAsThePlainTurn) {
  if (!ProcessorTurnsWide()) GTEST_SKIP() << "no AVX-512 with GFNI here";
  using q7::transforms::detail::Rotate1BitColumns270Portable;
  using q7::transforms::detail::Rotate1BitColumns90Portable;
  std::mt19937 rng(21);
  const ULONG kLines[] = {1, 2, 7, 8, 9, 63, 64, 65, 71, 128, 130, 203};
  // Past 64 columns a pass is read in several 64-column chunks.
  const ULONG kStrides[] = {1, 3, 8, 9, 17, 40, 150};
  // 101: every byte 0xFF; 102: ink only in bands of 40 rows, so that tiles
  // with and without ink meet in every way.
  const unsigned kDensities[] = {0, 15, 60, 100, 101, 102};
  unsigned shape = 0;
  for (ULONG lines : kLines) {
    for (ULONG stride : kStrides) {
      // Every kind of content meets every stride and most heights.
      const unsigned density = kDensities[shape++ % 7 % 6];
      Bitmap bm = RandomBitmap(rng, stride, lines, density > 100 ? 30 : density);
      if (density == 101) std::fill(bm.bytes.begin(), bm.bytes.end(), 0xFF);
      if (density == 102) {
        for (ULONG y = 0; y < lines; ++y) {
          if ((y / 40) % 2 == 0) std::fill_n(bm.bytes.begin() + y * stride, stride, 0);
        }
      }
      const ULONG needed = (lines + 7) / 8;
      // Clipped short, exact, and past the bitmap by a group and by a tile.
      for (ULONG groups : {needed > 9 ? needed - 9 : 1, needed > 1 ? needed - 1 : 1, needed,
                           needed + 1, needed + 8}) {
        std::vector<std::pair<ULONG, ULONG>> spans;  // first column, columns
        if (stride > 64) {
          for (ULONG first : {0u, 5u, 64u}) {
            // Up to 32 columns a pass reads two groups into a register.
            for (ULONG columns : {1u, 24u, 31u, 32u, 33u, 63u, 64u, 65u, 81u, 128u, 129u}) {
              if (first + columns <= stride) spans.emplace_back(first, columns);
            }
            spans.emplace_back(first, stride - first);
          }
        } else {
          for (ULONG first = 0; first < stride; first += stride > 8 ? 7 : 1) {
            for (ULONG columns = 1; first + columns <= stride; columns += columns < 10 ? 1 : 7) {
              spans.emplace_back(first, columns);
            }
          }
        }
        for (const auto& [first, columns] : spans) {
          {
            const size_t size = static_cast<size_t>(8) * columns * groups;
            for (bool invert : {false, true}) {
              std::vector<uint8_t> plain(size), wide(size, 0xEE);
              Rotate1BitColumns90Portable(bm.bytes.data(), lines, first, columns, stride, groups,
                                          plain.data(), invert);
              Rotate1BitColumns90Wide(bm.bytes.data(), lines, first, columns, stride, groups,
                                      wide.data(), invert);
              ASSERT_EQ(plain, wide) << "90 lines " << lines << " stride " << stride << " groups "
                                     << groups << " first " << first << " columns " << columns
                                     << " invert " << invert << " density " << density;
              std::fill(wide.begin(), wide.end(), 0xEE);
              Rotate1BitColumns270Portable(bm.bytes.data(), lines, first, columns, stride, groups,
                                           plain.data(), invert);
              Rotate1BitColumns270Wide(bm.bytes.data(), lines, first, columns, stride, groups,
                                       wide.data(), invert);
              ASSERT_EQ(plain, wide) << "270 lines " << lines << " stride " << stride
                                     << " groups " << groups << " first " << first << " columns "
                                     << columns << " invert " << invert << " density " << density;
            }
          }
        }
      }
    }
  }
}

// Tall passes of up to 64 columns go through windows of 64 groups (up to
// two; taller passes clear the output first): heights that give one, two
// and three windows, a last window of one tile, groups off
// multiples of 8 (the clockwise rows then begin inside a tile's word), rows
// clipped short of the bitmap or reaching past it, tiles with and without
// ink side by side (a blank tile's rows must still be written: the output
// starts with other bytes in it), and a second pass into the same output
// over rows the first left ink in.
TEST(Rotate1BitColumnsWide, TallPassesSameBytesAsThePlainTurn) {
  if (!ProcessorTurnsWide()) GTEST_SKIP() << "no AVX-512 with GFNI here";
  using q7::transforms::detail::Rotate1BitColumns270Portable;
  using q7::transforms::detail::Rotate1BitColumns90Portable;
  std::mt19937 rng(45);
  const ULONG stride = 70;
  const ULONG kLines[] = {513, 577, 895, 1030, 1087};
  const ULONG kColumns[] = {1, 9, 33, 52, 64};
  for (ULONG lines : kLines) {
    Bitmap bm = RandomBitmap(rng, stride, lines, 25);
    // Bands of blank lines of uneven height, so that whole tiles and single
    // groups go without ink.
    for (ULONG y = 0; y < lines; ++y) {
      if ((y / 24) % 3 == 1 || (y / 100) % 4 == 2) std::fill_n(bm.bytes.begin() + y * stride, stride, 0);
    }
    const ULONG needed = (lines + 7) / 8;
    for (ULONG groups : {needed - 9, needed, needed + 3, needed + 70}) {
      for (ULONG columns : kColumns) {
        const ULONG first = columns == 64 ? 6 : stride - columns;
        const size_t size = static_cast<size_t>(8) * columns * groups;
        for (bool invert : {false, true}) {
          std::vector<uint8_t> plain(size), wide(size, 0xEE);
          const auto where = [&](const char* turn) {
            return std::string(turn) + " lines " + std::to_string(lines) + " groups " + std::to_string(groups) +
                   " columns " + std::to_string(columns) + (invert ? " inverted" : "");
          };
          Rotate1BitColumns90Portable(bm.bytes.data(), lines, first, columns, stride, groups, plain.data(), invert);
          Rotate1BitColumns90Wide(bm.bytes.data(), lines, first, columns, stride, groups, wide.data(), invert);
          ASSERT_EQ(plain, wide) << where("90");
          // The next pass over the same output, from other columns.
          Rotate1BitColumns90Portable(bm.bytes.data(), lines, 0, columns, stride, groups, plain.data(), invert);
          Rotate1BitColumns90Wide(bm.bytes.data(), lines, 0, columns, stride, groups, wide.data(), invert);
          ASSERT_EQ(plain, wide) << where("90 again");
          std::fill(wide.begin(), wide.end(), 0xEE);
          Rotate1BitColumns270Portable(bm.bytes.data(), lines, first, columns, stride, groups, plain.data(), invert);
          Rotate1BitColumns270Wide(bm.bytes.data(), lines, first, columns, stride, groups, wide.data(), invert);
          ASSERT_EQ(plain, wide) << where("270");
          Rotate1BitColumns270Portable(bm.bytes.data(), lines, 0, columns, stride, groups, plain.data(), invert);
          Rotate1BitColumns270Wide(bm.bytes.data(), lines, 0, columns, stride, groups, wide.data(), invert);
          ASSERT_EQ(plain, wide) << where("270 again");
        }
      }
    }
  }
}

TEST(Rotate1BitColumnsWide, ChosenByTheVectorLevel) {
  // The public entry points take the wide turn unless the level is capped;
  // either way the bytes are the plain turn's.
  std::mt19937 rng(34);
  const ULONG lines = 77, stride = 19, groups = 10, columns = 17;
  const Bitmap bm = RandomBitmap(rng, stride, lines, 40);
  std::vector<uint8_t> plain(8 * columns * groups), built(8 * columns * groups);
  q7::transforms::detail::Rotate1BitColumns90Portable(bm.bytes.data(), lines, 1, columns, stride,
                                                      groups, plain.data(), true);
  for (auto cap : {q7::transforms::VectorLevel::kPlain, q7::transforms::VectorLevel::kAvx512}) {
    const auto before = q7::transforms::LimitVectors(cap);
    q7::transforms::Rotate1BitColumns90(bm.bytes.data(), lines, 1, columns, stride, groups,
                                        built.data(), true);
    q7::transforms::LimitVectors(before);
    EXPECT_EQ(plain, built) << static_cast<int>(cap);
  }
}
#endif

#if Q7_AVX512
// A bitmap whose pixel columns often copy the one left of them (strokes and
// bars run across a label's columns), so repeats meet byte-column and word
// edges in every way; a quarter of the others are blank.
Bitmap ColumnRunsBitmap(std::mt19937& rng, ULONG stride, ULONG lines, unsigned copy_percent) {
  Bitmap bm{stride, lines, std::vector<uint8_t>(static_cast<size_t>(stride) * lines)};
  for (ULONG x = 0; x < 8 * stride; ++x) {
    const bool copy = x > 0 && rng() % 100 < copy_percent;
    const bool blank = !copy && rng() % 4 == 0;
    for (ULONG y = 0; y < lines; ++y) {
      const bool on = copy ? bm.Pixel(x - 1, y) : !blank && rng() % 3 == 0;
      if (on) bm.bytes[static_cast<size_t>(y) * stride + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return bm;
}

// The marks of the wide turn held to the rows it writes: a marked repeat is
// the row before byte for byte, an unmarked unchecked row differs from it, a
// blank mark is a row without ink; a pass's first row is never a repeat, and
// no bit is set past the pass's rows. Passes of 1 to 64 columns (both the
// narrow and the full register paths), lines off multiples of 8, rows past
// the bitmap, both turns, with and without inversion.
TEST(Rotate1BitColumnsWide, MarksTellRepeatsAndBlankRows) {
  if (!ProcessorTurnsWide()) GTEST_SKIP() << "no AVX-512 with GFNI here";
  using q7::transforms::TurnedMarks;
  std::mt19937 rng(33);
  const ULONG kLines[] = {1, 5, 8, 63, 130, 203};
  const ULONG kColumns[] = {1, 2, 7, 8, 13, 31, 32, 33, 52, 63, 64};
  for (ULONG lines : kLines) {
    for (unsigned copy : {0u, 60u, 95u, 100u}) {
      const ULONG stride = 70;
      Bitmap bm = ColumnRunsBitmap(rng, stride, lines, copy);
      const ULONG needed = (lines + 7) / 8;
      for (ULONG groups : {needed, needed + 1}) {
        for (ULONG columns : kColumns) {
          const ULONG first = columns % 3 == 0 ? 0 : stride - columns - columns % 5;
          for (bool invert : {false, true}) {
            for (bool ccw : {true, false}) {
              std::vector<uint8_t> out(static_cast<size_t>(8) * columns * groups);
              TurnedMarks marks;
              std::fill_n(&marks.repeat[0], 24, 0xA5A5A5A5A5A5A5A5ULL);
              const bool filled =
                  ccw ? q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).turn90(
                            bm.bytes.data(), lines, first, columns, stride, groups, out.data(), invert, &marks)
                      : q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).turn270(
                            bm.bytes.data(), lines, first, columns, stride, groups, out.data(), invert, &marks);
              ASSERT_TRUE(filled);
              // The bytes are those of the turn without marks.
              std::vector<uint8_t> plain(out.size());
              if (ccw) {
                q7::transforms::detail::Rotate1BitColumns90Portable(bm.bytes.data(), lines, first, columns, stride,
                                                                    groups, plain.data(), invert);
              } else {
                q7::transforms::detail::Rotate1BitColumns270Portable(bm.bytes.data(), lines, first, columns, stride,
                                                                     groups, plain.data(), invert);
              }
              ASSERT_EQ(out, plain);
              const ULONG rows = 8 * columns;
              for (ULONG t = 0; t < 512; ++t) {
                const uint64_t bit = 1ULL << (t % 64);
                const bool repeat = (marks.repeat[t / 64] & bit) != 0;
                const bool blank = (marks.blank[t / 64] & bit) != 0;
                const bool check = (marks.check[t / 64] & bit) != 0;
                const auto where = [&] {
                  return std::to_string(lines) + " lines " + std::to_string(columns) + " columns from " +
                         std::to_string(first) + (ccw ? " 90" : " 270") + (invert ? " inverted" : "") +
                         " copy " + std::to_string(copy) + " row " + std::to_string(t);
                };
                if (t >= rows) {
                  ASSERT_FALSE(repeat || blank || check) << where();
                  continue;
                }
                const auto row = OutRow(out, groups, static_cast<int>(t));
                ASSERT_EQ(blank, std::all_of(row.begin(), row.end(), [](uint8_t b) { return b == 0; })) << where();
                if (t == 0) {
                  ASSERT_FALSE(repeat || check) << where();
                  continue;
                }
                const bool same = row == OutRow(out, groups, static_cast<int>(t - 1));
                ASSERT_FALSE(repeat && check) << where();
                if (!check) {
                  ASSERT_EQ(repeat, same) << where();
                }
              }
            }
          }
        }
      }
    }
  }
  // Passes wider than the marks hold, and the plain turn, leave them alone.
  const Bitmap bm = ColumnRunsBitmap(rng, 80, 16, 50);
  std::vector<uint8_t> out(8 * 80 * 2);
  TurnedMarks marks;
  EXPECT_FALSE(q7::transforms::TransformPathsAt(q7::transforms::VectorLevel::kAvx512).turn90(bm.bytes.data(), 16, 0, 65, 80, 2, out.data(),
                                                                     false, &marks));
  const auto was = q7::transforms::LimitVectors(q7::transforms::VectorLevel::kPlain);
  EXPECT_FALSE(q7::transforms::Rotate1BitColumns270(bm.bytes.data(), 16, 0, 8, 80, 2, out.data(), false, &marks));
  q7::transforms::LimitVectors(was);
}
#endif

TEST(GatherGrey, ColumnsTopDownAndBottomUp) {
  const ULONG stride = 5, lines = 6;
  std::vector<uint8_t> bits(stride * lines);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> down(lines), up(lines);
  for (ULONG x = 0; x < stride; ++x) {
    GatherGreyColumn90(bits.data(), lines, x, stride, lines, down.data());
    GatherGreyColumn270(bits.data(), lines, x, stride, lines, up.data());
    for (ULONG k = 0; k < lines; ++k) {
      EXPECT_EQ(down[k], bits[k * stride + x]);
      EXPECT_EQ(up[k], bits[(lines - 1 - k) * stride + x]);
    }
  }
  // Rows past the bitmap are white and are not read.
  std::vector<uint8_t> longer(lines + 2);
  GatherGreyColumn90(bits.data(), lines, 1, stride, lines + 2, longer.data());
  EXPECT_EQ(longer[lines], 255);
  EXPECT_EQ(longer[lines + 1], 255);
  GatherGreyColumn270(bits.data(), lines, 1, stride, lines + 2, longer.data());
  EXPECT_EQ(longer[0], 255);
  EXPECT_EQ(longer[2], bits[(lines - 1) * stride + 1]);
}

}  // namespace
