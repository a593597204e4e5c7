// The settings table by name: its fields cover the block without overlap,
// values are checked against the model's lists and limits, and changes reach
// the block (or a job's DEVMODE) the way the drivers expect them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/model_tables.h"
#include "model/settings_block.h"
#include "model/settings_fields.h"

namespace {

// Sets the signature after the reset, the same two steps RtcReadRegSelfDMode takes when it falls
// back to the model defaults. The tests that need a private part of this driver start from this
// block.
SelfDMode Defaults() {
  SelfDMode b;
  UdcResetSelfDMode(&b, nullptr, u"Label");
  b.PrivDModeArea.Signature = kSelfDModeSignature;
  return b;
}

// Reads a field by the route a tool takes: look up the name, then format the bytes at its offset.
// EXPECT is used because GoogleTest's ASSERT macros need a void function, so an unknown name is
// reported here and gives an empty string instead of a null dereference.
std::string Get(const SelfDMode& b, const char* name) {
  const SettingsField* f = UdcFindSettingsField(name);
  EXPECT_NE(f, nullptr) << name;
  return f ? UdcFormatSettingsField(&b, sizeof b, *f) : std::string();
}

TEST(SettingsTable, FieldsAreUniqueInsideTheBlockAndDoNotOverlap) {
  std::set<std::string> names;
  // One flag for each byte of the block. A byte claimed twice is an overlap; a byte nobody claims
  // is allowed, so gaps between fields do not fail the test.
  std::vector<bool> used(sizeof(SelfDMode), false);
  for (const SettingsField& f : UdcSettingsFields()) {
    EXPECT_TRUE(names.insert(f.Name).second) << "duplicate " << f.Name;
    // Must be an ASSERT: the loop below indexes `used` with these bytes, and vector's operator[]
    // does not check its range.
    ASSERT_LE(f.Offset + f.Size, sizeof(SelfDMode)) << f.Name;
    // The areas are half-open byte ranges that follow each other: public from 0 to 220, private
    // from there to kDevModeFormSize, tail from there to kSelfDModeSize. A 4-byte public field at
    // 216 ends at 220 and passes; at 218 it would end at 222 and fail.
    DWORD areaStart = f.Area == SettingsArea::Public ? 0 : f.Area == SettingsArea::Private ? 220 : kDevModeFormSize;
    DWORD areaEnd = f.Area == SettingsArea::Public ? 220 : f.Area == SettingsArea::Private ? kDevModeFormSize
                                                                                            : kSelfDModeSize;
    EXPECT_GE(f.Offset, areaStart) << f.Name;
    EXPECT_LE(f.Offset + f.Size, areaEnd) << f.Name;
    for (DWORD i = f.Offset; i < f.Offset + f.Size; ++i) {
      EXPECT_FALSE(used[i]) << f.Name << " overlaps another field at byte " << i;
      used[i] = true;
    }
  }
  // Ignoring case does not mean matching loosely: "printset" lacks two letters of "PrinterSet" and
  // must not be found.
  EXPECT_EQ(UdcFindSettingsField("printset[3].printspeed"), nullptr);
  EXPECT_NE(UdcFindSettingsField("printerset[3].printspeed"), nullptr);  // any case
  EXPECT_EQ(UdcFindSettingsField("PrinterSet[11].CutCount"), nullptr);
  // The field is in the table exactly when the build has kZkOption, so the lookup is compared with
  // the constant and the line holds in either kind of build.
  EXPECT_EQ(UdcFindSettingsField("PrinterSet[2].ZKMode") != nullptr, kZkOption);
}

TEST(SettingsTable, FormatsTheDefaults) {
  SelfDMode b = Defaults();
  EXPECT_EQ(Get(b, "Signature"), "0x28116119");
  // The bits are orientation, paper size, length and width (0x000F), copies, default source and
  // print quality (0x0700), Y resolution (0x2000) and media type (0x02000000). DM_FORMNAME is not
  // among them although dmFormName holds a text.
  EXPECT_EQ(Get(b, "dmFields"), "0x0200270F");
  EXPECT_EQ(Get(b, "dmFormName"), "ユーザー定義1");
  EXPECT_EQ(Get(b, "dmPaperLength"), "800");
  // The default speed equals the number of speeds, which is also the highest value ValueCheck
  // accepts, so the expected text follows the model profile.
  EXPECT_EQ(Get(b, "CommonPrinterSet.PrintSpeed"), std::to_string(g_ModelProfile.SpeedCount));
  EXPECT_EQ(Get(b, "DefaultInfoText[3]"), "12dot/mm");
  const SettingsField* speed = UdcFindSettingsField("PrinterSet[0].PrintSpeed");
  EXPECT_EQ(UdcSettingsValueLabel(*speed, 2), "50mm/sec");
  EXPECT_EQ(UdcSettingsValueLabel(*UdcFindSettingsField("PaperSize"), 256), "User Define");
  EXPECT_EQ(UdcSettingsValueLabel(*UdcFindSettingsField("PrinterSet[0].RunMode"), 1), "ｶｯﾀ");
  // A value missing from the list gives an empty label, not a failure.
  EXPECT_EQ(UdcSettingsValueLabel(*speed, 99), "");
}

struct CheckCase {
  const char* field;
  std::string value;
  bool ok;
};
// GoogleTest finds this through the argument's namespace, so it must stay beside CheckCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.field << " = \"" << c.value << '"'; }

class ValueCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(ValueCheck, AgainstListsAndLimits) {
  const CheckCase& c = GetParam();
  SelfDMode b = Defaults();
  SelfDMode before = b;
  std::string error;
  EXPECT_EQ(UdcSetSettingsField(&b, c.field, c.value, u"Label", &error), c.ok ? TRUE : FALSE)
      << c.field << "=" << c.value << ": " << error;
  if (!c.ok) {
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The whole block is compared, not just the named field, because a refused public value could
    // otherwise leave traces in the private fields or in the rebuilt public area.
    EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0) << "a refused value changed the block";
  }
}

