// The settings block as a stored format: every field at its byte offset
// (read back as little-endian bytes, independently of the structure), the
// model defaults as they lie in those bytes, and the rebuilt public DEVMODE.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/model_tables.h"
#include "model/settings_block.h"

namespace {

// Both builds' offsets stand side by side in the tables below and this constant picks the column
// at run time. Only a row whose structure member exists in just one build needs the preprocessor.
constexpr bool kZk = Q7_ZK_OPTION != 0;

// Each byte is widened to uint32_t before its shift, so a top byte of 0x80 or more does not run
// into the sign bit of an int. The offset counts from the start of the whole block and needs no
// alignment.
uint32_t Le32(const SelfDMode& b, size_t offset) {
  const auto* p = reinterpret_cast<const uint8_t*>(&b) + offset;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const SelfDMode& b, size_t offset) {
  const auto* p = reinterpret_cast<const uint8_t*>(&b) + offset;
  return uint16_t(p[0] | p[1] << 8);
}
// Stops at the first zero unit or after the given number of units, whichever comes first, so a
// text that fills its field without a terminator is still read within the field.
std::u16string WideAt(const SelfDMode& b, size_t offset, size_t units) {
  std::u16string s;
  for (size_t i = 0; i < units; ++i) {
    char16_t c = char16_t(Le16(b, offset + 2 * i));
    if (c == 0) break;
    s += c;
  }
  return s;
}

// One 32-bit field: its offsets in the ZK and plain layouts, the structure
// member, and the value the model defaults leave there.
struct Field {
  const char* name;
  // Offsets count from the start of the whole block, not of the private area: 220 is the first
  // byte behind the public part.
  size_t zk, plain;
  // Returns a reference, so the same accessor serves to write the member while the bytes are read
  // back separately.
  std::function<LONG&(SelfDMode&)> member;
  LONG defaultValue;
};
size_t At(const Field& f) { return kZk ? f.zk : f.plain; }

// Record k's field at record offset `off` (ZK) / `offPlain`.
size_t RecordAt(int k, size_t off, size_t offPlain) {
  // The ZK record is one LONG longer. Twelve records starting at 340 end at 340 + 12 * 212 = 2884,
  // or 340 + 12 * 208 = 2836, which is exactly where YStartOffset is expected.
  size_t size = kZk ? 212 : 208;
  return 340 + size * k + (kZk ? off : offPlain);
}

// Builds the table at run time because some defaults come from the model profile. Plain fields are
// written out with both offsets; record fields are generated from one list of rows for several
// records.
std::vector<Field> Fields() {
  using P = PrivDModeArea;
  auto priv = [](LONG P::*m) { return [m](SelfDMode& b) -> LONG& { return b.PrivDModeArea.*m; }; };
  // Index 11 means the common record. It is a member of its own, so it cannot be reached through
  // the PrinterSet array, although its bytes follow record 10 without a gap.
  auto rec = [](int k, LONG PrinterSetData::*m) {
    return [k, m](SelfDMode& b) -> LONG& {
      return k < 11 ? b.PrivDModeArea.PrinterSet[k].*m : b.PrivDModeArea.CommonPrinterSet.*m;
    };
  };
  // The default speed is the profile's SpeedCount itself, so the expected value moves with the
  // model being built.
  LONG speed = g_ModelProfile.SpeedCount;
  LONG density = Q7_MODEL_INDEX == 3 ? 5 : 95;
  // The two offset columns agree up to 332. Behind the records they differ by 48, which is four
  // bytes for each of twelve records. The last row, at 412 in the tail, ends at 2920 + 416 = 3336,
  // the size of the whole ZK block.
  std::vector<Field> f = {
      {"PaperSize", 220, 220, priv(&P::PaperSize), 257},
      {"MediaType", 224, 224, priv(&P::MediaType), 1},
      {"DefaultSource", 228, 228, priv(&P::DefaultSource), 14},
      {"Orientation", 232, 232, priv(&P::Orientation), 1},
      {"Copies", 236, 236, priv(&P::Copies), 1},
      {"CustomWidth", 260, 260, priv(&P::CustomWidth), 1120},
      {"CustomLength", 264, 264, priv(&P::CustomLength), 1120},
      {"SurfaceToPrint", 268, 268, priv(&P::SurfaceToPrint), 0},
      {"ResolutionIndex", 272, 272, priv(&P::ResolutionIndex), 0},
      {"GraphicsDither", 276, 276, priv(&P::GraphicsDither), 1},
      {"BitmapDither", 280, 280, priv(&P::BitmapDither), 1},
      {"LandscapeRotate", 308, 308, priv(&P::LandscapeRotate), 0},
      {"ColorText", 312, 312, priv(&P::ColorText), 1},
      {"ColorMode", 316, 316, priv(&P::ColorMode), 0},
      {"SendDrawAreaOnly", 320, 320, priv(&P::SendDrawAreaOnly), 1},
      {"SendForm", 324, 324, priv(&P::SendForm), 0},
      {"ClampedLength", 328, 328, priv(&P::ClampedLength), 0},
      {"ClampedWidth", 332, 332, priv(&P::ClampedWidth), 0},
      {"YStartOffset", 2884, 2836, priv(&P::YStartOffset), 0},
      {"XStartOffset", 2888, 2840, priv(&P::XStartOffset), 0},
      {"OneShotCut", 2900, 2852, priv(&P::OneShotCut), 0},
      {"PassThroughPending", 2904, 2856, priv(&P::PassThroughPending), 0},
      {"PassThroughCount", 2908, 2860, priv(&P::PassThroughCount), 0},
      {"NoCompress", 2912, 2864, priv(&P::NoCompress), 0},
      {"BarcodeSent", 2920 + 408, 2872 + 408, [](SelfDMode& b) -> LONG& { return b.RegDModeArea.BarcodeSent; }, 0},
      {"BarcodeMode", 2920 + 412, 2872 + 412, [](SelfDMode& b) -> LONG& { return b.RegDModeArea.BarcodeMode; }, 0},
  };
  // First, a middle and the custom paper's record, and the common record.
  for (int k : {0, 5, 10, 11}) {
    struct R {
      const char* name;
      size_t zk, plain;
      LONG PrinterSetData::*m;
      LONG def;
    };
    // Offsets here are relative to the record. ZKMode takes four bytes at 64, so what follows it
    // lies four bytes further on in the ZK layout: UserPaperWidth is at 200 instead of 196.
    const R rows[] = {
        {"CutEnable", 0, 0, &PrinterSetData::CutEnable, 0},
        {"CutCount", 4, 4, &PrinterSetData::CutCount, 1},
        {"EndCut", 8, 8, &PrinterSetData::EndCut, 0},
        {"Reserved3", 12, 12, &PrinterSetData::Reserved3, 30},
        {"PrintSpeed", 16, 16, &PrinterSetData::PrintSpeed, speed},
        {"PrintDensity", 20, 20, &PrinterSetData::PrintDensity, density},
        {"LabelSensor", 24, 24, &PrinterSetData::LabelSensor, 1},
        {"RunMode", 28, 28, &PrinterSetData::RunMode, 0},
        {"PrintMethod", 32, 32, &PrinterSetData::PrintMethod, 1},
        {"StartPosX", 36, 36, &PrinterSetData::StartPosX, 0},
        {"StartPosY", 40, 40, &PrinterSetData::StartPosY, 0},
        {"OperationOffset", 44, 44, &PrinterSetData::OperationOffset, 0},
        {"UseCommon", 48, 48, &PrinterSetData::UseCommon, 1},
        {"RotateCount", 52, 52, &PrinterSetData::RotateCount, 0},
        {"RecordOrientation", 56, 56, &PrinterSetData::Orientation, 1},
        {"RecordCopies", 60, 60, &PrinterSetData::Copies, 1},
#if Q7_ZK_OPTION
        {"ZKMode", 64, 64, &PrinterSetData::ZKMode, 0},
#endif
        {"UserPaperWidth", 200, 196, &PrinterSetData::UserPaperWidth, 0},
        {"UserPaperLength", 204, 200, &PrinterSetData::UserPaperLength, 0},
        {"UserPaperGap", 208, 204, &PrinterSetData::UserPaperGap, 0},
    };
    for (const R& r : rows) {
      // RecordAt has already chosen the layout, so the result goes into both columns and At gives
      // the same offset whichever it picks.
      size_t off = RecordAt(k, r.zk, r.plain);
      f.push_back({r.name, off, off, rec(k, r.m), r.def});
    }
  }
  return f;
}

class Layout : public testing::Test {
 protected:
  // The name carries a server part and text after a comma, so that the rebuilt device name shows
  // which of the two survives. The fixture is constructed anew for each test, which leaves the
  // tests free to overwrite the block.
  void SetUp() override { ASSERT_TRUE(UdcResetSelfDMode(&block_, nullptr, u"\\\\server\\Label Printer,extra")); }
  SelfDMode block_;
};

// The form size is also the offset of the tail: 2920 + 416 = 3336 and 2872 + 416 = 3288. With
// flags of 0 the conversion returns the block size and accepts null for its pointers.
TEST_F(Layout, SizesAndSignatureOffset) {
  EXPECT_EQ(sizeof(SelfDMode), kZk ? 3336u : 3288u);
  EXPECT_EQ(kDevModeFormSize, kZk ? 2920u : 2872u);
  EXPECT_EQ(sizeof(RegDModeArea), 416u);
  EXPECT_EQ(CfcConvertSelfDMode(nullptr, nullptr, nullptr, nullptr, 0, 0, 1), LONG(kZk ? 3336 : 3288));
  // The defaults leave the signature to whoever hands the block on.
  EXPECT_EQ(Le32(block_, kZk ? 2916 : 2868), 0u);
  block_.PrivDModeArea.Signature = kSelfDModeSignature;
  // The literal pins the signature's stored value independently of the constant. It fills the last
  // four bytes of the form, 2916 to 2919 in the ZK layout.
  EXPECT_EQ(Le32(block_, kZk ? 2916 : 2868), 0x28116119u);
}

// The default is checked before the field is overwritten, so a write that spills into a field
// listed later shows up as a wrong default there.
TEST_F(Layout, EveryFieldAtItsOffsetWithItsDefault) {
  for (const Field& f : Fields()) {
    EXPECT_EQ(LONG(Le32(block_, At(f))), f.defaultValue) << f.name << " at " << At(f);
    // The marker contains the offset, so two fields never share one: PaperSize at 220 gets
    // 0x5A0000DC. The leading 0x5A keeps the value positive in a LONG.
    f.member(block_) = 0x5A000000 + LONG(At(f));
    EXPECT_EQ(Le32(block_, At(f)), uint32_t(0x5A000000 + At(f))) << f.name;
  }
}

TEST_F(Layout, DefaultsOfTheStructuredFields) {
  // HTColorAdj at 284: caSize 24, the three gammas 10000, reference white 10000.
  EXPECT_EQ(Le16(block_, 284), 24);
  // Red gamma follows three 16-bit members. With a size of 24 the structure ends at 308, where
  // LandscapeRotate begins.
  EXPECT_EQ(Le16(block_, 284 + 6), 10000);
  EXPECT_EQ(Le16(block_, 284 + 10), 10000);
  EXPECT_EQ(Le16(block_, 284 + 14), 10000);
  size_t tail = kZk ? 2920 : 2872;
  EXPECT_EQ(Le32(block_, tail + 0), 2u);   // HT_FLAG_HAS_BLACK_DYE
  EXPECT_EQ(Le32(block_, tail + 4), 7u);   // HT_PATSIZE_8x8_M
  EXPECT_EQ(Le32(block_, tail + 12), 6810u);  // Red.x
  EXPECT_EQ(Le16(block_, tail + 132), 0);     // PropSheetMode
  // The four texts are 64 bytes apart, 32 units each. The last one ends at 344 + 64 = 408, the
  // offset of BarcodeSent.
  EXPECT_EQ(WideAt(block_, tail + 152, 32), u"Q-5500");
  EXPECT_EQ(WideAt(block_, tail + 216, 32), u"R804T");
  EXPECT_EQ(WideAt(block_, tail + 280, 32), u"R803C");
  EXPECT_EQ(WideAt(block_, tail + 344, 32), u"12dot/mm");
  // Reserved values, PaperName and the unused record slots stay zero.
  for (size_t off = 240; off < 260; off += 4) EXPECT_EQ(Le32(block_, off), 0u) << off;
  EXPECT_EQ(Le32(block_, 336), 0u);
  // Covers the bytes between the two-byte PropSheetMode at 132 and the first text at 152.
  for (size_t off = tail + 134; off < tail + 152; off += 2) EXPECT_EQ(Le16(block_, off), 0) << off;
  EXPECT_EQ(WideAt(block_, RecordAt(0, 68, 64), 66), u"");
}

TEST_F(Layout, RebuiltPublicAreaAfterTheDefaults) {
  const DEVMODEW& dm = block_.CmnDModeArea;
  EXPECT_EQ(std::u16string(dm.dmDeviceName), u"\\\\server\\Label Printer");
  EXPECT_EQ(dm.dmSpecVersion, 0x0401);
  EXPECT_EQ(dm.dmDriverVersion, 0x0328);
  EXPECT_EQ(dm.dmSize, 220);
  // The private size leaves out the tail: 2920 - 220 = 2700 and 2872 - 220 = 2652.
  EXPECT_EQ(dm.dmDriverExtra, kZk ? 2700 : 2652);
  // Set are orientation, paper size, length and width (0x0F), copies, source and print quality
  // (0x700), Y resolution (0x2000) and media type (0x02000000). Scale, colour, duplex, TrueType
  // option, collation and form name are checked here too, but have no bit in the mask.
  EXPECT_EQ(dm.dmFields, 0x0200270Fu);
  EXPECT_EQ(dm.dmOrientation, 1);
  EXPECT_EQ(dm.dmPaperSize, 257);
  // The default CustomLength is 1120, so a length of 800 shows that user paper 1 does not take its
  // size from the custom fields.
  EXPECT_EQ(dm.dmPaperLength, 800);
  EXPECT_EQ(dm.dmPaperWidth, 1120);
  EXPECT_EQ(dm.dmScale, 100);
  EXPECT_EQ(dm.dmCopies, 1);
  EXPECT_EQ(dm.dmDefaultSource, 14);
  EXPECT_EQ(dm.dmPrintQuality, g_ModelProfile.ResolutionHorz);
  EXPECT_EQ(dm.dmYResolution, g_ModelProfile.ResolutionVert);
  EXPECT_EQ(dm.dmDuplex, 1);
  EXPECT_EQ(dm.dmTTOption, 1);
  EXPECT_EQ(dm.dmMediaType, 1u);
  EXPECT_EQ(std::u16string(dm.dmFormName), u"ユーザー定義1");
  EXPECT_EQ(dm.dmColor, 0);
  EXPECT_EQ(dm.dmCollate, 0);
}

TEST_F(Layout, PublicAreaShowsUserAndCustomSizes) {
  PrivDModeArea& p = block_.PrivDModeArea;
  // User paper 3: its size slot is PrinterSet[4].
  p.PrinterSet[4].UserPaperWidth = 500;
  p.PrinterSet[4].UserPaperLength = 300;
  // User papers start at 257, so number 3 is 259 and its slot index is 259 - 255 = 4.
  p.PaperSize = 259;
  // Writing private fields leaves the public area as it was; it is rebuilt only by this call.
  UdcUpdateCmnDModeArea(&block_, nullptr, nullptr);
  EXPECT_EQ(block_.CmnDModeArea.dmPaperWidth, 500);
  EXPECT_EQ(block_.CmnDModeArea.dmPaperLength, 300);
  EXPECT_EQ(std::u16string(block_.CmnDModeArea.dmFormName), u"ユーザー定義3");
  EXPECT_EQ(block_.CmnDModeArea.dmDeviceName[0], 0);  // no printer name given

  p.PaperSize = 256;
  p.CustomWidth = 2000;
  // A length of 10 appears unchanged in the public area: the rebuild does not clamp the custom
  // size.
  p.CustomLength = 10;
  UdcUpdateCmnDModeArea(&block_, nullptr, u"Label");
  EXPECT_EQ(block_.CmnDModeArea.dmPaperWidth, 2000);
  EXPECT_EQ(block_.CmnDModeArea.dmPaperLength, 10);
  EXPECT_EQ(std::u16string(block_.CmnDModeArea.dmFormName), u"User Define");
}

// The device name field has 32 units, so 40 characters are cut to 31 and the last unit stays for
// the terminator, without which the string constructed below would read on into the next fields.
TEST_F(Layout, LongPrinterNameCutTo31Units) {
  std::u16string name(40, u'x');
  UdcUpdateCmnDModeArea(&block_, nullptr, name.c_str());
  EXPECT_EQ(std::u16string(block_.CmnDModeArea.dmDeviceName), std::u16string(31, u'x'));
}

// Selector 2 is the one answered with a value here; its neighbours and 0 yield -1.
TEST(DriverInfo, Selectors) {
  EXPECT_EQ(UdcQueryDriverInfo(1, 0), -1);
  EXPECT_EQ(UdcQueryDriverInfo(2, 0), 1);
  EXPECT_EQ(UdcQueryDriverInfo(0, 0), -1);
  EXPECT_EQ(UdcQueryDriverInfo(7, 0), -1);
}

}  // namespace
