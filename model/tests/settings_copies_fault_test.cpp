// A copy count below 1 in a DEVMODE of this driver, from the caller or from
// the printer's stored settings, must never reach the device: the page-start
// block sends it unsigned, so 0 asks for no labels and -5 for billions.
#include <gtest/gtest.h>

#include <cstring>

#include "model/settings_block.h"
#include "model/tests/printer_fixture.h"

namespace {

using model_test::PrinterFixture;

constexpr DWORD kDeviceFlags = CFC_OUT_BLOCK | CFC_MERGE_DEVICE;
constexpr const char16_t* kPrinter = u"Label Printer";  // the fixture's printer

// This driver's own block for the printer, with its private copy count set.
SelfDMode WithCopies(LONG copies) {
  SelfDMode b;
  UdcResetSelfDMode(&b, nullptr, kPrinter);
  b.PrivDModeArea.Signature = kSelfDModeSignature;
  UdcUpdateCmnDModeArea(&b, nullptr, kPrinter);
  b.PrivDModeArea.Copies = copies;
  return b;
}

class CopyCount : public PrinterFixture, public testing::WithParamInterface<LONG> {};

TEST_P(CopyCount, FromTheCallersPrivatePartBecomesOne) {
  SelfDMode app = WithCopies(GetParam());
  // The public count says nothing: the driver's own private part is taken whole.
  app.CmnDModeArea.dmFields &= ~DM_COPIES;
  for (DWORD code : {DWORD(CfcCallerDocumentSheet), DWORD(CfcCallerDeviceCapabilities)}) {
    SelfDMode out;
    ASSERT_EQ(CfcConvertSelfDMode(&out, &app.CmnDModeArea, printer_, kName, 0, CFC_OUT_BLOCK | CFC_MERGE, code),
              TRUE);
    EXPECT_EQ(out.PrivDModeArea.Copies, 1) << "caller code " << code;
    EXPECT_EQ(out.CmnDModeArea.dmCopies, 1) << "caller code " << code;
  }
}

TEST_P(CopyCount, FromTheStoredSettingsBecomesOne) {
  SelfDMode stored = WithCopies(GetParam());
  StoreDevMode(&stored);
  StoreTail(&stored.RegDModeArea, kRegDModeSize);
  SelfDMode out;
  ASSERT_EQ(CfcConvertSelfDMode(&out, nullptr, printer_, kName, 0, kDeviceFlags, CfcCallerEnablePDEV), TRUE);
  EXPECT_EQ(out.PrivDModeArea.Copies, 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, CopyCount, testing::Values(0, -5, LONG(0x80000000)));

TEST_F(PrinterFixture, ALargeStoredCopyCountIsKept) {
  SelfDMode stored = WithCopies(20000);
  StoreDevMode(&stored);
  StoreTail(&stored.RegDModeArea, kRegDModeSize);
  SelfDMode out;
  ASSERT_EQ(CfcConvertSelfDMode(&out, nullptr, printer_, kName, 0, kDeviceFlags, CfcCallerEnablePDEV), TRUE);
  EXPECT_EQ(out.PrivDModeArea.Copies, 20000);
}

}  // namespace
