// The raw status as the monitor keeps it, the 65-byte status buffer, and the
// published block made from it (its layout and marks: twzrn/published_status.h).
#pragma once

#include <array>
#include <cstddef>

#include "plat/types.h"
#include "twzrn/published_status.h"

// The printer's 64 status bytes and one spare byte that stays 0.
struct PrinterStatusBytes {
  std::array<BYTE, kStatusByteCount + 1> Bytes{};
};

// Fills the block from the buffer (little-endian length, as the platform stores it).
StatusMapBlock MakeStatusMapBlock(const PrinterStatusBytes& status);
