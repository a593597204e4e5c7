// Reduction of a status answer to one result. Precedence: the first error bit
// when "Printer Error" is set; "OFFLINE" as an error; the first error bit; the
// last set bit of bytes 0..15; empty.
#include "langmon/status_table.h"

namespace {

constexpr BYTE kPrinterErrorBit = 0x01;  // byte 0 bit 0
constexpr BYTE kOfflineBit = 0x04;       // byte 0 bit 2
constexpr size_t kOfflineRow = 2;

BYTE ByteAt(std::span<const BYTE> status, size_t i) { return i < status.size() ? status[i] : 0; }

}  // namespace

StatusMessageEntry ReduceStatus(std::span<const BYTE> status) {
  StatusMessageEntry result{nullptr, 0, kSeverityNone};
  const BYTE byte0 = ByteAt(status, 0);
  if (byte0 & kPrinterErrorBit) {
    for (size_t byte = 0; byte < kReducedStatusBytes; ++byte)
      for (unsigned bit = 0; bit < 8; ++bit)
        if ((ByteAt(status, byte) >> bit) & 1 && StatusRow(byte, bit).Severity == kSeverityError)
          return StatusRow(byte, bit);
  }
  if (byte0 & kOfflineBit) {
    // The table marks OFFLINE a warning; as the job's gate it must hold the job.
    const StatusMessageEntry& row = splmsgtbl[kOfflineRow];
    return StatusMessageEntry{row.Text, row.Code, kSeverityError};
  }
  for (size_t byte = 0; byte < kReducedStatusBytes; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      if (!((ByteAt(status, byte) >> bit) & 1)) continue;
      result = StatusRow(byte, bit);
      if (result.Severity == kSeverityError) return result;
    }
  }
  return result;
}
