// Parsing of the printer's firmware reply: field order, the 31-byte cut, short replies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "langmon/farm_information.h"

namespace {

// Checks the four fields ParseFirmwareReply returns for hand-built replies, with no port or
// printer involved. Reply leaves four header bytes in front of the text and fills the rest of the
// buffer with zeros, so parsing starts at offset 4 and a zero ends the text. The lead-byte test is
// passed in by each case, so cutting double-byte text does not depend on the system's code page.
std::vector<BYTE> Reply(const std::string& text) {
  std::vector<BYTE> r(kFirmwareReplySize, 0);
  const char head[4] = {'\x02', 'x', 'y', 'z'};
  std::memcpy(r.data(), head, 4);
  std::memcpy(r.data() + 4, text.data(), std::min(text.size(), kFirmwareReplySize - 4));
  return r;
}

bool NoLeadBytes(BYTE) { return false; }
// Lead bytes of the Japanese code page.
bool ShiftJisLead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

TEST(FirmwareReply, FourFieldsInWireOrder) {
  const auto f = ParseFirmwareReply(Reply("NAME,RES,FW,OS,"), NoLeadBytes);
  EXPECT_EQ(f[kFieldPrinterName], "NAME");
  EXPECT_EQ(f[kFieldResolution], "RES");
  EXPECT_EQ(f[kFieldFirmware], "FW");
  EXPECT_EQ(f[kFieldOs], "OS");
  // Slot order differs from wire order: the resolution is second in the reply but goes to slot 3,
  // behind firmware and OS.
  EXPECT_EQ(kSlotOfField[kFieldPrinterName], 0u);
  EXPECT_EQ(kSlotOfField[kFieldFirmware], 1u);
  EXPECT_EQ(kSlotOfField[kFieldOs], 2u);
  EXPECT_EQ(kSlotOfField[kFieldResolution], 3u);
}

TEST(FirmwareReply, ALongFieldIsCutTo31AndTheNextIsReadBehindItsComma) {
  const std::string forty(40, 'L');
  const auto f = ParseFirmwareReply(Reply("A," + forty + ",FW,OS,"), NoLeadBytes);
  EXPECT_EQ(f[0], "A");
  // The 9 characters beyond the cut are skipped up to the comma; otherwise they would turn up as
  // f[2].
  EXPECT_EQ(f[1], forty.substr(0, 31));
  EXPECT_EQ(f[2], "FW");
  EXPECT_EQ(f[3], "OS");
}

TEST(FirmwareReply, WithoutCommasTheWholeTextIsTheFirstField) {
  const auto f = ParseFirmwareReply(Reply("Q7700"), NoLeadBytes);
  EXPECT_EQ(f[0], "Q7700");
  EXPECT_TRUE(f[1].empty() && f[2].empty() && f[3].empty());
}

TEST(FirmwareReply, FewerFieldsLeaveTheRestEmpty) {
  const auto f = ParseFirmwareReply(Reply("N,R"), NoLeadBytes);
  EXPECT_EQ(f[0], "N");
  EXPECT_EQ(f[1], "R");
  EXPECT_TRUE(f[2].empty() && f[3].empty());
}

TEST(FirmwareReply, NeverReadsPastTheReply) {
  std::vector<BYTE> r(kFirmwareReplySize, 'X');  // no comma, no zero anywhere
  const auto f = ParseFirmwareReply(r, NoLeadBytes);
  EXPECT_EQ(f[0], std::string(31, 'X'));
  // With no comma found, the characters beyond the cut are not carried over into a second field.
  EXPECT_TRUE(f[1].empty());
  // Two bytes are less than the four-byte header, so there is no text to parse.
  const std::vector<BYTE> tiny = {1, 2};
  const auto g = ParseFirmwareReply(tiny, NoLeadBytes);
  EXPECT_TRUE(g[0].empty());
}

TEST(FirmwareReply, ACutNeverSplitsATwoByteCharacter) {
  // 30 single bytes then a two-byte character: 32 bytes, the character must go whole.
  std::string text(30, 'a');
  // A plain cut at 31 would fall between 0x83 and 0x41 and leave a lone lead byte, so the field
  // ends at 30.
  text += "\x83\x41";
  const auto f = ParseFirmwareReply(Reply(text + ",B"), ShiftJisLead);
  EXPECT_EQ(f[0], std::string(30, 'a'));
  EXPECT_EQ(f[1], "B");
  // 29 single bytes then the same character: 31 bytes fit exactly.
  std::string fits(29, 'a');
  fits += "\x83\x41";
  EXPECT_EQ(ParseFirmwareReply(Reply(fits + ",B"), ShiftJisLead)[0], fits);
}

}  // namespace
