// The command blocks as bytes, for this build's model: job start, page start
// (label size, ZK mode, quantity, turns, cut), page end with gathered
// pass-through bytes, and job end, from settings set field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/write_control.h"
#include "graphics/core/spool_writer.h"
#include "graphics/core/testing/driver_test_support.h"
#include "graphics/core/user_device_hooks.h"
#include "model/settings_block.h"

namespace {

using gfxtest::TestBlock;

const std::string E = "\x1b";

class CommandBlocks : public ::testing::Test {
 protected:
  CommandBlocks() {
    UdcResetSelfDMode(&block_->SelfDMode, nullptr, nullptr);
    block_.AddSpoolBuffer(1024);
    block_->PrivateDevice.PrinterHandle = reinterpret_cast<HANDLE>(0x5150);
    block_->PrivateDevice.Orientation = DMORIENT_PORTRAIT;
    block_->PublicDevice.Copies = 1;
    block_->PrivateDevice.UserBuffers[UserBufferPassThrough] = passThrough_.data();
    block_->PrivateDevice.UserBufferSizes[UserBufferPassThrough] = DWORD(passThrough_.size());
  }
  PrivDModeArea& Settings() { return block_->SelfDMode.PrivDModeArea; }
  PrinterSetData& Common() { return Settings().CommonPrinterSet; }
  // What one block function wrote.
  template <class F>
  std::string Written(F f) {
    host::engine::ClearWriteLog();
    f(block_.get());
    RtgWriteSpoolFlash(block_.get());
    return gfxtest::Bytes(host::engine::WrittenBytes());
  }
  std::string StartPage() { return Written(UdgSendStartPage); }
  // The page-start block for a label size, with this model's quantity and ZK commands.
  std::string PageStart(LONG x, LONG y, const std::string& turnsAndCut, unsigned copies = 1) {
    std::string s = E + "A" + E + "CX" + std::to_string(x) + "," + std::to_string(y) + E + "Z" + E + "A";
    if (kZkOption) s += E + "TM0";
    return s + E + "Q" + std::to_string(copies) + E + "N" + turnsAndCut;
  }
  LONG Dots(LONG tenthsMm) { return tenthsMm * g_ModelProfile.DotsPerMm / 10; }

