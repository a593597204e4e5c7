// The firmware job: a job named "<<<<GetInfomation>>>>" asks the printer for
// its firmware text and stores it as the printer data "FarmInformation".
#include "langmon/farm_information.h"
#include "monitor_fixture.h"

namespace langmon_test {
namespace {

// Runs whole jobs through StartJob and CfpEndDocPort against the fake port monitor, then reads the
// result back from the installed printer's data. The document name given to StartJob decides
// whether kRequest is written. The request and the read of its reply both happen inside StartJob,
// so a test must set the reply, or the read failure, before that call.
const std::vector<BYTE> kRequest = {0x1C, 0x56, 0x47, 0x1A};

// The text begins at offset 4, behind 0x02 and three zero bytes, and is limited to 124 bytes to
// fit the 128-byte reply.
std::vector<BYTE> Reply(const std::string& text) {
  std::vector<BYTE> r(128, 0);
  r[0] = 0x02;
  std::memcpy(r.data() + 4, text.data(), std::min<size_t>(text.size(), 124));
  return r;
}

class FirmwareJobTest : public MonitorTest {
 protected:
  void SetUp() override {
    // The base set-up must come first: it creates the temporary root and initializes the monitor
    // that the printer and the port below rely on.
    MonitorTest::SetUp();
    InstallPrinter(u"IP_FW");
    port_ = Open(u"IP_FW");
    ASSERT_NE(port_, nullptr);
  }

  // The four slots of the stored value, decoded from its 256 bytes.
  std::optional<std::array<std::u16string, 4>> Stored() {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr)) return std::nullopt;
    BYTE data[300] = {};
    DWORD type = 0, needed = 0;
    // The buffer is larger than the 256-byte value, so the call also succeeds for a somewhat
    // longer one and the size check below can report it.
    const DWORD r = GetPrinterDataW(h, const_cast<LPWSTR>(u"FarmInformation"), &type, data, sizeof data, &needed);
    ClosePrinter(h);
    if (r != ERROR_SUCCESS) return std::nullopt;
    EXPECT_EQ(needed, 256u);
    EXPECT_EQ(type, 3u);  // REG_BINARY
    std::array<std::u16string, 4> slots;
    for (size_t s = 0; s < 4; ++s)
      for (size_t u = 0; u < 32; ++u) {
        // Slot s starts at byte s * 64 and holds 32 UTF-16 units, low byte first: unit 1 of slot 2
        // is bytes 130 and 131. A slot whose first unit is zero decodes to an empty string.
        const char16_t c = static_cast<char16_t>(data[s * 64 + 2 * u] | data[s * 64 + 2 * u + 1] << 8);
        if (c == 0) break;
        slots[s].push_back(c);
      }
    return slots;
  }

  bool RequestSent() {
    for (const auto& w : fake_.DataWrites())
      if (w == kRequest) return true;
    return false;
  }

  PortObj* port_ = nullptr;
};

TEST_F(FirmwareJobTest, StoresTheReplysFieldsInTheirSlots) {
  fake_.SetFirmwareReply(Reply("Q-7700-12,305dpi,V2.10,OS13,"));
  ASSERT_TRUE(StartJob(port_, 40, u"<<<<GetInfomation>>>>"));
  EXPECT_TRUE(RequestSent());
  // JobStarting is 0 after a start that went through; a start that fails at the status gate leaves
  // it at 1.
  EXPECT_EQ(port_->JobStarting, 0u);
  EXPECT_EQ(port_->EndDocDelay, 100u);
  EXPECT_TRUE(CfpEndDocPort(port_));
  const auto slots = Stored();
  ASSERT_TRUE(slots.has_value());
  EXPECT_EQ((*slots)[0], u"Q-7700-12");
  EXPECT_EQ((*slots)[1], u"V2.10");
  EXPECT_EQ((*slots)[2], u"OS13");
  EXPECT_EQ((*slots)[3], u"305dpi");
  // The request and the end bytes stay in order on the wire.
  const auto writes = fake_.DataWrites();
  // The test writes no data of its own, so the request is the one write between the start and end
  // bytes.
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0], kJobStart);
  EXPECT_EQ(writes[1], kRequest);
  EXPECT_EQ(writes[2], kJobEnd);
}