// Limits that differ between models come from the profile, each with a neighbour one step beyond
// it, so the same cases test the edge in every build.
const std::string kMaxLength = std::to_string(g_ModelProfile.MaxPaperLength);
const std::string kTooLong = std::to_string(g_ModelProfile.MaxPaperLength + 1);
const std::string kTopSpeed = std::to_string(g_ModelProfile.SpeedCount);
const std::string kOverSpeed = std::to_string(g_ModelProfile.SpeedCount + 1);
const std::string kDpi = std::to_string(g_ModelProfile.ResolutionHorz);

// Most cases sit on either side of an edge: paper 266 is taken and 267 refused. Others pin the
// parsing: "0x3" is refused where "3" is taken, 99999999999 does not fit a LONG, and FF FE is not
// valid UTF-8. UserPaperWidth takes 0 for not set but refuses 20, which lies below its range.
// ClampedLength is refused because the merge derives it, while CustomLength can be set.
INSTANTIATE_TEST_SUITE_P(
    Settings, ValueCheck,
    testing::Values(CheckCase{"PaperSize", "266", true}, CheckCase{"PaperSize", "267", false},
                    CheckCase{"PaperSize", "9", false}, CheckCase{"PaperSize", "abc", false},
                    CheckCase{"PaperSize", "", false}, CheckCase{"MediaType", "3", true},
                    CheckCase{"MediaType", "4", false}, CheckCase{"DefaultSource", "14", true},
                    CheckCase{"DefaultSource", "15", false}, CheckCase{"Copies", "9999", true},
                    CheckCase{"Copies", "10000", false}, CheckCase{"Copies", "0", false},
                    CheckCase{"CustomLength", kMaxLength, true}, CheckCase{"CustomLength", kTooLong, false},
                    CheckCase{"CustomWidth", "39", false}, CheckCase{"SendForm", "3", true},
                    CheckCase{"SendForm", "4", false}, CheckCase{"SurfaceToPrint", "-1", false},
                    CheckCase{"GraphicsDither", "3", true}, CheckCase{"GraphicsDither", "0x3", false}, CheckCase{"GraphicsDither", "4", false},
                    CheckCase{"ResolutionIndex", "1", false}, CheckCase{"PrinterSet[1].PrintSpeed", kTopSpeed, true},
                    CheckCase{"PrinterSet[1].PrintSpeed", kOverSpeed, false},
                    CheckCase{"PrinterSet[1].PrintSpeed", "0", false},
                    CheckCase{"CommonPrinterSet.PrintDensity", "20", true},
                    CheckCase{"CommonPrinterSet.PrintDensity", "21", false},
                    CheckCase{"PrinterSet[10].LabelSensor", "2", true},
                    CheckCase{"PrinterSet[10].LabelSensor", "3", false}, CheckCase{"PrinterSet[0].CutCount", "99", true},
                    CheckCase{"PrinterSet[0].CutCount", "100", false},
                    CheckCase{"PrinterSet[0].StartPosX", "-9999", true},
                    CheckCase{"PrinterSet[0].StartPosX", "99999999999", false},
                    CheckCase{"PrinterSet[4].UserPaperWidth", "0", true},
                    CheckCase{"PrinterSet[4].UserPaperWidth", "20", false},
                    CheckCase{"PrinterSet[4].UserPaperGap", "1000", true},
                    CheckCase{"PrinterSet[3].PaperName", "50.0 x 30.0 mm (User3)", true},
                    CheckCase{"PrinterSet[3].PaperName", std::string(66, 'n'), false},
                    CheckCase{"DefaultInfoText[0]", "ラベル", true},
                    CheckCase{"DefaultInfoText[0]", std::string(32, 'x'), false},
                    CheckCase{"DefaultInfoText[0]", "\xFF\xFE", false}, CheckCase{"PropSheetMode", "1", true},
                    CheckCase{"PropSheetMode", "2", false}, CheckCase{"Signature", "0", false},
                    CheckCase{"ClampedLength", "100", false}, CheckCase{"OneShotCut", "1", false},
                    CheckCase{"dmSize", "200", false}, CheckCase{"dmOrientation", "2", true},
                    CheckCase{"dmOrientation", "3", false}, CheckCase{"dmPrintQuality", kDpi, true},
                    CheckCase{"dmPrintQuality", "100", false}, CheckCase{"NoSuchField", "1", false}),
    [](const auto& info) {
      // The index keeps names unique, since many fields appear in several cases.
      std::string n = std::string(info.param.field) + "_" + std::to_string(info.index);
      for (char& c : n) {
        // GoogleTest allows only letters, digits and underscores here: case 22,
        // PrinterSet[1].PrintSpeed, becomes PrinterSet_1__PrintSpeed_22. The cast is needed
        // because isalnum is undefined for negative char values.
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return n;
    });

TEST(SetSettings, PrivateChangesRebuildThePublicArea) {
  SelfDMode b = Defaults();
  std::string error;
  ASSERT_TRUE(UdcSetSettingsField(&b, "PrinterSet[4].UserPaperWidth", "500", u"Label", &error)) << error;
  ASSERT_TRUE(UdcSetSettingsField(&b, "PrinterSet[4].UserPaperLength", "300", u"Label", &error)) << error;
  ASSERT_TRUE(UdcSetSettingsField(&b, "PaperSize", "259", u"Label", &error)) << error;
  // No dm field was set by name; these three can only come from rebuilding the public area out of
  // the private part.
  EXPECT_EQ(b.CmnDModeArea.dmPaperSize, 259);
  EXPECT_EQ(b.CmnDModeArea.dmPaperWidth, 500);
  EXPECT_EQ(b.CmnDModeArea.dmPaperLength, 300);
  ASSERT_TRUE(UdcSetSettingsField(&b, "PrinterSet[2].PaperName", "50.0 x 30.0 mm (User3)", u"Label", &error));
  EXPECT_EQ(std::u16string(b.PrivDModeArea.PrinterSet[2].PaperName), u"50.0 x 30.0 mm (User3)");
  // A tail field goes through the same call. The text arrives as UTF-8 and is stored as UTF-16.
  ASSERT_TRUE(UdcSetSettingsField(&b, "DefaultInfoText[1]", "ラベル", u"Label", &error));
  EXPECT_EQ(std::u16string(b.RegDModeArea.DefaultInfoText[1]), u"ラベル");
}

TEST(SetSettings, PublicFieldsGoThroughTheMerge) {
  SelfDMode b = Defaults();
  std::string error;
  ASSERT_TRUE(UdcSetSettingsField(&b, "dmOrientation", "2", u"Label", &error)) << error;
  // The public value has to arrive in the private field, since the public area is rebuilt from
  // there and would otherwise lose it.
  EXPECT_EQ(b.PrivDModeArea.Orientation, 2);
  ASSERT_TRUE(UdcSetSettingsField(&b, "dmCopies", "12", u"Label", &error)) << error;
  EXPECT_EQ(b.PrivDModeArea.Copies, 12);

  // A length on a listed paper is derived, not taken.
  SelfDMode before = b;
  EXPECT_FALSE(UdcSetSettingsField(&b, "dmPaperLength", "500", u"Label", &error));
  // The reason must tell the user which setting makes the length settable.
  EXPECT_NE(error.find("dmPaperSize=256"), std::string::npos) << error;
  EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);

  // On the custom paper the merge takes it, and clamps its copy.
  ASSERT_TRUE(UdcSetSettingsField(&b, "dmPaperSize", "256", u"Label", &error)) << error;
  // The paper has to be chosen first, as the refusal above shows. The merge then stores 500 in
  // CustomLength as given and in ClampedLength after limiting it; 500 is within the limits, so
  // both agree.
  ASSERT_TRUE(UdcSetSettingsField(&b, "dmPaperLength", "500", u"Label", &error)) << error;
  EXPECT_EQ(b.PrivDModeArea.CustomLength, 500);
  EXPECT_EQ(b.PrivDModeArea.ClampedLength, 500);
  EXPECT_EQ(b.PrivDModeArea.ClampedWidth, 1120);
}

