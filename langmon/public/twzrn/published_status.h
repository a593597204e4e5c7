// What the status language monitor publishes for outside status viewers, in
// one header that needs nothing of the monitor's code: the layout of the
// status block in a port's shared memory, the names of a port's shared
// objects, and the table of the printer's status bits with the reduction of an
// answer to the one result the port shows. The monitor publishes with these
// definitions and a viewer reads with them, so both always agree.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "plat/types.h"

// ---- The status block ------------------------------------------------------

constexpr size_t kStatusByteCount = 64;

// Byte 6 carries the monitor's marks in every published copy.
constexpr size_t kMarkByte = 6;
constexpr BYTE kMarkQueryFailed = 0x01;  // the whole byte: no (complete) answer
constexpr BYTE kMarkJobStarting = 0x02;  // added: a job is starting and no error shows

#pragma pack(push, 1)
struct StatusMapBlock {
  WORD Length;  // 65: the status bytes and the spare byte (little-endian)
  BYTE Status[64];
  BYTE Spare;
  BYTE Reserved;
};
#pragma pack(pop)
static_assert(sizeof(StatusMapBlock) == 68);
static_assert(offsetof(StatusMapBlock, Length) == 0 && offsetof(StatusMapBlock, Status) == 2 &&
              offsetof(StatusMapBlock, Spare) == 66 && offsetof(StatusMapBlock, Reserved) == 67);

constexpr WORD kStatusMapLength = 65;
// Size of the mapping (the monitor, or a viewer that comes first, creates it);
// only the first 68 bytes are written.
constexpr DWORD kStatusMappingSize = 136;

// ---- Names of a port's shared objects --------------------------------------
// "<port>_MAP", "<port>_MUTEX", "<port>_JOBEVENT_<job id>".
//
// Encoding of the port name: ASCII letters and digits and the characters
// space . - _ : ( ) stay as they are; every other UTF-16 unit (among them the
// backslash that selects a namespace, the slash, '%' itself and every
// non-ASCII unit) becomes '%' and four upper-case hexadecimal digits. So a
// port name can never name an object outside the port's own family, and two
// different port names never share an object. Ordinary port names ("COM1:",
// "LPT1:", "USB001", "IP_127.0.0.1") come out unchanged. Names are never cut.

namespace langmon {

inline std::u16string EncodePortNameForObject(std::u16string_view portName) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  const auto keeps = [](char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
    return c == u' ' || c == u'.' || c == u'-' || c == u'_' || c == u':' || c == u'(' || c == u')';
  };
  std::u16string out;
  out.reserve(portName.size());
  for (char16_t c : portName) {
    if (keeps(c)) {
      out.push_back(c);
      continue;
    }
    out.push_back(u'%');
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(c >> shift) & 0xF]);
  }
  return out;
}

inline std::u16string StatusMappingName(std::u16string_view portName) {
  return EncodePortNameForObject(portName) + u"_MAP";
}

inline std::u16string StatusMutexName(std::u16string_view portName) {
  return EncodePortNameForObject(portName) + u"_MUTEX";
}

inline std::u16string JobEventName(std::u16string_view portName, DWORD jobId) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + jobId % 10));
    jobId /= 10;
  } while (jobId != 0);
  return EncodePortNameForObject(portName) + u"_JOBEVENT_" + digits;
}

}  // namespace langmon

// ---- The status texts -------------------------------------------------------
// The printer's status bits and their meaning for the spooler: the table of
// 512 rows (one per bit of the 64 status bytes) and the reduction of an answer
// to the one (text, port-status code, severity) the port shows.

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

constexpr size_t kStatusTableRows = kStatusByteCount * 8;
// The reduction looks at the first 16 bytes only; bytes 16..63 never show.
constexpr size_t kReducedStatusBytes = 16;

