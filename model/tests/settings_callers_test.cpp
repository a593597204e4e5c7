// What each caller of the conversion gets with the flags it passes: whether
// the caller's DEVMODE is looked at at all, whether the graphics driver's
// caller code takes the copy count without its bit, and how many bytes go out.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/settings_block.h"
#include "model/tests/case_names.h"
#include "model/tests/printer_fixture.h"

namespace {

using model_test::PrinterFixture;

// The printer's stored settings: paper 260, output form 2, the tail's sheet
// mode 1, one copy, portrait.
SelfDMode StoredBlock(LPCWSTR name) {
  SelfDMode b;
  UdcResetSelfDMode(&b, nullptr, name);
  b.PrivDModeArea.PaperSize = 260;
  b.PrivDModeArea.SendForm = 2;
  b.RegDModeArea.PropSheetMode = 1;
  b.PrivDModeArea.Signature = kSelfDModeSignature;
  UdcUpdateCmnDModeArea(&b, nullptr, name);
  return b;
}

// An application's DEVMODE of this driver: its private part says paper 262,
// output form 1 and 5 copies; its public part asks for landscape and 7 copies
// but does not set DM_COPIES. So paper 262 shows that the private part was
// taken, landscape that the public fields were merged, and 7 copies that the
// count was taken without its bit.
SelfDMode AppBlock(LPCWSTR name) {
  SelfDMode b;
  UdcResetSelfDMode(&b, nullptr, name);
  b.PrivDModeArea.PaperSize = 262;
  b.PrivDModeArea.SendForm = 1;
  b.PrivDModeArea.Copies = 5;
  b.PrivDModeArea.Signature = kSelfDModeSignature;
  UdcUpdateCmnDModeArea(&b, nullptr, name);
  b.CmnDModeArea.dmOrientation = DMORIENT_LANDSCAPE;
  b.CmnDModeArea.dmCopies = 7;
  b.CmnDModeArea.dmFields &= ~DM_COPIES;
  return b;
}

struct CallerCase {
  const char* what;
  DWORD flags;
  DWORD callerCode;
  bool withDevMode;
  size_t written;  // bytes copied out
  LONG paper, sendForm, copies, orientation;
};

class Callers : public PrinterFixture, public testing::WithParamInterface<CallerCase> {};

TEST_P(Callers, GetWhatTheirFlagsAskFor) {
  const CallerCase& c = GetParam();
  SelfDMode stored = StoredBlock(kName);
  StoreDevMode(&stored);
  StoreTail(&stored.RegDModeArea, kRegDModeSize);
  SelfDMode app = AppBlock(kName);

  std::vector<BYTE> out(kSelfDModeSize + 16, 0xEE);
  ASSERT_EQ(CfcConvertSelfDMode(out.data(), c.withDevMode ? &app.CmnDModeArea : nullptr, printer_, kName, 0,
                                c.flags, c.callerCode),
            TRUE);
  for (size_t i = c.written; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "byte " << i << " written";

  SelfDMode got;
  std::memset(&got, 0, sizeof got);
  std::memcpy(&got, out.data(), c.written);
  EXPECT_EQ(got.PrivDModeArea.PaperSize, c.paper);
  EXPECT_EQ(got.PrivDModeArea.SendForm, c.sendForm);
  EXPECT_EQ(got.PrivDModeArea.Copies, c.copies);
  EXPECT_EQ(got.PrivDModeArea.Orientation, c.orientation);
  EXPECT_EQ(got.PrivDModeArea.Signature, kSelfDModeSignature);
  // The public area follows the private fields it was rebuilt from.
  EXPECT_EQ(got.CmnDModeArea.dmPaperSize, c.paper);
  EXPECT_EQ(got.CmnDModeArea.dmCopies, c.copies);
  EXPECT_EQ(got.CmnDModeArea.dmOrientation, c.orientation);
  // The tail is the printer's whatever the caller brought.
  if (c.written == kSelfDModeSize) {
    EXPECT_EQ(got.RegDModeArea.PropSheetMode, 1);
  }
  // Nobody here asked for the tail to be written: it is as stored.
  std::vector<BYTE> tail = StoredTail();
  ASSERT_EQ(tail.size(), kRegDModeSize);
  EXPECT_EQ(std::memcmp(tail.data(), &stored.RegDModeArea, kRegDModeSize), 0);
}

constexpr size_t kForm = kDevModeFormSize;
constexpr size_t kBlock = kSelfDModeSize;
INSTANTIATE_TEST_SUITE_P(
    Settings, Callers,
    testing::Values(
        CallerCase{"enablePDEV", 0x3000, CfcCallerEnablePDEV, true, kBlock, 262, 1, 7, 2},
        CallerCase{"enablePDEVNoDevMode", 0x3000, CfcCallerEnablePDEV, false, kBlock, 260, 2, 1, 1},
        CallerCase{"documentSheet", 0x1008, CfcCallerDocumentSheet, true, kBlock, 262, 1, 5, 2},
        CallerCase{"documentSheetNoDevMode", 0x1000, CfcCallerDocumentSheet, false, kBlock, 260, 2, 1, 1},
        // Without a merge flag the caller's DEVMODE is not looked at.
        CallerCase{"printerSheet", 0x1000, CfcCallerPrinterSheet, true, kBlock, 260, 2, 1, 1},
        CallerCase{"deviceCapabilities", 0x1008, CfcCallerDeviceCapabilities, true, kBlock, 262, 1, 5, 2},
        CallerCase{"documentProperties", 0x000A, CfcCallerDocumentProperties, true, kForm, 262, 1, 5, 2},
        CallerCase{"convertDevMode", 0x000A, CfcCallerConvertDevMode, true, kForm, 262, 1, 5, 2},
        CallerCase{"driverDefault", 0x0002, CfcCallerDriverDefault, true, kForm, 260, 2, 1, 1},
        // The copy count follows the caller code, not the flag that asks for the merge.
        CallerCase{"deviceCodeWithSheetFlags", 0x000A, CfcCallerEnablePDEV, true, kForm, 262, 1, 7, 2},
        CallerCase{"sheetCodeWithDeviceFlags", 0x3000, CfcCallerDocumentSheet, true, kBlock, 262, 1, 5, 2}),
    CaseName());

}  // namespace
