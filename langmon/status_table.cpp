// The status bit table: bytes 0 and 1 carry the printer's own conditions,
// bytes 2..7 mostly "No Error" rows, everything beyond byte 7 is empty.
#include "langmon/status_table.h"

#include <array>

namespace {

constexpr StatusMessageEntry kNoError{u"No Error", 0, kSeverityNone};

constexpr std::array<StatusMessageEntry, kStatusTableRows> BuildTable() {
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

}  // namespace

constinit const std::array<StatusMessageEntry, kStatusTableRows> splmsgtbl = BuildTable();
static_assert(BuildTable()[7].Code == 1 && BuildTable()[13].Code == 9);
