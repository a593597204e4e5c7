// Colours as the engine asks for them: the dither of a colour, the
// realisation of a dither-colour brush, the grey a brush gives the drawing
// code, and the pattern origin moved into the current band.
#include <gtest/gtest.h>

#include <vector>

#include "engine/brush_control.h"
#include "graphics/core/ddi_entry.h"
#include "graphics/core/halftone.h"
#include "graphics/core/testing/driver_test_support.h"
#include "model/model_tables.h"

namespace {

using gfxtest::TestBlock;
using host::engine::EngineBrush;

constexpr ULONG kBlue = 0xFF0000;  // RGB(0, 0, 255) as 0x00BBGGRR

// A one-bit device with the 8 x 8 ordered dither. No dither table is set here, so DrvDitherColor
// computes its tiles from the pattern copied in SetUp, unless a test supplies a table.
class ColourDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    block_->PublicDevice.PixelFormat = kPixel1Bit;
    block_->PrivateDevice.GraphicsDitherKind = kDitherOrdered8;
    std::copy(g_Dither_So, g_Dither_So + 64, block_->PrivateDevice.GraphicsDitherPattern);
  }
  // The engine's device handle is the block's address, which the driver casts back.
  DHPDEV Handle() { return reinterpret_cast<DHPDEV>(block_.get()); }
  TestBlock block_;
};

// The expected tile comes from CfgMakePhysPat with the same pattern and the grey level 128, so
// this checks how the tile is laid out in the engine's rows and not the dither itself. The
// seventeenth value is a guard against writing too far.
TEST_F(ColourDevice, DitherColorWritesTheTileRowsWithTwoZeroBytes) {
  ULONG out[17];
  std::fill(std::begin(out), std::end(out), 0xDEADBEEF);
  ASSERT_EQ(DrvDitherColor(Handle(), 0, 0x808080, out), DCR_DRIVER);
  BYTE tile[kTileBytes];
  CfgMakePhysPat(tile, 128, g_Dither_So, kDitherOrdered8);
  for (int row = 0; row < 16; ++row) {
    const BYTE* scan = reinterpret_cast<const BYTE*>(&out[row]);
    EXPECT_EQ(scan[0], tile[2 * row]);
    EXPECT_EQ(scan[1], tile[2 * row + 1]);
    EXPECT_EQ(scan[2], 0);
    EXPECT_EQ(scan[3], 0);
  }
  EXPECT_EQ(out[16], 0xDEADBEEFu) << "nothing past the 16 rows";
}

TEST_F(ColourDevice, DitherColorReadsTheTableOnceItExists) {
  // A table whose tile of level 31 is marked, to see that it is read.
  std::vector<BYTE> table(0x10000, 0);
  // Tiles lie one after another, 32 bytes for each grey level, so level 31, the grey of pure blue,
  // starts at byte 992. The rest of the table is zero, and a computed tile would not show the
  // mark.
  table[32 * 31] = 0x5A;
  block_->PrivateDevice.SystemBuffers[SystemBufferDitherTable] = table.data();
  ULONG out[16] = {};
  ASSERT_EQ(DrvDitherColor(Handle(), 0, kBlue, out), DCR_DRIVER);
  EXPECT_EQ(reinterpret_cast<const BYTE*>(&out[0])[0], 0x5A);
}

TEST_F(ColourDevice, DitherColorOnEightBitPagesIsTheGreyIndex) {
  block_->PublicDevice.PixelFormat = kPixel8Bit;
  ULONG out[16];
  std::fill(std::begin(out), std::end(out), 7u);
  ASSERT_EQ(DrvDitherColor(Handle(), 0, kBlue, out), DCR_DRIVER);
  EXPECT_EQ(out[0], 31u);
  EXPECT_EQ(out[1], 7u) << "only the first value is written";
}