// Holds a job's DEVMODE as bytes: the public and private areas of a default block, cut off before
// the tail.
class ApplyToDevMode : public testing::Test {
 protected:
  void SetUp() override {
    SelfDMode b = Defaults();
    // Eleven characters and the NUL, two bytes each. The name differs from the one Defaults()
    // uses, so a rebuild that replaced it would show.
    std::memcpy(b.CmnDModeArea.dmDeviceName, u"Job Printer", 12 * 2);
    form_.assign(reinterpret_cast<BYTE*>(&b), reinterpret_cast<BYTE*>(&b) + kDevModeFormSize);
  }
  const DEVMODEW& Dm() const { return *reinterpret_cast<const DEVMODEW*>(form_.data()); }
  // The buffer is shorter than a SelfDMode, so only the public and private areas may be read
  // through this cast.
  const PrivDModeArea& Priv() const { return reinterpret_cast<const SelfDMode*>(form_.data())->PrivDModeArea; }
  BOOL Apply(std::vector<std::pair<std::string, std::string>> pairs) {
    return UdcApplySettingsToDevMode(form_.data(), DWORD(form_.size()), pairs, &error_);
  }
  std::vector<BYTE> form_;
  std::string error_;
};

TEST_F(ApplyToDevMode, PrivateAndPublicFields) {
  // dmCopies comes first on purpose: the private fields after it cause the public area to be
  // rebuilt, and the 3 must survive that whatever the order of the pairs.
  ASSERT_TRUE(Apply({{"dmCopies", "3"}, {"SendForm", "1"}, {"PaperSize", "256"}, {"CustomLength", "600"}})) << error_;
  EXPECT_EQ(Priv().SendForm, 1);
  EXPECT_EQ(Priv().PaperSize, 256);
  // The public area follows the private part, so the driver's merge keeps it.
  EXPECT_EQ(Dm().dmPaperSize, 256);
  EXPECT_EQ(Dm().dmPaperLength, 600);
  EXPECT_EQ(Dm().dmCopies, 3);
  // Without the bit UdcMergeSelfDMode ignores dmCopies for callers other than CfcCallerEnablePDEV.
  EXPECT_TRUE(Dm().dmFields & DM_COPIES);
  EXPECT_EQ(std::u16string(Dm().dmDeviceName), u"Job Printer");
}

