// A caller's DEVMODE against a settings block: which DEVMODEs are accepted
// as this driver's own, how their public fields merge, what a short foreign
// DEVMODE contributes, and how out-of-range private values are replaced.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/model_tables.h"
#include "model/settings_block.h"
#include "model/tests/case_names.h"

namespace {

// Needed here only to work out the private size that the other build would announce.
constexpr bool kZk = Q7_ZK_OPTION != 0;

// The reset leaves the signature at 0, so it is set afterwards; without it the block would not be
// accepted as one of this driver's own.
SelfDMode Defaults(LPCWSTR name = u"Label") {
  SelfDMode b;
  UdcResetSelfDMode(&b, nullptr, name);
  b.PrivDModeArea.Signature = kSelfDModeSignature;
  return b;
}

// ---- Acceptance ----
struct AcceptCase {
  const char* what;
  // Compared after its server part and the text behind a comma are dropped. Without a name there
  // is nothing to compare, and the device name may be anything.
  const char16_t* printerName;  // nullptr: none given
  // Copied into the 32-unit field without a terminator of its own, so a text of exactly 32 units
  // leaves the field unterminated.
  const char16_t* deviceName;
  WORD spec = 0x0401, driver = 0x0328, size = 220;
  // Relative, so that one table serves both builds: 0 is the matching size in either of them.
  int extraDelta = 0;   // dmDriverExtra relative to this build's
  DWORD signature = kSelfDModeSignature;
  bool accepted;
};

class Acceptance : public testing::TestWithParam<AcceptCase> {};

// Starts from a block that would be accepted and replaces the values being judged, so a refusal
// comes from the one value the case changes.
TEST_P(Acceptance, Decides) {
  const AcceptCase& c = GetParam();
  SelfDMode b = Defaults();
  DEVMODEW& dm = b.CmnDModeArea;
  // Clears the name left by the defaults first. The copy below brings no terminator, so the zeros
  // written here end a short name.
  std::memset(dm.dmDeviceName, 0, sizeof dm.dmDeviceName);
  std::u16string device(c.deviceName);
  std::memcpy(dm.dmDeviceName, device.data(), std::min<size_t>(device.size(), 32) * 2);
  dm.dmSpecVersion = c.spec;
  dm.dmDriverVersion = c.driver;
  dm.dmSize = c.size;
  // The sum is formed as an int because the difference can be negative, and only then narrowed to
  // the field's 16 bits.
  dm.dmDriverExtra = WORD(int(kPrivDModeSize) + c.extraDelta);
  b.PrivDModeArea.Signature = c.signature;
  // The pointer names the public part, but it lies inside a whole block, so the signature in the
  // private part behind it can be read as well.
  EXPECT_EQ(CfcQueryMySelfDMode(&dm, c.printerName), c.accepted ? TRUE : FALSE);
}

// The private sizes are 2700 with ZK and 2652 without. From the ZK build the other is 2700 - 48,
// from the plain build 2652 + 48.
const int kOtherExtra = kZk ? -48 : 48;  // the other build's private size
// The device name need only be the beginning of the printer name: "Label" passes for "Label2", and
// an empty one passes too, but "Label" against "Lobel" fails at the second character. The
// versions, both sizes and the signature must match exactly; 0x28116118 is just one below the
// right signature and is refused.
INSTANTIATE_TEST_SUITE_P(
    Settings, Acceptance,
    testing::Values(AcceptCase{"same", u"Label", u"Label", 0x0401, 0x0328, 220, 0, kSelfDModeSignature, true},
                    AcceptCase{"serverAndComma", u"\\\\host\\Label,LocalOnly", u"Label", 0x0401, 0x0328, 220, 0,
                               kSelfDModeSignature, true},
                    AcceptCase{"devicePrefixOfName", u"Label2", u"Label", 0x0401, 0x0328, 220, 0,
                               kSelfDModeSignature, true},
                    AcceptCase{"differsWithin", u"Lobel", u"Label", 0x0401, 0x0328, 220, 0, kSelfDModeSignature,
                               false},
                    AcceptCase{"noPrinterName", nullptr, u"Anything", 0x0401, 0x0328, 220, 0, kSelfDModeSignature,
                               true},
                    AcceptCase{"emptyDeviceName", u"Label", u"", 0x0401, 0x0328, 220, 0, kSelfDModeSignature, true},
                    AcceptCase{"deviceWithServer", u"Label", u"\\\\other\\Label", 0x0401, 0x0328, 220, 0,
                               kSelfDModeSignature, true},
                    // 32 units without a NUL: read within its 32 units only.
                    AcceptCase{"unterminatedDeviceName", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
                               u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 0x0401, 0x0328, 220, 0, kSelfDModeSignature, true},
                    AcceptCase{"specVersion", u"Label", u"Label", 0x0400, 0x0328, 220, 0, kSelfDModeSignature, false},
                    AcceptCase{"driverVersion", u"Label", u"Label", 0x0401, 0x0327, 220, 0, kSelfDModeSignature,
                               false},
                    AcceptCase{"publicSize", u"Label", u"Label", 0x0401, 0x0328, 156, 0, kSelfDModeSignature, false},
                    AcceptCase{"otherBuildsPrivateSize", u"Label", u"Label", 0x0401, 0x0328, 220, kOtherExtra,
                               kSelfDModeSignature, false},
                    AcceptCase{"signature", u"Label", u"Label", 0x0401, 0x0328, 220, 0, 0x28116118, false}),
    CaseName());

// ---- Merge ----
DEVMODEW Public(DWORD fields) {
  // Members not set here stay zero, among them the driver version and the private size, so the
  // result does not look like one of this driver's own blocks.
  DEVMODEW dm{};
  dm.dmSpecVersion = 0x0401;
  dm.dmSize = 220;
  // The bits say which members carry a value. Tests can fill a member without its bit, to show
  // whether it is ignored.
  dm.dmFields = fields;
  return dm;
}

// A custom size is kept twice: as the caller gave it, and limited to what the model can print.
// Length 10 is raised to 40 and width 2000 is lowered to 1120, while the custom fields and the
// public area keep 10 and 2000.
TEST(Merge, CustomPaperSizeAsGivenAndClamped) {
  SelfDMode b = Defaults();
  DEVMODEW dm = Public(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
  dm.dmPaperSize = 256;
  dm.dmPaperLength = 10;
  dm.dmPaperWidth = 2000;
  UdcMergeSelfDMode(&b, &dm, nullptr, u"Label", CfcCallerDocumentProperties);
  const PrivDModeArea& p = b.PrivDModeArea;
  EXPECT_EQ(p.PaperSize, 256);
  EXPECT_EQ(p.CustomLength, 10);
  EXPECT_EQ(p.CustomWidth, 2000);
  EXPECT_EQ(p.ClampedLength, 40);
  EXPECT_EQ(p.ClampedWidth, 1120);
  EXPECT_EQ(b.CmnDModeArea.dmPaperLength, 10);
  EXPECT_EQ(b.CmnDModeArea.dmPaperWidth, 2000);

  // The longest label of the model is the upper limit of the length.
  dm.dmPaperLength = 30000;
  // Merges into the block left by the first merge, so the clamped length of 40 has to be replaced
  // and not merely kept.
  UdcMergeSelfDMode(&b, &dm, nullptr, u"Label", CfcCallerDocumentProperties);
  // The limit is read from the model's profile, because it differs between models while the
  // request of 30000 stays the same.
  EXPECT_EQ(b.PrivDModeArea.ClampedLength, g_ModelProfile.MaxPaperLength);
}

// For paper 256 the size members are copied even without their bits, but the clamped pair is
// recomputed only when the bits are set. The odd values 555 and 666 show that the pair was left
// alone.
TEST(Merge, CustomPaperWithoutSizeBitsKeepsTheClampedSize) {
  SelfDMode b = Defaults();
  b.PrivDModeArea.ClampedLength = 555;
  b.PrivDModeArea.ClampedWidth = 666;
  DEVMODEW dm = Public(DM_PAPERSIZE);
  dm.dmPaperSize = 256;
  dm.dmPaperLength = -3;  // taken as it stands (sign-extended)
  dm.dmPaperWidth = 77;
  UdcMergeSelfDMode(&b, &dm, nullptr, u"Label", CfcCallerConvertDevMode);
  // The public member is a 16-bit signed value, so -3 has to arrive as -3 in the wider LONG and
  // not as 65533.
  EXPECT_EQ(b.PrivDModeArea.CustomLength, -3);
  EXPECT_EQ(b.PrivDModeArea.CustomWidth, 77);
  EXPECT_EQ(b.PrivDModeArea.ClampedLength, 555);
  EXPECT_EQ(b.PrivDModeArea.ClampedWidth, 666);
}

// One public field per case: what the private field becomes.
struct MergeCase {
  const char* what;
  DWORD fields;
  // The merge depends on who calls: with code 1 the copies are taken without their bit, with code
  // 14 they are not.
  DWORD callerCode;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they can still
  // read globals such as the model profile.
  void (*set)(DEVMODEW&);
  LONG PrivDModeArea::*field;
  LONG expected;
};
class MergeFields : public testing::TestWithParam<MergeCase> {};

// Checks the one private field the case names, then three public members against their private
// counterparts, so that the public area is shown to be rebuilt after a merge that refused the
// value as well.
TEST_P(MergeFields, Merges) {
  const MergeCase& c = GetParam();
  SelfDMode b = Defaults();
  b.PrivDModeArea.Copies = 7;  // so that "copies untouched" is visible
  DEVMODEW dm = Public(c.fields);
  c.set(dm);
  UdcMergeSelfDMode(&b, &dm, nullptr, u"Label", c.callerCode);
  EXPECT_EQ(b.PrivDModeArea.*c.field, c.expected);
  // The public area always follows the private fields.
  EXPECT_EQ(b.CmnDModeArea.dmCopies, b.PrivDModeArea.Copies);
  EXPECT_EQ(b.CmnDModeArea.dmOrientation, b.PrivDModeArea.Orientation);
  EXPECT_EQ(b.CmnDModeArea.dmPaperSize, b.PrivDModeArea.PaperSize);
}

using P = PrivDModeArea;
// Values outside the lists are not taken over: paper 9 ends as 257, media 9 as 1, source 7 as 14
// and orientation 3 as 1, the defaults. Copies behave differently. The block starts with 7, and a
// request for 0 or -5 gives 1, so a bad count is raised to 1 and not ignored. Without the bit the
// 7 stays, unless the caller code is 1.
INSTANTIATE_TEST_SUITE_P(
    Settings, MergeFields,
    testing::Values(
        MergeCase{"landscape", DM_ORIENTATION, 14, [](DEVMODEW& d) { d.dmOrientation = 2; }, &P::Orientation, 2},
        MergeCase{"orientation3", DM_ORIENTATION, 14, [](DEVMODEW& d) { d.dmOrientation = 3; }, &P::Orientation, 1},
        MergeCase{"orientationNoBit", 0, 14, [](DEVMODEW& d) { d.dmOrientation = 2; }, &P::Orientation, 1},
        MergeCase{"paper260", DM_PAPERSIZE, 14, [](DEVMODEW& d) { d.dmPaperSize = 260; }, &P::PaperSize, 260},
        MergeCase{"paper9", DM_PAPERSIZE, 14, [](DEVMODEW& d) { d.dmPaperSize = 9; }, &P::PaperSize, 257},
        MergeCase{"media3", DM_MEDIATYPE, 14, [](DEVMODEW& d) { d.dmMediaType = 3; }, &P::MediaType, 3},
        MergeCase{"media9", DM_MEDIATYPE, 14, [](DEVMODEW& d) { d.dmMediaType = 9; }, &P::MediaType, 1},
        MergeCase{"copies0", DM_COPIES, 14, [](DEVMODEW& d) { d.dmCopies = 0; }, &P::Copies, 1},
        MergeCase{"copiesMinus5", DM_COPIES, 14, [](DEVMODEW& d) { d.dmCopies = -5; }, &P::Copies, 1},
        MergeCase{"copies20000", DM_COPIES, 14, [](DEVMODEW& d) { d.dmCopies = 20000; }, &P::Copies, 20000},
        MergeCase{"copiesNoBit", 0, 14, [](DEVMODEW& d) { d.dmCopies = 3; }, &P::Copies, 7},
        MergeCase{"copiesDeviceAlways", 0, 1, [](DEVMODEW& d) { d.dmCopies = 3; }, &P::Copies, 3},
        MergeCase{"copiesDeviceZero", 0, 1, [](DEVMODEW& d) { d.dmCopies = 0; }, &P::Copies, 1},
        MergeCase{"source14", DM_DEFAULTSOURCE, 14, [](DEVMODEW& d) { d.dmDefaultSource = 14; }, &P::DefaultSource,
                  14},
        MergeCase{"source7", DM_DEFAULTSOURCE, 14, [](DEVMODEW& d) { d.dmDefaultSource = 7; }, &P::DefaultSource,
                  14},
        MergeCase{"resolutionPair", DM_PRINTQUALITY | DM_YRESOLUTION, 14,
                  [](DEVMODEW& d) {
                    // The pair comes from the profile, so the case matches the model's own
                    // resolution in whichever model is built.
                    d.dmPrintQuality = SHORT(g_ModelProfile.ResolutionHorz);
                    d.dmYResolution = SHORT(g_ModelProfile.ResolutionVert);
                  },
                  &P::ResolutionIndex, 0},
        MergeCase{"resolutionUnknown", DM_PRINTQUALITY, 14,
                  [](DEVMODEW& d) {
                    // A resolution of 600 by 600 is not matched and the index ends at 0, the only
                    // index the sanitiser cases below leave standing.
                    d.dmPrintQuality = 600;
                    d.dmYResolution = 600;
                  },
                  &P::ResolutionIndex, 0}),
    CaseName());

TEST(Merge, ShortForeignDevModeReadsOnlyWhatItHolds) {
  // A 3.x-era DEVMODE stops before dmCopies: the bits it sets for fields it
  // does not hold must not reach past its dmSize.
  SelfDMode b = Defaults();
  b.PrivDModeArea.Copies = 4;
  DEVMODEW dm = Public(DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_MEDIATYPE | DM_PRINTQUALITY | DM_YRESOLUTION);
  // The name takes 64 bytes, four 16-bit members 8 and dmFields 4, so orientation starts at 76 and
  // paper width ends at 84. Copies, resolution and media type lie beyond that.
  dm.dmSize = 84;  // holds up to dmPaperWidth
  dm.dmOrientation = 2;
  dm.dmPaperSize = 258;
  // This value and the media type below sit behind the announced 84 bytes, with their bits set.
  // Were they read, copies would become 9 and media type 2.
  dm.dmCopies = 9;
  dm.dmMediaType = 2;
  UdcMergeSelfDMode(&b, &dm, nullptr, u"Label", CfcCallerEnablePDEV);
  EXPECT_EQ(b.PrivDModeArea.Orientation, 2);
  EXPECT_EQ(b.PrivDModeArea.PaperSize, 258);
  // Still the 4 set before the merge: a member beyond the announced size counts as absent, not as
  // zero.
  EXPECT_EQ(b.PrivDModeArea.Copies, 4);
  EXPECT_EQ(b.PrivDModeArea.MediaType, 1);

  // Too short to hold dmFields at all: nothing is merged.
  dm.dmSize = 70;
  // A request for portrait that would show if it were read. dmFields starts at byte 72, so with a
  // size of 70 there is no mask to consult and orientation stays 2 from the merge before.
  dm.dmOrientation = 1;
  UdcMergeSelfDMode(&b, &dm, nullptr, u"Label", CfcCallerEnablePDEV);
  EXPECT_EQ(b.PrivDModeArea.Orientation, 2);
}

// ---- Sanitiser ----
struct SanitizeCase {
  const char* what;
  // Puts one value into an otherwise valid default block, sometimes a legal one, to show that it
  // is kept.
  void (*spoil)(SelfDMode&);
  // Checks the spoiled field itself, so one test body can serve numbers and texts.
  bool (*holds)(const SelfDMode&);
};
class Sanitizer : public testing::TestWithParam<SanitizeCase> {};

// The sanitiser works in place and reports nothing, so its effect is read from the block
// afterwards.
TEST_P(Sanitizer, ReplacesOnlyWhatIsOutOfRange) {
  SelfDMode b = Defaults();
  GetParam().spoil(b);
  UdcSanitizeSelfDMode(&b);
  EXPECT_TRUE(GetParam().holds(b));
}

// Pairs of cases mark the edges of a range: dither 3 is kept and 4 becomes 1, form 3 is kept and 4
// becomes 0. The replacement is the field's default, which is not always 0: paper falls back to
// 257, and both dithers and the orientation to 1. Records are checked as well as the main fields,
// the common record included.
INSTANTIATE_TEST_SUITE_P(
    Settings, Sanitizer,
    testing::Values(
        SanitizeCase{"paperUnlisted", [](SelfDMode& b) { b.PrivDModeArea.PaperSize = 9; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.PaperSize == 257; }},
        SanitizeCase{"paperValidKept", [](SelfDMode& b) { b.PrivDModeArea.PaperSize = 256; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.PaperSize == 256; }},
        SanitizeCase{"resolution1", [](SelfDMode& b) { b.PrivDModeArea.ResolutionIndex = 1; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.ResolutionIndex == 0; }},
        SanitizeCase{"resolutionNegative", [](SelfDMode& b) { b.PrivDModeArea.ResolutionIndex = -1; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.ResolutionIndex == 0; }},
        SanitizeCase{"graphicsDither4", [](SelfDMode& b) { b.PrivDModeArea.GraphicsDither = 4; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.GraphicsDither == 1; }},
        SanitizeCase{"graphicsDither3Kept", [](SelfDMode& b) { b.PrivDModeArea.GraphicsDither = 3; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.GraphicsDither == 3; }},
        SanitizeCase{"bitmapDitherNegative", [](SelfDMode& b) { b.PrivDModeArea.BitmapDither = -2; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.BitmapDither == 1; }},
        SanitizeCase{"bitmapDither0Kept", [](SelfDMode& b) { b.PrivDModeArea.BitmapDither = 0; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.BitmapDither == 0; }},
        SanitizeCase{"orientation0", [](SelfDMode& b) { b.PrivDModeArea.Orientation = 0; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.Orientation == 1; }},
        SanitizeCase{"orientation2Kept", [](SelfDMode& b) { b.PrivDModeArea.Orientation = 2; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.Orientation == 2; }},
        SanitizeCase{"recordOrientation7", [](SelfDMode& b) { b.PrivDModeArea.PrinterSet[3].Orientation = 7; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.PrinterSet[3].Orientation == 1; }},
        SanitizeCase{"sendForm4", [](SelfDMode& b) { b.PrivDModeArea.SendForm = 4; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.SendForm == 0; }},
        SanitizeCase{"sendForm3Kept", [](SelfDMode& b) { b.PrivDModeArea.SendForm = 3; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.SendForm == 3; }},
        SanitizeCase{"surfaceMinus1", [](SelfDMode& b) { b.PrivDModeArea.SurfaceToPrint = -1; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.SurfaceToPrint == 0; }},
        SanitizeCase{"surface2Kept", [](SelfDMode& b) { b.PrivDModeArea.SurfaceToPrint = 2; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.SurfaceToPrint == 2; }},
        SanitizeCase{"rotate9Common", [](SelfDMode& b) { b.PrivDModeArea.CommonPrinterSet.RotateCount = 9; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.CommonPrinterSet.RotateCount == 0; }},
        SanitizeCase{"rotate2Kept", [](SelfDMode& b) { b.PrivDModeArea.PrinterSet[0].RotateCount = 2; },
                     [](const SelfDMode& b) { return b.PrivDModeArea.PrinterSet[0].RotateCount == 2; }},
        SanitizeCase{"paperNameUnterminated",
                     [](SelfDMode& b) {
                       // Fills all 66 units, so that no terminator is left anywhere in the name.
                       for (WCHAR& c : b.PrivDModeArea.PrinterSet[1].PaperName) c = u'x';
                     },
                     [](const SelfDMode& b) {
                       const auto& n = b.PrivDModeArea.PrinterSet[1].PaperName;
                       // Only the last unit is overwritten. The x just before it shows that the
                       // name is cut by one character and not cleared.
                       return n[65] == 0 && n[64] == u'x';
                     }},
        SanitizeCase{"infoTextUnterminated",
                     [](SelfDMode& b) {
                       for (WCHAR& c : b.RegDModeArea.DefaultInfoText[2]) c = u'y';
                     },
                     [](const SelfDMode& b) {
                       // The same rule in the tail: of 32 units the last becomes zero and the 31
                       // before it remain.
                       return b.RegDModeArea.DefaultInfoText[2][31] == 0 && b.RegDModeArea.DefaultInfoText[2][30] == u'y';
                     }}),
    CaseName());

// The values are legal but differ from the defaults, so a sanitiser that reset more than it should
// would change the bytes. The signature and the public area are covered by the comparison too.
TEST(Sanitizer, LeavesAValidBlockByteForByte) {
  SelfDMode b = Defaults();
  b.PrivDModeArea.PaperSize = 266;
  b.PrivDModeArea.GraphicsDither = 0;
  b.PrivDModeArea.SendForm = 2;
  b.PrivDModeArea.PrinterSet[7].RotateCount = 3;
  // Taken after the edits and before the call. The public area still describes the default paper,
  // and the sanitiser must not bring it into line with the private fields either.
  SelfDMode before = b;
  UdcSanitizeSelfDMode(&b);
  EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0);
}

}  // namespace
