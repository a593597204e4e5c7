// The raw status as the monitor keeps and publishes it: the 65-byte status
// buffer, the monitor's two marks in byte 6, and the 68-byte block that an
// outside status viewer reads from the port's shared memory.
#pragma once

#include <array>
#include <cstddef>

#include "plat/types.h"
#include "langmon/status_table.h"

// The printer's 64 status bytes and one spare byte that stays 0.
struct PrinterStatusBytes {
  std::array<BYTE, kStatusByteCount + 1> Bytes{};
};

// Byte 6 carries the monitor's marks in every published copy.
constexpr size_t kMarkByte = 6;
constexpr BYTE kMarkQueryFailed = 0x01;   // the whole byte: no (complete) answer
constexpr BYTE kMarkJobStarting = 0x02;   // added: a job is starting and no error shows

#pragma pack(push, 1)
struct StatusMapBlock {
  WORD Length;        // 65: the status bytes and the spare byte
  BYTE Status[64];
  BYTE Spare;
  BYTE Reserved;
};
#pragma pack(pop)
static_assert(sizeof(StatusMapBlock) == 68);
static_assert(offsetof(StatusMapBlock, Length) == 0 && offsetof(StatusMapBlock, Status) == 2 &&
              offsetof(StatusMapBlock, Spare) == 66 && offsetof(StatusMapBlock, Reserved) == 67);

constexpr WORD kStatusMapLength = 65;
// Size of a mapping the monitor creates itself; it writes only the first 68.
constexpr DWORD kStatusMappingSize = 136;

// Fills the block from the buffer (little-endian length, as the platform stores it).
StatusMapBlock MakeStatusMapBlock(const PrinterStatusBytes& status);
