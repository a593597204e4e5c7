// Pass-through data for the printer: the PASSTHROUGH escape with its ESC
// rule and the buffer's limit, text taken in bar-code mode and as position
// commands in code page 932, and banded pages that take each text once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/core/bar_code_hooks.h"
#include "graphics/core/testing/hook_bench.h"
#include "graphics/core/user_device_hooks.h"

namespace {

using gfxtest::HookBench;

std::vector<BYTE> Block(const std::string& data, int count = -1) {
  const int n = count < 0 ? int(data.size()) : count;
  // Sized once and filled in place: growing a two-byte vector by insert
  // makes g++ 12 at -O2 warn about a copy it never makes.
  std::vector<BYTE> b(2 + data.size());
  b[0] = BYTE(n & 0xFF);
  b[1] = BYTE(n >> 8);
  std::copy(data.begin(), data.end(), b.begin() + 2);
  return b;
}

ULONG PassThrough(HookBench& bench, std::vector<BYTE> input) {
  return UdgEscapePassThrough(bench.block(), PASSTHROUGH, ULONG(input.size()), input.data(), 0, nullptr);
}

std::string Added(HookBench& bench) {
  return std::string(reinterpret_cast<const char*>(bench.passThrough()), size_t(bench.priv().PassThroughCount));
}

BOOL TextOf(HookBench& bench, const std::u16string& text, LONG x = 0, LONG y = 0) {
  return VQSendBarCodeCommand(bench.block(), text.data(), LONG(text.size()), x, y);
}

TEST(PassThroughEscape, CutCommandSetsTheOneShotCutAndGoesWithAnEscInFront) {
  HookBench bench;
  EXPECT_EQ(PassThrough(bench, Block("CT1")), 1u);
  EXPECT_EQ(bench.priv().OneShotCut, 1);
  EXPECT_EQ(Added(bench), "\x1b" "CT1");
  EXPECT_EQ(bench.priv().PassThroughPending, 1);
}

TEST(PassThroughEscape, DataBeginningWithEscOrFsGoesUnchanged) {
  HookBench bench;
  EXPECT_EQ(PassThrough(bench, Block("\x1c" "AB")), 1u);
  EXPECT_EQ(PassThrough(bench, Block("\x1b" "Q2")), 1u);
  EXPECT_EQ(Added(bench), "\x1c" "AB" "\x1b" "Q2");
  EXPECT_EQ(bench.priv().OneShotCut, 0);
}

struct LimitCase {
  const char* name;
  std::string data;
  ULONG answer;
  LONG countAfter;
};

class PassThroughLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(PassThroughLimit, SixBelowTheLimit) {
  const LimitCase& c = GetParam();
  HookBench bench;
  bench.priv().PassThroughCount = 65530;
  EXPECT_EQ(PassThrough(bench, Block(c.data)), c.answer);
  EXPECT_EQ(bench.priv().PassThroughCount, c.countAfter);
}

INSTANTIATE_TEST_SUITE_P(
    PassThroughEscape, PassThroughLimit,
    ::testing::Values(LimitCase{"SixWithEscDropped", "\x1b" "12345", 0, 65530},
                      LimitCase{"FiveWithEscAdded", "\x1b" "1234", 1, 65535},
                      LimitCase{"FiveWithoutEscDropped", "12345", 0, 65530},
                      LimitCase{"FourWithoutEscAdded", "1234", 1, 65535}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PassThroughEscape, BlocksWithoutDataOrShorterThanTheirCount) {
  HookBench bench;
  EXPECT_EQ(UdgEscapePassThrough(bench.block(), PASSTHROUGH, 0, nullptr, 0, nullptr), 1u);
  BYTE one = 5;
  EXPECT_EQ(UdgEscapePassThrough(bench.block(), PASSTHROUGH, 1, &one, 0, nullptr), 1u);
  EXPECT_EQ(bench.priv().PassThroughCount, 0);
  EXPECT_EQ(bench.priv().PassThroughPending, 0);
  // A count of 10 with 3 bytes given takes the 3.
  EXPECT_EQ(PassThrough(bench, Block("\x1b" "AB", 10)), 1u);
  EXPECT_EQ(Added(bench), "\x1b" "AB");
  EXPECT_EQ(UdgEscapePassThrough(bench.block(), QUERYESCSUPPORT, 0, nullptr, 0, nullptr), 1u);
  EXPECT_EQ(UdgEscapePassThrough(bench.block(), GETTECHNOLOGY, 0, nullptr, 0, nullptr), 0u);
}

TEST(PassThroughEscape, ACountOfZeroSendsALoneEsc) {
  HookBench bench;
  EXPECT_EQ(PassThrough(bench, Block("")), 1u);
  // A count of zero in front of bytes carries none of them.
  EXPECT_EQ(PassThrough(bench, Block("CT", 0)), 1u);
  EXPECT_EQ(Added(bench), "\x1b" "\x1b");
  EXPECT_EQ(bench.priv().PassThroughPending, 1);
  EXPECT_EQ(bench.priv().OneShotCut, 0);
}

TEST(BarCodeText, PositionTextSendsTheTwoPositionCommandsOnly) {
  HookBench bench;
  EXPECT_TRUE(TextOf(bench, u"\x02" "ignored", 100, 200));
  EXPECT_EQ(Added(bench), "\x1bH100\x1bV200");
  EXPECT_TRUE(VQCheckBarcodeCommand(bench.block(), TRUE));
  EXPECT_TRUE(VQCheckBarcodeCommand(bench.block(), FALSE));
  EXPECT_FALSE(VQCheckBarcodeCommand(bench.block(), FALSE));
  EXPECT_EQ(bench.tail().BarcodeMode, 0);
}

TEST(BarCodeText, EscStartsTheModeEveryTextFollowsUntilEtx) {
  HookBench bench;
  EXPECT_TRUE(TextOf(bench, u"\x1b" "B3,1"));
  EXPECT_EQ(bench.tail().BarcodeMode, 1);
  EXPECT_TRUE(TextOf(bench, u"ABC"));
  EXPECT_TRUE(TextOf(bench, u"\x03"));
  EXPECT_EQ(bench.tail().BarcodeMode, 0);
  EXPECT_EQ(Added(bench), "\x1b" "B3,1" "ABC");
  EXPECT_FALSE(TextOf(bench, u"DEF"));
  EXPECT_EQ(Added(bench), "\x1b" "B3,1" "ABC");
}

TEST(BarCodeText, TextsOutsideTheModeAreDrawn) {
  for (std::u16string text : {std::u16string(u"plain"), std::u16string(u"\x03" "end")}) {
    HookBench bench;
    EXPECT_FALSE(TextOf(bench, text));
    EXPECT_EQ(bench.priv().PassThroughCount, 0);
    EXPECT_EQ(bench.tail().BarcodeSent, 0);
  }
}

TEST(BarCodeText, KanjiTakeTwoBytesAndHalfWidthKatakanaOne) {
  HookBench bench;
  EXPECT_TRUE(TextOf(bench, u"\x1b" "漢字ｱｲ"));
  EXPECT_EQ(Added(bench), "\x1b" "\x8a\xbf\x8e\x9a\xb1\xb2");
}

TEST(BarCodeText, TakenWhenTheConvertedFormFitsThoughTheEstimateDoesNot) {
  HookBench bench;
  // Four half-width katakana are estimated at 8 bytes and converted to 4.
  bench.priv().PassThroughCount = 65530;
  bench.tail().BarcodeMode = 1;
  EXPECT_TRUE(TextOf(bench, u"ｱｲｳｴ"));
  EXPECT_EQ(bench.priv().PassThroughCount, 65534);
  // Two kanji more would need 4 bytes with 2 left: not taken, not cut.
  EXPECT_FALSE(TextOf(bench, u"漢字"));
  EXPECT_EQ(bench.priv().PassThroughCount, 65534);
  EXPECT_EQ(bench.passThrough()[65534], 0);
}

TEST(BarCodeText, EscTextThatDoesNotFitIsDrawnAndTheModeStaysOn) {
  HookBench bench;
  bench.priv().PassThroughCount = 65534;
  EXPECT_FALSE(TextOf(bench, u"\x1b" "B1"));
  EXPECT_EQ(bench.tail().BarcodeMode, 1);
  EXPECT_EQ(bench.tail().BarcodeSent, 0);
  EXPECT_EQ(bench.priv().PassThroughCount, 65534);
}

// Three bands of one page, each replaying the same drawing.
void Band(HookBench& bench, LONG band) {
  bench.block()->PrivateDevice.BandingSurface = TRUE;
  bench.block()->PrivateDevice.CurrentBand = band;
}

TEST(BarCodeText, ABandedPageTakesEachTextOnceAndAnswersAlikeInEveryBand) {
  HookBench bench;
  for (int page = 0; page < 2; ++page) {
    for (LONG band = 0; band < 3; ++band) {
      Band(bench, band);
      // An image (dropped on the second page: the first ended with a taken
      // text), a plain text, bar-code mode, a code, an image after it.
      EXPECT_EQ(VQCheckBarcodeCommand(bench.block(), FALSE), page > 0) << "page " << page << " band " << band;
      EXPECT_FALSE(TextOf(bench, u"title")) << "page " << page << " band " << band;
      EXPECT_TRUE(TextOf(bench, u"\x1b" "B1")) << band;
      EXPECT_TRUE(TextOf(bench, u"\x02", 40, 50)) << band;
      EXPECT_TRUE(VQCheckBarcodeCommand(bench.block(), FALSE)) << band;
      EXPECT_TRUE(TextOf(bench, u"\x03")) << band;
      EXPECT_TRUE(TextOf(bench, u"\x1b" "B2")) << band;
    }
    EXPECT_EQ(Added(bench), "\x1b" "B1" "\x1bH40\x1bV50" "\x1b" "B2") << page;
    // The page end sends the buffer and empties it.
    bench.priv().PassThroughCount = 0;
    bench.tail().BarcodeMode = 0;
  }
}

TEST(BarCodeText, PositionOnABandIsThePlaceOnThePage) {
  HookBench bench;
  Band(bench, 0);
  bench.block()->PrivateDevice.BandOriginX = 500;
  bench.block()->PrivateDevice.BandOriginY = 40;
  EXPECT_TRUE(TextOf(bench, u"\x02", 100, 20));
  EXPECT_EQ(Added(bench), "\x1bH600\x1bV60");
}

}  // namespace