namespace langmon::detail {
// Bytes 0 and 1 carry the printer's own conditions, bytes 2..7 mostly
// "No Error" rows, everything beyond byte 7 is empty.
constexpr std::array<StatusMessageEntry, kStatusTableRows> BuildStatusTable() {
  constexpr StatusMessageEntry kNoError{u"No Error", 0, kSeverityNone};
  std::array<StatusMessageEntry, kStatusTableRows> t{};
  for (auto& row : t) row = StatusMessageEntry{nullptr, 0, kSeverityNone};
  // Byte 0: the printer's summary and near-end conditions.
  t[0] = {u"Printer Error", 8, kSeverityInfo};
  t[1] = {u"Memory Near End", 0, kSeverityWarning};
  t[2] = {u"OFFLINE", 1, kSeverityWarning};
  t[3] = {u"Waiting for Peel", 2, kSeverityError};
  t[4] = {u"Waiting for Paste", 2, kSeverityError};
  t[5] = {u"Label Near End", 3, kSeverityInfo};
  t[6] = {u"Ribon Near End", 6, kSeverityInfo};
  t[7] = {u"Running", 1, kSeverityWarning};
  // Byte 1: conditions that stop printing.
  t[8] = {u"Label End", 6, kSeverityError};
  t[9] = {u"Ribon End", 6, kSeverityError};
  t[10] = {u"Head Up", 6, kSeverityError};
  t[11] = {u"Head Devided", 6, kSeverityError};
  t[12] = {u"Head Over Heat", 6, kSeverityError};
  t[13] = {u"Cutter End", 9, kSeverityError};
  t[14] = {u"Door Open", 7, kSeverityError};
  t[15] = {u"Others Error", 10, kSeverityWarning};
  for (size_t row = 16; row < 64; ++row) t[row] = kNoError;
  t[3 * 8 + 6] = {u"No Regstory Data", 0, kSeverityNone};
  t[3 * 8 + 7] = {u"Wait Data", 0, kSeverityNone};
  t[6 * 8 + 7] = {u"Disconnected", 0, kSeverityError};
  return t;
}
}  // namespace langmon::detail

// Row = byte * 8 + bit (bit 0 the least significant).
inline constexpr std::array<StatusMessageEntry, kStatusTableRows> splmsgtbl = langmon::detail::BuildStatusTable();
static_assert(splmsgtbl[7].Code == 1 && splmsgtbl[13].Code == 9);

inline const StatusMessageEntry& StatusRow(size_t byte, unsigned bit) { return splmsgtbl[byte * 8 + bit]; }

// Reduces a printer answer (at least 16 bytes; shorter spans count as zero
// beyond their end) to the result shown as the port's status. Precedence: the
// first error bit when "Printer Error" is set; "OFFLINE" as an error; the
// first error bit; the last set bit of bytes 0..15; empty.
inline StatusMessageEntry ReduceStatus(std::span<const BYTE> status) {
  constexpr BYTE kPrinterErrorBit = 0x01;  // byte 0 bit 0
  constexpr BYTE kOfflineBit = 0x04;       // byte 0 bit 2
  constexpr size_t kOfflineRow = 2;
  const auto ByteAt = [&](size_t i) -> BYTE { return i < status.size() ? status[i] : 0; };
  StatusMessageEntry result{nullptr, 0, kSeverityNone};
  const BYTE byte0 = ByteAt(0);
  if (byte0 & kPrinterErrorBit) {
    for (size_t byte = 0; byte < kReducedStatusBytes; ++byte)
      for (unsigned bit = 0; bit < 8; ++bit)
        if ((ByteAt(byte) >> bit) & 1 && StatusRow(byte, bit).Severity == kSeverityError)
          return StatusRow(byte, bit);
  }
  if (byte0 & kOfflineBit) {
    // The table marks OFFLINE a warning; as the job's gate it must hold the job.
    const StatusMessageEntry& row = splmsgtbl[kOfflineRow];
    return StatusMessageEntry{row.Text, row.Code, kSeverityError};
  }
  for (size_t byte = 0; byte < kReducedStatusBytes; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (!((ByteAt(byte) >> bit) & 1)) continue;
      result = StatusRow(byte, bit);
      if (result.Severity == kSeverityError) return result;
    }
  }
  return result;
}