TEST_F(ApplyToDevMode, AllOrNothing) {
  std::vector<BYTE> before = form_;
  // Each call puts a good pair before a bad one, so applying pairs as they are read would be
  // caught. PropSheetMode=1 is a valid value and is refused only because it belongs to the tail.
  EXPECT_FALSE(Apply({{"SendForm", "1"}, {"PropSheetMode", "1"}}));
  EXPECT_NE(error_.find("printer's data"), std::string::npos) << error_;
  EXPECT_FALSE(Apply({{"dmCopies", "2"}, {"Copies", "0"}}));
  EXPECT_FALSE(Apply({{"dmCopies", "2"}, {"Bogus", "1"}}));
  // One comparison at the end covers all three refused calls.
  EXPECT_EQ(form_, before);
}

TEST_F(ApplyToDevMode, ForeignDevModeTakesOnlyPublicFields) {
  DEVMODEW foreign{};
  foreign.dmSpecVersion = 0x0401;
  foreign.dmSize = 220;
  std::string error;
  std::vector<std::pair<std::string, std::string>> pub = {{"dmOrientation", "2"}};
  ASSERT_TRUE(UdcApplySettingsToDevMode(&foreign, sizeof foreign, pub, &error)) << error;
  EXPECT_EQ(foreign.dmOrientation, 2);
  // Equality, not a bit test: no field other than the one asked for may be marked as set.
  EXPECT_EQ(foreign.dmFields, DM_ORIENTATION);
  std::vector<std::pair<std::string, std::string>> priv = {{"SendForm", "1"}};
  EXPECT_FALSE(UdcApplySettingsToDevMode(&foreign, sizeof foreign, priv, &error));
  EXPECT_NE(error.find("private part"), std::string::npos);
  // An older, shorter public part does not hold dmMediaType.
  foreign.dmSize = 156;
  std::vector<std::pair<std::string, std::string>> media = {{"dmMediaType", "2"}};
  // dmMediaType ends at byte 200, beyond a dmSize of 156. The buffer is still full size, so the
  // refusal must come from dmSize, the same limit the merge applies.
  EXPECT_FALSE(UdcApplySettingsToDevMode(&foreign, sizeof foreign, media, &error));
}

}  // namespace