TEST_F(FirmwareJobTest, AFortyCharacterFieldIsCutTo31) {
  const std::string forty(40, 'N');
  fake_.SetFirmwareReply(Reply(forty + ",R,F,O,"));
  ASSERT_TRUE(StartJob(port_, 41, u"<<<<GetInfomation>>>>"));
  EXPECT_TRUE(CfpEndDocPort(port_));
  const auto slots = Stored();
  ASSERT_TRUE(slots.has_value());
  // 31 characters and a terminating zero fill the slot's 32 units exactly.
  EXPECT_EQ((*slots)[0], std::u16string(31, u'N'));
  EXPECT_EQ((*slots)[3], u"R");
  EXPECT_EQ((*slots)[1], u"F");
}

TEST_F(FirmwareJobTest, AReplyWithoutCommasFillsTheFirstSlotOnly) {
  fake_.SetFirmwareReply(Reply("JUSTTEXT"));
  ASSERT_TRUE(StartJob(port_, 42, u"<<<<GetInfomation>>>>"));
  EXPECT_TRUE(CfpEndDocPort(port_));
  const auto slots = Stored();
  ASSERT_TRUE(slots.has_value());
  EXPECT_EQ((*slots)[0], u"JUSTTEXT");
  EXPECT_TRUE((*slots)[1].empty() && (*slots)[2].empty() && (*slots)[3].empty());
}

TEST_F(FirmwareJobTest, AJapaneseFieldIsConvertedFromTheAnsiCodePage) {
  // Shift-JIS katakana "ラベル" then fields.
  fake_.SetFirmwareReply(Reply("\x83\x89\x83\x78\x83\x8B,R,F,O,"));
  ASSERT_TRUE(StartJob(port_, 43, u"<<<<GetInfomation>>>>"));
  EXPECT_TRUE(CfpEndDocPort(port_));
  const auto slots = Stored();
  ASSERT_TRUE(slots.has_value());
  // The reply is Shift-JIS, so the text can be compared only where the ANSI code page is 932;
  // elsewhere the test checks just that a value was stored.
  if (GetACP() == 932) {
    EXPECT_EQ((*slots)[0], u"ラベル");
  }
}

TEST_F(FirmwareJobTest, OnlyTheExactNameAsks) {
  fake_.SetFirmwareReply(Reply("N,R,F,O,"));
  // The names differ by case, a leading space, a trailing character and the regular spelling, so
  // the comparison must be exact and over the full length. The fake keeps its calls across the
  // loop, and the check behind it covers all four jobs.
  for (const char16_t* name : {u"<<<<getinfomation>>>>", u" <<<<GetInfomation>>>>", u"<<<<GetInfomation>>>>x",
                               u"<<<<GetInformation>>>>"}) {
    ASSERT_TRUE(StartJob(port_, 44, name));
    EXPECT_TRUE(CfpEndDocPort(port_));
  }
  EXPECT_FALSE(RequestSent());
  EXPECT_FALSE(Stored().has_value());
}

TEST_F(FirmwareJobTest, NoPrinterNameNoRequest) {
  fake_.SetFirmwareReply(Reply("N,R,F,O,"));
  ASSERT_TRUE(StartJob(port_, 0, u"<<<<GetInfomation>>>>", nullptr));
  EXPECT_TRUE(CfpEndDocPort(port_));
  EXPECT_FALSE(RequestSent());
}

TEST_F(FirmwareJobTest, AFailedReadStoresNothingAndTheJobGoesOn) {
  // A network port gets its status through GetPrinterData, so failing ReadPort hits the firmware
  // reply alone and the start gate still passes.
  fake_.FailReadPort(true);
  ASSERT_TRUE(StartJob(port_, 45, u"<<<<GetInfomation>>>>"));
  EXPECT_TRUE(RequestSent());
  fake_.FailReadPort(false);
  EXPECT_TRUE(CfpEndDocPort(port_));
  EXPECT_FALSE(Stored().has_value());
}

}  // namespace
}  // namespace langmon_test
