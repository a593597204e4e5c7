// The printer's status bits and their meaning for the spooler: the table of
// 512 rows (one per bit of the 64 status bytes) and the reduction of an answer
// to the one (text, port-status code, severity) the port shows.
#pragma once

#include <array>
#include <span>

#include "plat/types.h"

// One row of the table, and the result of a reduction. Text is NULL for an
// empty row; Code is 0 or a port-status value 1..12; Severity is 0 none,
// 1 error, 2 warning, 3 information (the platform's port-status types).
struct StatusMessageEntry {
  const WCHAR* Text;
  LONG Code;
  DWORD Severity;
};

constexpr DWORD kSeverityNone = 0;
constexpr DWORD kSeverityError = 1;
constexpr DWORD kSeverityWarning = 2;
constexpr DWORD kSeverityInfo = 3;

constexpr size_t kStatusByteCount = 64;
constexpr size_t kStatusTableRows = kStatusByteCount * 8;
// The reduction looks at the first 16 bytes only; bytes 16..63 never show.
constexpr size_t kReducedStatusBytes = 16;

// Row = byte * 8 + bit (bit 0 the least significant).
extern const std::array<StatusMessageEntry, kStatusTableRows> splmsgtbl;

inline const StatusMessageEntry& StatusRow(size_t byte, unsigned bit) { return splmsgtbl[byte * 8 + bit]; }

// Reduces a printer answer (at least 16 bytes; shorter spans count as zero
// beyond their end) to the result shown as the port's status.
StatusMessageEntry ReduceStatus(std::span<const BYTE> status);
