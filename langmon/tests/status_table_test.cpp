// The status table's rows and the reduction of printer answers to the port's status.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "twzrn/published_status.h"

namespace {

// A row may have a null Text, from which a string cannot be built; the placeholder keeps such a
// row distinct from one with empty text.
std::u16string TextOf(const StatusMessageEntry& e) { return e.Text ? std::u16string(e.Text) : std::u16string(u"<none>"); }

// One expected table row, addressed by answer byte and by bit within it, bit 0 being the lowest:
// byte 1 bit 2 is mask 0x04, Head Up.
struct RowCase {
  size_t byte;
  unsigned bit;
  const char16_t* text;
  LONG code;
  DWORD severity;
};

// Bytes 0 and 1 row by row, and the special rows of bytes 2..7.
constexpr RowCase kRows[] = {
    {0, 0, u"Printer Error", 8, 3},    {0, 1, u"Memory Near End", 0, 2}, {0, 2, u"OFFLINE", 1, 2},
    {0, 3, u"Waiting for Peel", 2, 1}, {0, 4, u"Waiting for Paste", 2, 1}, {0, 5, u"Label Near End", 3, 3},
    {0, 6, u"Ribon Near End", 6, 3},   {0, 7, u"Running", 1, 2},           {1, 0, u"Label End", 6, 1},
    {1, 1, u"Ribon End", 6, 1},        {1, 2, u"Head Up", 6, 1},           {1, 3, u"Head Devided", 6, 1},
    {1, 4, u"Head Over Heat", 6, 1},   {1, 5, u"Cutter End", 9, 1},        {1, 6, u"Door Open", 7, 1},
    {1, 7, u"Others Error", 10, 2},    {3, 6, u"No Regstory Data", 0, 0},  {3, 7, u"Wait Data", 0, 0},
    {6, 7, u"Disconnected", 0, 1},
};

TEST(StatusTable, NamedRowsCarryTheirTextCodeAndSeverity) {
  for (const auto& r : kRows) {
    SCOPED_TRACE(testing::Message() << "byte " << r.byte << " bit " << r.bit);
    const auto& row = StatusRow(r.byte, r.bit);
    EXPECT_EQ(TextOf(row), std::u16string(r.text));
    EXPECT_EQ(row.Code, r.code);
    EXPECT_EQ(row.Severity, r.severity);
  }
}

// Checks every row that kRows leaves out, so a text, code or severity entered in the wrong row
// fails here even when the named rows are right.
TEST(StatusTable, OtherRowsOfBytesTwoToSevenSayNoErrorAndTheRestIsEmpty) {
  for (size_t row = 0; row < kStatusTableRows; ++row) {
    bool named = false;
    // The table is flat with eight rows to a byte: byte 6 bit 7, Disconnected, is row 6 * 8 + 7 =
    // 55.
    for (const auto& r : kRows) named |= (r.byte * 8 + r.bit == row);
    if (named) continue;
    SCOPED_TRACE(row);
    const auto& e = splmsgtbl[row];
    // Rows 0 to 63 belong to bytes 0 to 7 and carry a text; from row 64 on the text is null, which
    // a reduction reports as an empty result.
    if (row < 64) {
      EXPECT_EQ(TextOf(e), u"No Error");
    } else {
      EXPECT_EQ(e.Text, nullptr);
    }
    EXPECT_EQ(e.Code, 0);
    EXPECT_EQ(e.Severity, 0u);
  }
}

struct ReduceCase {
  const char* name;
  std::vector<std::pair<size_t, BYTE>> bytes;  // (index, value); everything else 0
  const char16_t* text;                        // nullptr: empty result
  LONG code;
  DWORD severity;
};

// Severity 1 is an error, and the first one in bit order wins: 0x09 in byte 0 with 0x04 in byte 1
// gives Waiting for Peel, not the later Head Up. Without an error the last set bit wins, so 0x60
// in byte 0 gives Ribon Near End. OFFLINE, severity 2 in the table, comes back as 1; it hides a
// Label End unless the Printer Error bit is set too.
const ReduceCase kReduceCases[] = {
    {"all zero", {}, nullptr, 0, 0},
    {"printer error alone is information", {{0, 0x01}}, u"Printer Error", 8, 3},
    {"offline with printer error but no error bit", {{0, 0x05}}, u"OFFLINE", 1, 1},
    {"offline without printer error skips the first-error scan", {{0, 0x04}, {1, 0x01}}, u"OFFLINE", 1, 1},
    {"offline alone is raised to an error", {{0, 0x04}}, u"OFFLINE", 1, 1},
    {"printer error picks the first error bit over offline", {{0, 0x05}, {1, 0x01}}, u"Label End", 6, 1},
    {"printer error picks the first error in bit order", {{0, 0x09}, {1, 0x04}}, u"Waiting for Peel", 2, 1},
    {"scan stops at the first error", {{1, 0x60}}, u"Cutter End", 9, 1},
    {"last set bit wins among non-errors", {{0, 0x60}}, u"Ribon Near End", 6, 3},
    {"an empty row beyond byte 7 wins as the last set bit", {{0, 0x20}, {9, 0x01}}, nullptr, 0, 0},
    {"a No Error row is a result too", {{0, 0x20}, {2, 0x01}}, u"No Error", 0, 0},
    {"disconnected is an error", {{6, 0x80}}, u"Disconnected", 0, 1},
    {"an error later in the answer beats earlier warnings", {{0, 0x80}, {6, 0x80}}, u"Disconnected", 0, 1},
    {"printer error without error bits falls to the last set bit", {{0, 0x01}, {1, 0x80}}, u"Others Error", 10, 2},
    {"running", {{0, 0x80}}, u"Running", 1, 2},
    {"memory near end", {{0, 0x02}}, u"Memory Near End", 0, 2},
    {"head up", {{1, 0x04}}, u"Head Up", 6, 1},
    {"bytes beyond 15 are not looked at", {{16, 0xFF}, {63, 0xFF}}, nullptr, 0, 0},
    {"registry byte", {{3, 0x40}}, u"No Regstory Data", 0, 0},
};

// GoogleTest finds this by argument-dependent lookup and shows the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const ReduceCase& c, std::ostream* os) { *os << c.name; }

class ReduceStatusTest : public testing::TestWithParam<ReduceCase> {};

TEST_P(ReduceStatusTest, GivesTheExpectedResult) {
  const auto& c = GetParam();
  // Zeroed first, since a case lists only the bytes that differ from zero.
  std::array<BYTE, 64> status{};
  for (auto [i, v] : c.bytes) status[i] = v;
  const auto r = ReduceStatus(status);
  // An empty result must have a null Text, which is not the same as the No Error text that a set
  // bit in byte 2 yields.
  if (c.text == nullptr) {
    EXPECT_EQ(r.Text, nullptr) << "got " << std::string(TextOf(r).begin(), TextOf(r).end());
  } else {
    EXPECT_EQ(TextOf(r), std::u16string(c.text));
  }
  EXPECT_EQ(r.Code, c.code);
  EXPECT_EQ(r.Severity, c.severity);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReduceStatusTest, testing::ValuesIn(kReduceCases),
                         [](const auto& info) {
                           std::string n;
                           // Test names may hold only letters, digits and underscores, so "all
                           // zero" becomes all_zero. Case names must therefore still differ after
                           // this replacement. The cast matters because isalnum is undefined for
                           // negative char values.
                           for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

TEST(ReduceStatus, AShortAnswerCountsAsZeroBeyondItsEnd) {
  // Only bytes 0 and 1 are supplied; 0x04 in byte 1 is row 10, Head Up, and the bytes past the
  // span's end must not be read.
  const BYTE two[2] = {0x00, 0x04};
  EXPECT_EQ(TextOf(ReduceStatus(two)), u"Head Up");
  // With no bytes at all the result is the same empty one as for an answer of zeros.
  EXPECT_EQ(ReduceStatus(std::span<const BYTE>{}).Text, nullptr);
}

}  // namespace
