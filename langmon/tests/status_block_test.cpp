// The published status block, read back the way a viewer reads the 68 bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "langmon/status_block.h"

namespace {

TEST(StatusMapBlock, LaysOutLengthStatusSpareAndReservedLittleEndian) {
  PrinterStatusBytes status;
  for (size_t i = 0; i < 64; ++i) status.Bytes[i] = static_cast<BYTE>(0xA0 + i);
  const StatusMapBlock block = MakeStatusMapBlock(status);
  BYTE raw[68];
  std::memcpy(raw, &block, sizeof raw);
  EXPECT_EQ(raw[0], 65);
  EXPECT_EQ(raw[1], 0);
  for (size_t i = 0; i < 64; ++i) EXPECT_EQ(raw[2 + i], static_cast<BYTE>(0xA0 + i)) << i;
  EXPECT_EQ(raw[66], 0);
  EXPECT_EQ(raw[67], 0);
}

}  // namespace