// Kinds 0 and 5 lie just outside the accepted range. The kind is made valid again before the pixel
// format is changed, so that each refusal has one cause. Only the null device also sets an error
// code.
TEST_F(ColourDevice, DitherColorAnswersSolidWhenItCannotDither) {
  ULONG out[16] = {};
  block_->PrivateDevice.GraphicsDitherKind = 0;
  EXPECT_EQ(DrvDitherColor(Handle(), 0, kBlue, out), DCR_SOLID);
  block_->PrivateDevice.GraphicsDitherKind = 5;
  EXPECT_EQ(DrvDitherColor(Handle(), 0, kBlue, out), DCR_SOLID);
  block_->PrivateDevice.GraphicsDitherKind = kDitherOrdered8;
  block_->PublicDevice.PixelFormat = 2;
  EXPECT_EQ(DrvDitherColor(Handle(), 0, kBlue, out), DCR_SOLID);
  SetLastError(0);
  EXPECT_EQ(DrvDitherColor(nullptr, 0, kBlue, out), DCR_SOLID);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// Asking the engine for the realisation is what makes it call DrvRealizeBrush. The stored colour
// keeps the RB_DITHERCOLOR bit, while the grey is taken from the low 24 bits alone.
TEST_F(ColourDevice, RealizesOnlyDitherColourRequests) {
  EngineBrush brush(0xFFFFFFFF, RB_DITHERCOLOR | kBlue, block_.surface(), DrvRealizeBrush);
  ASSERT_NE(BRUSHOBJ_pvGetRbrush(brush.Object()), nullptr);
  const auto* rb = static_cast<const RealizedBrush*>(brush.Object()->pvRbrush);
  EXPECT_EQ(rb->Color, RB_DITHERCOLOR | kBlue);
  EXPECT_EQ(rb->Gray, 31);
  EXPECT_EQ(rb->Valid, 1u);

  // 0xFFFFFFFF has the RB_DITHERCOLOR bit set as well, so the driver must refuse it by its value;
  // the other two fail because the bit is missing.
  struct Refused {
    const char* what;
    ULONG hatch;
  } refused[] = {{"no solid colour", 0xFFFFFFFF}, {"a hatch index", 3}, {"a plain colour", kBlue}};
  for (const auto& r : refused) {
    EngineBrush other(0xFFFFFFFF, r.hatch, block_.surface(), DrvRealizeBrush);
    SetLastError(0);
    EXPECT_EQ(BRUSHOBJ_pvGetRbrush(other.Object()), nullptr) << r.what;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << r.what;
  }
}

TEST_F(ColourDevice, RealizeBrushFailures) {
  // No memory from the engine: 122, no realisation.
  host::engine::SetRealizationAllocFails(true);
  EngineBrush brush(0xFFFFFFFF, RB_DITHERCOLOR | kBlue, block_.surface(), DrvRealizeBrush);
  SetLastError(0);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(brush.Object()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The switch belongs to the engine and not to the fixture, so it must be turned off again before
  // other brushes are realised.
  host::engine::SetRealizationAllocFails(false);
  EXPECT_EQ(host::engine::LiveRealizationCount(), 0u);

  // A target that names no device block.
  SURFOBJ stranger{};
  SetLastError(0);
  EXPECT_FALSE(DrvRealizeBrush(brush.Object(), &stranger, nullptr, nullptr, nullptr, RB_DITHERCOLOR | kBlue));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

  // A pixel format without a surface: refused without an error code.
  block_->PublicDevice.PixelFormat = 2;
  SetLastError(0);
  EXPECT_FALSE(DrvRealizeBrush(brush.Object(), block_.surface(), nullptr, nullptr, nullptr, RB_DITHERCOLOR));
  EXPECT_EQ(GetLastError(), 0u);
}

// The pixel format decides how many palette indices are valid: 2 on a one-bit page and 256 on an
// eight-bit one. Index 7 is therefore resolved but not valid at first, and becomes valid once the
// format changes.
TEST_F(ColourDevice, BrushValueForTheDrawingCode) {
  BYTE grey = 0;
  ULONG colour = 0;
  EXPECT_FALSE(CfgGetBrushValue(block_.get(), nullptr, &grey, &colour));

  // Not resolved: the realisation is asked for.
  EngineBrush dithered(0xFFFFFFFF, RB_DITHERCOLOR | 0x00FFFF, block_.surface(), DrvRealizeBrush);
  ASSERT_TRUE(CfgGetBrushValue(block_.get(), dithered.Object(), &grey, &colour));
  EXPECT_EQ(grey, 223);
  EXPECT_EQ(colour, RB_DITHERCOLOR | 0x00FFFF);
  EXPECT_TRUE(CfgGetBrushValue(block_.get(), dithered.Object(), nullptr, nullptr)) << "outs are optional";

  // Resolved to a palette index the page has: the engine is asked too.
  EngineBrush indexed(1, RB_DITHERCOLOR | 0xFFFFFF, block_.surface(), DrvRealizeBrush);
  ASSERT_TRUE(CfgGetBrushValue(block_.get(), indexed.Object(), &grey, nullptr));
  EXPECT_EQ(grey, 255);

  // Resolved beyond the palette, without a realisation: unknown grey.
  EngineBrush outside(7, RB_DITHERCOLOR | 0xFFFFFF, block_.surface(), DrvRealizeBrush);
  // For a resolved index outside the palette the engine is not asked, so no realisation appears
  // although the hatch value could have been realised.
  EXPECT_FALSE(CfgGetBrushValue(block_.get(), outside.Object(), &grey, nullptr));
  EXPECT_TRUE(CfgQueryResolvedBrush(block_.get(), outside.Object()));
  EXPECT_FALSE(CfgQueryValidBrush(block_.get(), outside.Object()));
  block_->PublicDevice.PixelFormat = kPixel8Bit;
  EXPECT_TRUE(CfgQueryValidBrush(block_.get(), outside.Object()));

  // A realisation the driver refused gives no grey.
  EngineBrush hatched(0xFFFFFFFF, 2, block_.surface(), DrvRealizeBrush);
  EXPECT_FALSE(CfgGetBrushValue(block_.get(), hatched.Object(), &grey, nullptr));
}

// The band starts at row 1000, so a pattern origin at row 30 moves to -970. If either coordinate
// is negative on input, the point is copied unchanged, including the coordinate that is not
// negative.
TEST_F(ColourDevice, PatternOriginMovesIntoTheBand) {
  block_->PrivateDevice.BandOriginX = 0;
  block_->PrivateDevice.BandOriginY = 1000;
  const struct {
    POINTL in, out;
  } cases[] = {{{40, 30}, {40, -970}}, {{-1, 5}, {-1, 5}}, {{5, -1}, {5, -1}}, {{0, 1000}, {0, 0}}};
  for (const auto& c : cases) {
    POINTL out{};
    CfgShiftPatternOrigin(block_.get(), &out, &c.in);
    EXPECT_EQ(out.x, c.out.x);
    EXPECT_EQ(out.y, c.out.y);
  }
}

}  // namespace