  host::engine::WriteRecorder recorder_;
  TestBlock block_;
  std::vector<BYTE> passThrough_ = std::vector<BYTE>(0x10000, 0);
};

TEST_F(CommandBlocks, JobStartSendsModeDensityAndSpeedAsStored) {
  const std::string expected = E + "A" + E + "EM2" + E + "Z" + E + "A" + E + "#E" +
                               std::to_string(g_ModelProfile.DensityDefault) + E + "Z" + E + "A" + E + "CS" +
                               std::to_string(g_ModelProfile.SpeedCount) + E + "Z";
  EXPECT_EQ(Written(UdgSendStartDoc), expected);
  // A speed outside the list still goes out as stored.
  Common().PrintSpeed = 0;
  EXPECT_NE(Written(UdgSendStartDoc).find(E + "CS0" + E + "Z"), std::string::npos);
}

TEST_F(CommandBlocks, DefaultPageStart) {
  EXPECT_EQ(StartPage(), PageStart(Dots(800), Dots(1120), E + "CT0"));
}

TEST_F(CommandBlocks, LabelSizeOfUserAndCustomPapers) {
  // User paper 1 at 500 x 300 (its size slot is two records further on).
  Settings().PaperSize = 257;
  Settings().PrinterSet[2].UserPaperWidth = 500;
  Settings().PrinterSet[2].UserPaperLength = 300;
  block_->PrivateDevice.Orientation = DMORIENT_LANDSCAPE;
  EXPECT_EQ(StartPage(), PageStart(Dots(500), Dots(300), E + "R" + E + "CT0"));
  block_->PrivateDevice.Orientation = DMORIENT_PORTRAIT;
  EXPECT_EQ(StartPage(), PageStart(Dots(300), Dots(500), E + "CT0"));
  // The custom paper takes its clamped size.
  Settings().PaperSize = 256;
  Settings().ClampedLength = 40;
  Settings().ClampedWidth = 1120;
  EXPECT_EQ(StartPage(), PageStart(Dots(40), Dots(1120), E + "CT0"));
}

TEST_F(CommandBlocks, TurnsQuantityAndCut) {
  // The paper's own turn count counts also when it uses the common record.
  Settings().PrinterSet[0].RotateCount = 2;
  block_->PrivateDevice.Orientation = DMORIENT_LANDSCAPE;
  block_->PublicDevice.Copies = 5;
  Common().RunMode = 1;
  Common().CutCount = 5;
  EXPECT_EQ(StartPage(), PageStart(Dots(1120), Dots(800), E + "R" + E + "R" + E + "R" + E + "CT5", 5));
  // A cut asked for by pass-through data: "CT1" once, then the record's cut again.
  Settings().OneShotCut = 1;
  EXPECT_NE(StartPage().find(E + "CT1"), std::string::npos);
  EXPECT_EQ(Settings().OneShotCut, 0);
  EXPECT_NE(StartPage().find(E + "CT5"), std::string::npos);
}

TEST_F(CommandBlocks, OutOfRangeSpeedUsesTheDefaultRecordForThePage) {
  Settings().PrinterSet[0].UseCommon = 0;
  Settings().PrinterSet[0].PrintSpeed = 0;
  Settings().PrinterSet[0].RunMode = 1;
  Settings().PrinterSet[0].CutCount = 9;
  Settings().PrinterSet[0].RotateCount = 2;
  EXPECT_EQ(StartPage(), PageStart(Dots(800), Dots(1120), E + "CT0"));
  EXPECT_EQ(Settings().PrinterSet[0].PrintSpeed, 0) << "the stored settings stay";
}

TEST_F(CommandBlocks, PageEndSendsPendingPassThroughThenCloses) {
  const std::string data = E + "A" + E + "XYZ" + E + "Z";
  std::copy(data.begin(), data.end(), passThrough_.begin());
  Settings().PassThroughCount = LONG(data.size());
  Settings().PassThroughPending = 0;
  EXPECT_EQ(Written(UdgSendEndPage), E + "Z") << "nothing pending: the bytes stay";
  EXPECT_EQ(Settings().PassThroughCount, LONG(data.size()));
  Settings().PassThroughPending = 1;
  Settings().OneShotCut = 1;
  EXPECT_EQ(Written(UdgSendEndPage), data + E + "Z");
  EXPECT_EQ(Settings().PassThroughCount, 0);
  EXPECT_EQ(Settings().PassThroughPending, 0);
  EXPECT_EQ(Settings().OneShotCut, 0);
  // A count beyond the buffer sends the buffer, never more.
  Settings().PassThroughPending = 1;
  Settings().PassThroughCount = 0x7FFFFFFF;
  EXPECT_EQ(Written(UdgSendEndPage).size(), passThrough_.size() + 2);
}

TEST_F(CommandBlocks, JobEndAndItsCut) {
  const std::string end = E + "A" + E + "EM0" + (kZkOption ? E + "TM0" : "") + E + "Z";
  EXPECT_EQ(Written(UdgSendEndDoc), end);
  Common().EndCut = 1;
  EXPECT_EQ(Written(UdgSendEndDoc), end + E + "A" + E + "NC" + E + "Z");
  // The paper's own record decides when it does not use the common one.
  Settings().PrinterSet[0].UseCommon = 0;
  Settings().PrinterSet[0].EndCut = 0;
  EXPECT_EQ(Written(UdgSendEndDoc), end);
}

TEST_F(CommandBlocks, TheViewerStreamSendsNoCommands) {
  Settings().SendForm = 3;
  Settings().OneShotCut = 1;
  Settings().PassThroughPending = 1;
  Settings().PassThroughCount = 4;
  for (auto f : {UdgSendStartDoc, UdgSendStartPage, UdgSendEndPage, UdgSendEndDoc}) EXPECT_EQ(Written(f), "");
  EXPECT_EQ(Settings().OneShotCut, 1);
  EXPECT_EQ(Settings().PassThroughCount, 4);
}

TEST_F(CommandBlocks, TwoDevicesFormatInTheirOwnBuffers) {
  TestBlock other;
  EXPECT_NE(static_cast<void*>(block_->UserDeviceState.SendCmd), static_cast<void*>(other->UserDeviceState.SendCmd));
  EXPECT_EQ(sizeof block_->UserDeviceState.SendCmd, 32u);
}

}  // namespace
