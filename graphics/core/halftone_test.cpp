// Halftone tiles: whole 8192-byte tables of every dither kind against a
// pixel-by-pixel reading of the dither rules, the worked examples of the
// model's patterns, and the grey formula.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "graphics/core/halftone.h"
#include "graphics/core/spool_writer.h"
#include "graphics/core/testing/driver_test_support.h"
#include "model/model_tables.h"

namespace {

using gfxtest::TestBlock;
using Table = std::array<BYTE, kHalftoneTableBytes>;

// Whether tile pixel (x, y) of grey level g is white, read straight from the
// description of each dither kind.
bool WhitePixel(LONG kind, const BYTE* p, int g, int x, int y) {
  switch (kind) {
    case kDitherThreshold: return g >= p[0];
    case kDitherLineArt: return g == 255 || (p[(g & 0xF8) + (y % 8)] & (0x80 >> (x % 8)));
    case kDitherOrdered8: return g >= p[8 * (y % 8) + (x % 8)];
    case kDitherOrdered16: return g >= p[16 * y + x];
    default: return false;
  }
}

Table ExpectedTable(LONG kind, const BYTE* pattern) {
  Table t{};
  for (int g = 0; g < 256; ++g)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (WhitePixel(kind, pattern, g, x, y)) t[32 * g + 2 * y + x / 8] |= BYTE(0x80 >> (x % 8));
  return t;
}

// A block with both halftone buffers, built from one graphics dither.
struct HalftoneBlock {
  TestBlock block;
  std::vector<BYTE> dither = std::vector<BYTE>(0x10000, 0xAA);
  std::vector<BYTE> fill = std::vector<BYTE>(0x10000, 0x55);
  HalftoneBlock(LONG kind, const BYTE* pattern, size_t patternBytes) {
    PrivateDevice& pd = block->PrivateDevice;
    pd.SystemBuffers[SystemBufferDitherTable] = dither.data();
    pd.SystemBuffers[SystemBufferFillTable] = fill.data();
    pd.SystemBufferSizes[SystemBufferDitherTable] = DWORD(dither.size());
    pd.SystemBufferSizes[SystemBufferFillTable] = DWORD(fill.size());
    pd.GraphicsDitherKind = kind;
    std::copy(pattern, pattern + patternBytes, pd.GraphicsDitherPattern);
    InitSystemMemory(block.get());
  }
  Table Read(int index) const {
    Table t;
    const BYTE* src = (index == SystemBufferDitherTable ? dither : fill).data();
    std::copy(src, src + kHalftoneTableBytes, t.begin());
    return t;
  }
};

struct KindCase {
  const char* name;
  LONG kind;
  const BYTE* pattern;
  size_t bytes;
};

std::vector<BYTE> Ordered16Pattern() {
  std::vector<BYTE> p(256);
  for (int i = 0; i < 256; ++i) p[i] = BYTE((i * 167 + 13) % 256);
  return p;
}
const std::vector<BYTE> kOrdered16 = Ordered16Pattern();
const BYTE kThreshold128[1] = {128};

class HalftoneTables : public ::testing::TestWithParam<KindCase> {};

TEST_P(HalftoneTables, BothBuffersHoldEveryLevelsTile) {
  const KindCase& c = GetParam();
  HalftoneBlock hb(c.kind, c.pattern, c.bytes);
  const Table expected = ExpectedTable(c.kind, c.pattern);
  EXPECT_EQ(hb.Read(SystemBufferDitherTable), expected);
  EXPECT_EQ(hb.Read(SystemBufferFillTable), expected);
  // Level 255 is white with every kind; the rest of the 64 KB is untouched.
  if (c.kind >= 1 && c.kind <= 4) {
    for (DWORD i = 32 * 255; i < kHalftoneTableBytes; ++i) EXPECT_EQ(hb.dither[i], 0xFF);
  }
  EXPECT_EQ(hb.dither[kHalftoneTableBytes], 0xAA);
  EXPECT_EQ(hb.fill[kHalftoneTableBytes], 0x55);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HalftoneTables,
    ::testing::Values(KindCase{"Nashi", kDitherThreshold, g_Dither_Nashi, 1},
                      KindCase{"Threshold128", kDitherThreshold, kThreshold128, 1},
                      KindCase{"So", kDitherOrdered8, g_Dither_So, 64},
                      KindCase{"Mitsu", kDitherOrdered8, g_Dither_Mitsu, 64},
                      KindCase{"CoreDefault", kDitherOrdered8, s_DefaultDitherPattern, 64},
                      KindCase{"LineArt", kDitherLineArt, g_Dither_LineArt, 256},
                      KindCase{"Ordered16", kDitherOrdered16, kOrdered16.data(), 256},
                      KindCase{"NoKind", 0, g_Dither_So, 64}, KindCase{"KindFive", 5, g_Dither_So, 64}),
    [](const auto& info) { return std::string(info.param.name); });

int WhiteCount(const BYTE* tile) {
  int n = 0;
  for (DWORD i = 0; i < kTileBytes; ++i) n += __builtin_popcount(tile[i]);
  return n;
}

TEST(HalftoneTiles, WorkedExamplesOfTheModelPatterns) {
  BYTE tile[kTileBytes];
  // Level 1 with the coarse pattern: white only where the threshold is 1
  // (row 1 column 4 and row 5 column 0), each four times in the tile.
  CfgMakePhysPat(tile, 1, g_Dither_So, kDitherOrdered8);
  EXPECT_EQ(WhiteCount(tile), 8);
  for (int y : {1, 9})
    for (int x : {4, 12}) EXPECT_TRUE(tile[2 * y + x / 8] & (0x80 >> (x % 8))) << x << "," << y;
  for (int y : {5, 13})
    for (int x : {0, 8}) EXPECT_TRUE(tile[2 * y + x / 8] & (0x80 >> (x % 8))) << x << "," << y;
  CfgMakePhysPat(tile, 0, g_Dither_So, kDitherOrdered8);
  EXPECT_EQ(WhiteCount(tile), 0) << "no threshold of the matrix is 0";

  // Threshold 255: every colour but pure white prints black.
  CfgMakePhysPat(tile, 254, g_Dither_Nashi, kDitherThreshold);
  EXPECT_EQ(WhiteCount(tile), 0);
  CfgMakePhysPat(tile, 255, g_Dither_Nashi, kDitherThreshold);
  EXPECT_EQ(WhiteCount(tile), 256);

  // Line art: 255 is white although group 31 holds black pixels; 248 to 254
  // share group 31; the lower half repeats the upper and both bytes match.
  CfgMakePhysPat(tile, 255, g_Dither_LineArt, kDitherLineArt);
  EXPECT_EQ(WhiteCount(tile), 256);
  BYTE group31[kTileBytes];
  CfgMakePhysPat(group31, 248, g_Dither_LineArt, kDitherLineArt);
  EXPECT_LT(WhiteCount(group31), 256);
  for (int g = 249; g <= 254; ++g) {
    CfgMakePhysPat(tile, BYTE(g), g_Dither_LineArt, kDitherLineArt);
    EXPECT_EQ(std::vector<BYTE>(tile, tile + kTileBytes), std::vector<BYTE>(group31, group31 + kTileBytes)) << g;
  }
  for (int g = 0; g < 255; g += 17) {
    CfgMakePhysPat(tile, BYTE(g), g_Dither_LineArt, kDitherLineArt);
    for (int row = 0; row < 8; ++row) {
      EXPECT_EQ(tile[2 * row], tile[2 * row + 1]);
      EXPECT_EQ(tile[2 * row], tile[2 * (row + 8)]);
    }
  }

  // Black is black with every model dither; white is white with all of them.
  for (const auto& row : g_DitherList) {
    if (!row.Pattern) break;
    CfgMakePhysPat(tile, 0, row.Pattern, row.Kind);
    EXPECT_EQ(WhiteCount(tile), 0) << "kind " << row.Kind;
    CfgMakePhysPat(tile, 255, row.Pattern, row.Kind);
    EXPECT_EQ(WhiteCount(tile), 256) << "kind " << row.Kind;
  }
}

TEST(HalftoneTiles, PatternSizeByKind) {
  const std::pair<LONG, DWORD> cases[] = {{1, 1}, {2, 256}, {3, 64}, {4, 256}, {0, 0}, {5, 0}, {-1, 0}};
  for (auto [kind, size] : cases) EXPECT_EQ(RtgGetDitherSize(kind), size) << kind;
}

TEST(GreyLevels, FiveNineTwoWeights) {
  const std::pair<ULONG, BYTE> cases[] = {
      {0x000000, 0},   {0xFFFFFF, 255}, {0x0000FF, 79},  {0x00FF00, 143},
      {0xFF0000, 31},  {0x00FFFF, 223}, {0x808080, 128}, {0xFF000000, 0},  // bits 24 to 31 are ignored
      {0x80FFFFFF, 255},
  };
  for (auto [rgb, grey] : cases) EXPECT_EQ(CfgGrayOfColor(rgb), grey) << std::hex << rgb;
}

}  // namespace
