// The spool writer as the engine sees it: the EngWritePrinter calls it makes
// for buffered and direct writes, short writes continued, and a failed
// write that silences the rest of the document.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/write_control.h"
#include "graphics/core/spool_writer.h"
#include "graphics/core/testing/driver_test_support.h"

namespace {

using gfxtest::TestBlock;
using host::engine::ScriptedWrite;
using host::engine::WriteOutcome;

// An arbitrary non-null value: the tests only compare it with the handle the write log reports.
HANDLE const kPrinter = reinterpret_cast<HANDLE>(0x5150);

// The values wrap after 255, so Pattern(1000, 0) runs 0..255 again and again. Different start
// values for successive writes let a byte comparison notice swapped or lost pieces.
std::vector<BYTE> Pattern(size_t n, BYTE start) {
  std::vector<BYTE> v(n);
  std::iota(v.begin(), v.end(), start);
  return v;
}

// Pairs a recorder of the engine's writes with a block whose spool buffer holds 1024 bytes, the
// capacity that the sizes in the tests below are chosen around.
class SpoolWriter : public ::testing::Test {
 protected:
  SpoolWriter() {
    block_.AddSpoolBuffer(1024);
    block_->PrivateDevice.PrinterHandle = kPrinter;
  }
  BOOL Write(const std::vector<BYTE>& bytes) { return RtgWriteSpool(block_.get(), bytes.data(), DWORD(bytes.size())); }
  // The sizes of the engine calls so far.
  std::vector<DWORD> Calls() const {
    // Gives the requested sizes, not the accepted ones, so a write the engine takes in part still
    // shows the full size asked for.
    std::vector<DWORD> sizes;
    for (const auto& c : host::engine::WriteLog()) sizes.push_back(c.requested);
    return sizes;
  }
  host::engine::WriteRecorder recorder_;
  TestBlock block_;
};

TEST_F(SpoolWriter, GathersSmallWritesAndFlushesWhenFull) {
  EXPECT_TRUE(Write(Pattern(1000, 0)));
  EXPECT_TRUE(Calls().empty());
  // 1000 + 23 = 1023 stays below the capacity of 1024, so no engine call is due yet.
  EXPECT_TRUE(Write(Pattern(23, 1)));  // 1023 waiting: still buffered
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(Write(Pattern(1, 2)));  // 1024 would fill it: the 1023 go first
  EXPECT_EQ(Calls(), std::vector<DWORD>{1023});
  // The waiting bytes left before the new one was stored, so the buffer now holds that single
  // byte.
  EXPECT_EQ(block_->PrivateDevice.SpoolFill, 1u);
  EXPECT_TRUE(RtgWriteSpoolFlash(block_.get()));
  EXPECT_EQ(Calls(), (std::vector<DWORD>{1023, 1}));
  EXPECT_TRUE(RtgWriteSpoolFlash(block_.get())) << "an empty buffer flushes nothing";
  EXPECT_EQ(Calls().size(), 2u);
  EXPECT_EQ(host::engine::WriteLog()[0].printer, kPrinter);
}

// The sum 1000 + 24 is exactly the capacity, and that already counts as full: the 1000 are sent
// and the 24 wait alone. The joined bytes are compared as well, because the sizes would not show a
// wrong order.
TEST_F(SpoolWriter, TheWaitingThousandGoBeforeTwentyFourMore) {
  const auto first = Pattern(1000, 0);
  const auto second = Pattern(24, 100);
  EXPECT_TRUE(Write(first));
  EXPECT_TRUE(Write(second));
  EXPECT_EQ(Calls(), std::vector<DWORD>{1000});
  EXPECT_EQ(block_->PrivateDevice.SpoolFill, 24u);
  EXPECT_TRUE(RtgWriteSpoolFlash(block_.get()));
  std::vector<BYTE> all = first;
  all.insert(all.end(), second.begin(), second.end());
  EXPECT_EQ(host::engine::WrittenBytes(), all);
}

TEST_F(SpoolWriter, CapacityIsBufferedOneMoreGoesStraightAfterTheWaitingBytes) {
  // A write of exactly the capacity into an empty buffer is kept whole; the limit for a direct
  // write is a length above 1024.
  EXPECT_TRUE(Write(Pattern(1024, 0)));
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(block_->PrivateDevice.SpoolFill, 1024u);
  EXPECT_TRUE(RtgWriteSpoolFlash(block_.get()));
  // Drops the record of the first flush, so the sizes and bytes checked below start with the small
  // write.
  host::engine::ClearWriteLog();

  const auto small = Pattern(10, 7);
  const auto large = Pattern(1025, 50);
  EXPECT_TRUE(Write(small));
  EXPECT_TRUE(Write(large));
  // The 10 waiting bytes must reach the engine before the 1025 direct ones, or the printer would
  // get the data out of order.
  EXPECT_EQ(Calls(), (std::vector<DWORD>{10, 1025}));
  std::vector<BYTE> all = small;
  all.insert(all.end(), large.begin(), large.end());
  EXPECT_EQ(host::engine::WrittenBytes(), all);
  EXPECT_TRUE(block_->PrivateDevice.JobState & DataWritten);
}

TEST_F(SpoolWriter, ShortWritesAreContinuedWithTheRest) {
  // The engine takes 300 of 1000, then 200 of the remaining 700, and the unscripted third call
  // takes the last 500. Each retry has to start behind the bytes already accepted.
  host::engine::ScriptWrites({{WriteOutcome::Short, 300}, {WriteOutcome::Short, 200}});
  const auto bytes = Pattern(1000, 3);
  // An empty write answers TRUE and leaves no trace: the first call logged below is still the one
  // for 1000 bytes.
  EXPECT_TRUE(Write(Pattern(0, 0)));
  EXPECT_TRUE(RtgWriteSpool(block_.get(), bytes.data(), 1000));
  EXPECT_TRUE(RtgWriteSpoolFlash(block_.get()));
  EXPECT_EQ(Calls(), (std::vector<DWORD>{1000, 700, 500}));
  EXPECT_EQ(host::engine::WrittenBytes(), bytes);
}

struct FailureCase {
  const char* name;
  // The scripted answer to the first engine write of the test.
  ScriptedWrite failure;
};

class SpoolWriterFailure : public SpoolWriter, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SpoolWriterFailure, IsStickyForTheRestOfTheDocument) {
  // One outcome is scripted, and a later call would succeed as in the short-write test. The FALSE
  // answers further down therefore come from the WriteFailed state.
  host::engine::ScriptWrites({GetParam().failure});
  EXPECT_TRUE(Write(Pattern(100, 0)));
  EXPECT_FALSE(RtgWriteSpoolFlash(block_.get()));
  EXPECT_TRUE(block_->PrivateDevice.JobState & WriteFailed);
  // A failed write is not tried again, unlike a short one.
  EXPECT_EQ(Calls().size(), 1u);
  // Buffered writes still answer TRUE; every flush and direct write answers
  // FALSE without reaching the engine.
  EXPECT_TRUE(Write(Pattern(100, 0)));
  EXPECT_EQ(block_->PrivateDevice.SpoolFill, 100u);
  EXPECT_FALSE(RtgWriteSpoolFlash(block_.get()));
  EXPECT_EQ(block_->PrivateDevice.SpoolFill, 0u) << "the buffered bytes are dropped";
  // 2000 bytes exceed the buffer, so this is a direct write, which reports the failure at once.
  EXPECT_FALSE(Write(Pattern(2000, 0)));
  EXPECT_EQ(Calls().size(), 1u);
  // An empty buffer answers TRUE even after a failure, so a TRUE from a flush does not prove that
  // the document's output is intact.
  EXPECT_TRUE(RtgWriteSpoolFlash(block_.get())) << "nothing waiting";
}

