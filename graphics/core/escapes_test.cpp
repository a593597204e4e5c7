// The escape table: support queries, the copy count, pass-through and
// technology, and the inputs the escapes refuse to read.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/core/ddi_entry.h"
#include "graphics/core/testing/driver_test_support.h"

namespace {

using gfxtest::TestBlock;

class Escapes : public ::testing::Test {
 protected:
  ULONG Query(USHORT escape) { return DrvEscape(block_.surface(), QUERYESCSUPPORT, 2, &escape, 0, nullptr); }
  ULONG SetCopies(ULONG inSize, const void* in, ULONG outSize, void* out) {
    return DrvEscape(block_.surface(), SETCOPYCOUNT, inSize, const_cast<void*>(in), outSize, out);
  }
  TestBlock block_;
};

TEST_F(Escapes, SupportQueries) {
  const std::pair<USHORT, ULONG> table[] = {
      {QUERYESCSUPPORT, 1}, {SETCOPYCOUNT, 1}, {PASSTHROUGH, 1}, {GETTECHNOLOGY, 0}, {9, 0}, {0, 0}, {0xFFFF, 0},
  };
  for (auto [escape, answer] : table) EXPECT_EQ(Query(escape), answer) << "escape " << escape;
  // The asked escape is the first 16 bits of a longer input too.
  const ULONG asked = SETCOPYCOUNT | 0xABCD0000;
  EXPECT_EQ(DrvEscape(block_.surface(), QUERYESCSUPPORT, 4, const_cast<ULONG*>(&asked), 0, nullptr), 1u);
  // A query without two bytes of input asks nothing.
  USHORT escape = SETCOPYCOUNT;
  EXPECT_EQ(DrvEscape(block_.surface(), QUERYESCSUPPORT, 1, &escape, 0, nullptr), 0u);
  EXPECT_EQ(DrvEscape(block_.surface(), QUERYESCSUPPORT, 2, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(DrvEscape(block_.surface(), GETTECHNOLOGY, 0, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(DrvEscape(block_.surface(), 4711, 0, nullptr, 0, nullptr), 0u);
}

TEST_F(Escapes, SetCopyCount) {
  block_->PublicDevice.Copies = 2;
  struct Case {
    const char* what;
    ULONG inSize;
    bool withInput;
    LONG input;
    LONG copies;
  } cases[] = {
      {"a count of 5", 4, true, 5, 5},
      {"a 2-byte input keeps the count", 2, true, 9, 5},
      {"no input keeps the count", 0, false, 0, 5},
      {"a size without a buffer reads nothing", 4, false, 0, 5},
      {"zero becomes one", 4, true, 0, 1},
      {"a negative count becomes one", 4, true, -3, 1},
      {"a large count is kept", 4, true, 20000, 20000},
  };
  for (const auto& c : cases) {
    LONG out = -99;
    EXPECT_EQ(SetCopies(c.inSize, c.withInput ? &c.input : nullptr, sizeof out, &out), 1u) << c.what;
    EXPECT_EQ(block_->PublicDevice.Copies, c.copies) << c.what;
    EXPECT_EQ(out, c.copies) << c.what << ": the count is reported";
  }
  // An output smaller than a count gets nothing.
  LONG in = 7;
  BYTE small[3] = {1, 2, 3};
  EXPECT_EQ(SetCopies(4, &in, sizeof small, small), 1u);
  EXPECT_EQ(small[0], 1);
  EXPECT_EQ(block_->PublicDevice.Copies, 7);
  // An unaligned input is read as it stands.
  BYTE unaligned[5] = {0};
  const LONG eleven = 11;
  std::memcpy(unaligned + 1, &eleven, 4);
  EXPECT_EQ(SetCopies(4, unaligned + 1, 0, nullptr), 1u);
  EXPECT_EQ(block_->PublicDevice.Copies, 11);
}

TEST_F(Escapes, BadBlockIsRefused) {
  SURFOBJ none{};
  SetLastError(0);
  EXPECT_EQ(DrvEscape(&none, QUERYESCSUPPORT, 0, nullptr, 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DrvEscape(nullptr, SETCOPYCOUNT, 0, nullptr, 0, nullptr), 0u);
}

}  // namespace
