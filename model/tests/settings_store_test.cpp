// The settings a device or a dialog obtains from a real installed printer:
// the stored DEVMODE and tail, the caller's DEVMODE, and what the conversion
// hands out, for each combination; tails of the wrong size; allocation
// failures that must neither leak nor write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/pool_control.h"
#include "model/settings_block.h"
#include "model/tests/printer_fixture.h"
#include "model/tests/case_names.h"

namespace {

using model_test::PrinterFixture;

// Asks for the whole block, tail included, with the caller's DEVMODE merged in.
constexpr DWORD kDeviceFlags = CFC_OUT_BLOCK | CFC_MERGE_DEVICE;  // 0x3000

// A block of this driver as a printer or an application would hold it,
// with values that differ from the defaults.
SelfDMode Marked(LPCWSTR name, LONG paper, LONG sendForm, WORD sheetMode, LONG copies) {
  // The reset fills the whole block first; only the fields that tests tell apart are replaced
  // afterwards. The values are not checked, so a test can pass an illegal one on purpose.
  SelfDMode b;
  UdcResetSelfDMode(&b, nullptr, name);
  b.PrivDModeArea.PaperSize = paper;
  b.PrivDModeArea.SendForm = sendForm;
  b.PrivDModeArea.Copies = copies;
  b.RegDModeArea.PropSheetMode = sheetMode;
  b.PrivDModeArea.Signature = kSelfDModeSignature;
  // Comes last because the public area is built from the private fields; done earlier, it would
  // still show the default paper and copies.
  UdcUpdateCmnDModeArea(&b, nullptr, name);
  return b;
}

// Another driver's DEVMODE: public part only, asking for landscape and 3 copies.
DEVMODEW Foreign() {
  DEVMODEW dm{};
  // Thirteen characters and the terminator. The name fits the printer, so it is not the name that
  // gives this DEVMODE away as foreign.
  std::memcpy(dm.dmDeviceName, u"Label Printer", 14 * 2);
  dm.dmSpecVersion = 0x0401;
  // Differs from the 0x0328 this driver expects, which together with the missing private part
  // keeps it from being accepted as its own.
  dm.dmDriverVersion = 0x0100;
  dm.dmSize = 220;
  dm.dmDriverExtra = 0;
  // Paper size has no bit here, so a merge may change orientation and copies but not the paper.
  dm.dmFields = DM_ORIENTATION | DM_COPIES;
  dm.dmOrientation = 2;
  dm.dmCopies = 3;
  return dm;
}

// What the printer holds before the conversion. Missing and OtherDriver still store a good tail,
// whereas TailUnreadable stores a good DEVMODE without one.
enum class Stored { Mine, Missing, OtherDriver, TailUnreadable };
enum class App { None, Mine, Other };

struct BlockCase {
  const char* what;
  Stored stored;
  App app;
  LONG paper, sendForm;  // the private part that wins
  // The caller's block carries 1 in its own tail as well, so a 0 beside App::Mine shows that the
  // tail is never taken from the caller.
  WORD sheetMode;        // the tail that wins (1 stored, 0 default)
  LONG orientation, copies;
};

class DeviceBlock : public PrinterFixture, public testing::WithParamInterface<BlockCase> {};

// Stored block and caller's block differ in paper, form and copies (260, 2, 1 against 262, 1, 5),
// so the result shows where each part came from.
TEST_P(DeviceBlock, Holds) {
  const BlockCase& c = GetParam();
  SelfDMode stored = Marked(kName, 260, 2, 1, 1);
  switch (c.stored) {
    case Stored::Mine:
      StoreDevMode(&stored);
      StoreTail(&stored.RegDModeArea, 416);
      break;
    // A tail alone is not enough: without an accepted DEVMODE beside it the defaults are used for
    // the tail too.
    case Stored::Missing:
      StoreTail(&stored.RegDModeArea, 416);
      break;
    case Stored::OtherDriver: {
      DEVMODEW other = Foreign();
      StoreDevMode(&other);
      StoreTail(&stored.RegDModeArea, 416);
      break;
    }
    case Stored::TailUnreadable:
      StoreDevMode(&stored);
      break;
  }
  SelfDMode appBlock = Marked(kName, 262, 1, 1, 5);
  DEVMODEW foreign = Foreign();
  // For a block of this driver the pointer leads to the public part, with the private part lying
  // directly behind it, where the conversion looks for it.
  const DEVMODEW* app = c.app == App::Mine ? &appBlock.CmnDModeArea : c.app == App::Other ? &foreign : nullptr;

  SelfDMode out;
  // A filler that differs from the expected values, so a field the conversion failed to write
  // would not pass by chance.
  std::memset(&out, 0xEE, sizeof out);
  ASSERT_EQ(CfcConvertSelfDMode(&out, app, printer_, kName, 0, kDeviceFlags, CfcCallerEnablePDEV), TRUE);
  EXPECT_EQ(out.PrivDModeArea.PaperSize, c.paper);
  EXPECT_EQ(out.PrivDModeArea.SendForm, c.sendForm);
  EXPECT_EQ(out.RegDModeArea.PropSheetMode, c.sheetMode);
  EXPECT_EQ(out.PrivDModeArea.Orientation, c.orientation);
  EXPECT_EQ(out.PrivDModeArea.Copies, c.copies);
  EXPECT_EQ(out.PrivDModeArea.Signature, kSelfDModeSignature);
  EXPECT_EQ(out.CmnDModeArea.dmPaperSize, c.paper);
  EXPECT_EQ(out.CmnDModeArea.dmCopies, c.copies);
  EXPECT_EQ(std::u16string(out.CmnDModeArea.dmDeviceName), kName);
  if (c.sheetMode == 0) {
    EXPECT_EQ(std::u16string(out.RegDModeArea.DefaultInfoText[0]), u"Q-5500");
  }
  if (c.stored == Stored::Mine && c.app == App::None) {
    // The public area is the stored one as read.
    EXPECT_EQ(std::memcmp(&out, &stored, kDevModeFormSize), 0);
  }
}

// An accepted caller block replaces the whole private part, giving 262, 1 and 5 copies. A foreign
// one only adds its public fields: over the stored block the result is 260 and 2 with landscape
// and 3 copies, over the defaults 257 and 0 with the same two changes.
INSTANTIATE_TEST_SUITE_P(
    Settings, DeviceBlock,
    testing::Values(BlockCase{"storedNoApp", Stored::Mine, App::None, 260, 2, 1, 1, 1},
                    BlockCase{"storedAppMine", Stored::Mine, App::Mine, 262, 1, 1, 1, 5},
                    BlockCase{"storedAppOther", Stored::Mine, App::Other, 260, 2, 1, 2, 3},
                    BlockCase{"missingNoApp", Stored::Missing, App::None, 257, 0, 0, 1, 1},
                    BlockCase{"missingAppMine", Stored::Missing, App::Mine, 262, 1, 0, 1, 5},
                    BlockCase{"missingAppOther", Stored::Missing, App::Other, 257, 0, 0, 2, 3},
                    BlockCase{"otherDriverNoApp", Stored::OtherDriver, App::None, 257, 0, 0, 1, 1},
                    BlockCase{"otherDriverAppMine", Stored::OtherDriver, App::Mine, 262, 1, 0, 1, 5},
                    BlockCase{"otherDriverAppOther", Stored::OtherDriver, App::Other, 257, 0, 0, 2, 3},
                    BlockCase{"noTailNoApp", Stored::TailUnreadable, App::None, 257, 0, 0, 1, 1},
                    BlockCase{"noTailAppMine", Stored::TailUnreadable, App::Mine, 262, 1, 0, 1, 5},
                    BlockCase{"noTailAppOther", Stored::TailUnreadable, App::Other, 257, 0, 0, 2, 3}),
    CaseName());

class TailSize : public PrinterFixture, public testing::WithParamInterface<DWORD> {};

// The tail must have exactly 416 bytes. One byte less or more makes the stored DEVMODE unusable as
// well, although it is valid by itself.
TEST_P(TailSize, OnlyAWholeTailKeepsTheStoredSettings) {
  SelfDMode stored = Marked(kName, 263, 3, 1, 2);
  StoreDevMode(&stored);
  std::vector<BYTE> tail(GetParam(), 0);
  // With 415 bytes the last one is cut off; with 417 a zero follows a tail that is otherwise
  // complete.
  std::memcpy(tail.data(), &stored.RegDModeArea, std::min<size_t>(tail.size(), 416));
  StoreTail(tail.data(), DWORD(tail.size()));

  SelfDMode block;
  ASSERT_TRUE(RtcReadRegSelfDMode(&block, printer_, kName, 0, 0, 0));
  SelfDMode defaults;
  UdcResetSelfDMode(&defaults, printer_, kName);
  // The reset leaves the signature at 0 while the block read from the printer carries it, so it is
  // set before the byte comparison.
  defaults.PrivDModeArea.Signature = kSelfDModeSignature;
  if (GetParam() == 416) {
    EXPECT_EQ(std::memcmp(&block, &stored, sizeof block), 0);
  } else {
    // Public, private and tail all take the defaults: never a mixture.
    EXPECT_EQ(std::memcmp(&block, &defaults, sizeof block), 0);
  }
}
INSTANTIATE_TEST_SUITE_P(Settings, TailSize, testing::Values(415u, 416u, 417u));

TEST_F(PrinterFixture, StoredBlockIsSanitisedOnRead) {
  SelfDMode stored = Marked(kName, 260, 2, 1, 1);
  // Changed after the public area was built, which therefore still names paper 260. The 257
  // expected below shows that the private value is judged and replaced, not repaired from the
  // public one.
  stored.PrivDModeArea.GraphicsDither = 12;
  stored.PrivDModeArea.PaperSize = 9;
  StoreDevMode(&stored);
  StoreTail(&stored.RegDModeArea, 416);
  SelfDMode block;
  ASSERT_TRUE(RtcReadRegSelfDMode(&block, printer_, kName, 0, 0, 0));
  EXPECT_EQ(block.PrivDModeArea.GraphicsDither, 1);
  EXPECT_EQ(block.PrivDModeArea.PaperSize, 257);
  EXPECT_EQ(block.PrivDModeArea.SendForm, 2);          // valid: kept
  EXPECT_EQ(block.RegDModeArea.PropSheetMode, 1);      // the stored tail
}

TEST_F(PrinterFixture, AcceptedCallerPrivatePartIsSanitised) {
  // Form 9 is out of range and paper 261 is legal: passing the ownership test does not exempt
  // single values from the range check, and a bad one does not cost the caller the rest of the
  // block.
  SelfDMode app = Marked(kName, 261, 9, 0, 1);
  app.PrivDModeArea.PrinterSet[2].RotateCount = -4;
  SelfDMode out;
  ASSERT_TRUE(CfcConvertSelfDMode(&out, &app.CmnDModeArea, printer_, kName, 0, kDeviceFlags, CfcCallerEnablePDEV));
  EXPECT_EQ(out.PrivDModeArea.PaperSize, 261);
  EXPECT_EQ(out.PrivDModeArea.SendForm, 0);
  EXPECT_EQ(out.PrivDModeArea.PrinterSet[2].RotateCount, 0);
}

struct OutCase {
  const char* what;
  DWORD flags;
  // Bytes expected to be written from the start of the buffer; the remainder has to keep its
  // filler.
  size_t written;
};
class ConvertOutput : public PrinterFixture, public testing::WithParamInterface<OutCase> {};

TEST_P(ConvertOutput, WritesExactlyTheAskedForm) {
  // Longer by 64 bytes than the largest form, so a write past the end changes filler and not
  // foreign memory.
  std::vector<BYTE> out(kSelfDModeSize + 64, 0xEE);
  ASSERT_EQ(CfcConvertSelfDMode(out.data(), nullptr, printer_, kName, 0, GetParam().flags, CfcCallerDriverDefault),
            TRUE);
  SelfDMode defaults;
  UdcResetSelfDMode(&defaults, printer_, kName);
  defaults.PrivDModeArea.Signature = kSelfDModeSignature;
  size_t n = GetParam().written;
  // Nothing is stored on this printer, so the output equals the defaults with the signature set.
  // For a length of 0 the comparison holds trivially and the loop below does the checking.
  EXPECT_EQ(std::memcmp(out.data(), &defaults, n), 0);
  for (size_t i = n; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "byte " << i;
}
// Flags 0x000A give the form without the tail. A merge flag alone selects no output form, so the
// call succeeds and the buffer stays untouched.
INSTANTIATE_TEST_SUITE_P(Settings, ConvertOutput,
                         testing::Values(OutCase{"devmode", CFC_OUT_DEVMODE, kDevModeFormSize},
                                         OutCase{"block", CFC_OUT_BLOCK, kSelfDModeSize},
                                         OutCase{"convertFlags", 0x000A, kDevModeFormSize},
                                         OutCase{"none", CFC_MERGE, 0}),
                         CaseName());

// Flags of 0 ask for the size only. The buffer of 16 bytes is far too small for a block, so it
// must not be written, and no tail may be stored as a side effect.
TEST_F(PrinterFixture, SizeQueryTouchesNothing) {
  std::vector<BYTE> out(16, 0xEE);
  EXPECT_EQ(CfcConvertSelfDMode(out.data(), nullptr, printer_, kName, 0, 0, 1), LONG(kSelfDModeSize));
  for (BYTE b : out) EXPECT_EQ(b, 0xEE);
  EXPECT_TRUE(StoredTail().empty());
}

TEST_F(PrinterFixture, TailIsWrittenOnlyWithTheRightToChangeThePrinter) {
  SelfDMode block = Marked(kName, 260, 2, 1, 1);
  EXPECT_TRUE(RtcWriteRegSelfDMode(&block, printer_, kName, 0, 0, 0));
  std::vector<BYTE> tail = StoredTail();
  ASSERT_EQ(tail.size(), 416u);
  EXPECT_EQ(std::memcmp(tail.data(), &block.RegDModeArea, 416), 0);

  HANDLE user = Open(0);
  ASSERT_NE(user, nullptr);
  // Differs from the stored block in the sheet mode, which lies in the tail, so a write that got
  // through would change the bytes compared at the end.
  SelfDMode other = Marked(kName, 260, 2, 0, 1);
  EXPECT_FALSE(RtcWriteRegSelfDMode(&other, user, kName, 0, 0, 0));
  // The conversion's own tail write fails the same way and stores nothing.
  EXPECT_TRUE(CfcConvertSelfDMode(nullptr, nullptr, user, kName, 0, CFC_WRITE_TAIL, CfcCallerPrinterSheet));
  ClosePrinter(user);
  EXPECT_EQ(StoredTail(), tail);
}

TEST_F(PrinterFixture, ConversionWritesTheTailWhenAsked) {
  // Without an output buffer the stored tail is the only result. Since the printer holds no
  // settings yet, it is the default one.
  ASSERT_TRUE(CfcConvertSelfDMode(nullptr, nullptr, printer_, kName, 0, CFC_WRITE_TAIL, CfcCallerPrinterSheet));
  SelfDMode defaults;
  UdcResetSelfDMode(&defaults, printer_, kName);
  std::vector<BYTE> tail = StoredTail();
  ASSERT_EQ(tail.size(), 416u);
  EXPECT_EQ(std::memcmp(tail.data(), &defaults.RegDModeArea, 416), 0);
}

// Every allocation the conversion makes, failed in turn: no block is left
// behind, and a failed conversion writes nothing.
TEST_F(PrinterFixture, AllocationFailuresLeakNothing) {
  SelfDMode stored = Marked(kName, 260, 2, 1, 1);
  StoreDevMode(&stored);
  StoreTail(&stored.RegDModeArea, 416);
  int failedCalls = 0;
  // The count goes on past the point where a failure can still be injected; in such rounds the
  // conversion has to succeed.
  for (uint64_t n = 1; n <= 8; ++n) {
    host::pool::Scope scope;
    host::pool::FailNth(n);
    std::vector<BYTE> out(kSelfDModeSize, 0xEE);
    LONG result = CfcConvertSelfDMode(out.data(), nullptr, printer_, kName, 0, kDeviceFlags, CfcCallerEnablePDEV);
    // Read before the failures are cleared, since the result is judged only afterwards.
    bool injected = host::pool::InjectedFailures() > 0;
    host::pool::ClearFailures();
    EXPECT_EQ(scope.LeakedBlocks(), 0) << "failing allocation " << n;
    if (result == FALSE) {
      ++failedCalls;
      // A failed call is acceptable only when an allocation was really made to fail; otherwise the
      // conversion itself would be at fault.
      EXPECT_TRUE(injected);
      for (BYTE b : out) ASSERT_EQ(b, 0xEE) << "failing allocation " << n;
    } else {
      // A failed information buffer makes the stored settings unreadable:
      // the block is then the defaults, never a mixture.
      const auto* block = reinterpret_cast<const SelfDMode*>(out.data());
      EXPECT_TRUE(block->PrivDModeArea.PaperSize == 260 || block->PrivDModeArea.PaperSize == 257) << n;
      // Paper 260 and sheet mode 1 both come from the stored settings, so they must appear
      // together or not at all.
      EXPECT_EQ(block->PrivDModeArea.PaperSize == 260, block->RegDModeArea.PropSheetMode == 1) << n;
    }
  }
  EXPECT_EQ(failedCalls, 1);  // only the work block's own allocation fails the call
}

// Picks the failing allocation by its tag and not by its position, so the test does not depend on
// the order in which the conversion allocates. The tag differs between the kernel side and the
// user side.
TEST_F(PrinterFixture, WorkBlockFailureByTag) {
  host::pool::Scope scope;
#if defined(Q7_SIDE_KERNEL)
  host::pool::FailTag(PoolTag("Dad0"));
#else
  host::pool::FailTag(host::pool::kUserGlobalTag);
#endif
  std::vector<BYTE> out(kSelfDModeSize, 0xEE);
  EXPECT_EQ(CfcConvertSelfDMode(out.data(), nullptr, printer_, kName, 0, kDeviceFlags, CfcCallerEnablePDEV), FALSE);
  for (BYTE b : out) ASSERT_EQ(b, 0xEE);
  EXPECT_EQ(scope.LeakedBlocks(), 0);
}

}  // namespace