// Three answers count as failure: a refused write, a success that took no bytes, and a count above
// what was given. The last argument turns the case name into the test name.
INSTANTIATE_TEST_SUITE_P(Writes, SpoolWriterFailure,
                         ::testing::Values(FailureCase{"Failed", {WriteOutcome::Fail, 0}},
                                           FailureCase{"ZeroBytes", {WriteOutcome::Zero, 0}},
                                           FailureCase{"MoreThanGiven", {WriteOutcome::Overreport, 1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpoolWriter, WithoutASpoolBufferEveryWriteIsDirect) {
  // A block without AddSpoolBuffer has capacity 0, so even 5 bytes are larger than the buffer.
  TestBlock bare;
  bare->PrivateDevice.PrinterHandle = kPrinter;
  const auto bytes = Pattern(5, 1);
  EXPECT_TRUE(RtgWriteSpool(bare.get(), bytes.data(), 5));
  EXPECT_EQ(Calls(), std::vector<DWORD>{5});
  // Nothing to send is a success without an engine call, while a null block or null data with a
  // length is refused; the final count of 1 covers these three calls.
  EXPECT_TRUE(RtgWriteSpool(bare.get(), bytes.data(), 0));
  EXPECT_FALSE(RtgWriteSpool(nullptr, bytes.data(), 5));
  EXPECT_FALSE(RtgWriteSpool(bare.get(), nullptr, 5));
  EXPECT_EQ(Calls().size(), 1u);
}

TEST(WorkBuffers, AccessorsAnswerOnlyForBuffersThatExist) {
  TestBlock block;
  BYTE sys[16], user[16];
  block->PrivateDevice.SystemBuffers[SystemBufferSpool] = sys;
  block->PrivateDevice.UserBuffers[UserBufferPassThrough] = user;
  block->PrivateDevice.UserBufferSizes[UserBufferPassThrough] = sizeof user;
  EXPECT_EQ(CfgGetSysBufferPtr(block.get(), SystemBufferSpool), sys);
  EXPECT_EQ(RtgGetUserBufferPtr(block.get(), UserBufferPassThrough), user);
  EXPECT_EQ(RtgGetUserBufferSize(block.get(), UserBufferPassThrough), sizeof user);
  // 0 and 6 are valid indexes whose buffers were never set; -1, 11 and 100 lie outside 0..10.
  for (int i : {-1, 0, 6, 11, 100}) EXPECT_EQ(CfgGetSysBufferPtr(block.get(), i), nullptr) << i;
  // Here 0, 2 and 4 are valid but unset, and -1 and 5 lie outside 0..4.
  for (int i : {-1, 0, 2, 4, 5}) EXPECT_EQ(RtgGetUserBufferPtr(block.get(), i), nullptr) << i;
  GraphicsPdev* raw = block.get();
  // Spoils the block check while the buffer pointers stay in place, so the NULL answers can come
  // from the check alone.
  raw->TailSignature = 0;
  EXPECT_EQ(CfgGetSysBufferPtr(raw, SystemBufferSpool), nullptr);
  EXPECT_EQ(RtgGetUserBufferPtr(raw, UserBufferPassThrough), nullptr);
}

}  // namespace
