// Building the published status block from the status buffer.
#include "langmon/status_block.h"

#include <cstring>

StatusMapBlock MakeStatusMapBlock(const PrinterStatusBytes& status) {
  StatusMapBlock block{};
  // Splits 65 into 0x41 and 0x00, low byte first, whatever the host's byte order.
  const BYTE length[2] = {static_cast<BYTE>(kStatusMapLength & 0xFF), static_cast<BYTE>(kStatusMapLength >> 8)};
  std::memcpy(&block.Length, length, sizeof length);
  // Bytes 0 to 63 go here; byte 64 becomes Spare.
  std::memcpy(block.Status, status.Bytes.data(), kStatusByteCount);
  block.Spare = status.Bytes[kStatusByteCount];
  block.Reserved = 0;
  return block;
}
