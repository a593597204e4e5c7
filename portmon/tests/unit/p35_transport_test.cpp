// The printer connection against the loopback printer: message framing by the
// bytes, the accept/refuse byte, status requests and answers, reads that end
// on a closed or silent printer, addresses, the idle close and failed sends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "kernel/clock_control.h"
#include "net/net_control.h"
#include "plat/kernel.h"
#include "portmon/p35_connection.h"
#include "testing/loopback_printer.h"

namespace portmon {
namespace {

using host::testing::AnswerScript;
using host::testing::LoopbackPrinter;
using host::testing::MessageKind;
using host::testing::StatusBytes;

// Runs the monitor's connection functions against a loopback printer and compares what that
// printer recorded with the exact bytes and lengths expected. Each fixture test calls Begin first,
// which starts the printer and creates a closed connection record, and then Connect, which opens
// that record towards the printer's address. Messages are judged on the printer's side and the
// record's fields on the monitor's side, so tests wait for the printer where its view may lag.
// Several tests stretch or squeeze host time with a scoped clock, while std::chrono goes on
// measuring real time.
StatusBytes SampleStatus() {
  StatusBytes s{};
  // Byte i holds 0x40 + i, so the 64 bytes the tests compare run from 0x40 to 0x7F. They are all
  // different and none is zero, so a lost or shifted byte shows and no status byte can pass for a
  // leading zero.
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(0x40 + i);
  return s;
}

// One loopback printer per test, at the test's own address, and a connection
// record of the monitor's.
class TransportTest : public ::testing::Test {
 protected:
  // The record is made first: a printer that cannot start (its address
  // taken) fails the test, and the test's steps after this still find a
  // record to work on instead of a null one.
  void Begin(const char* address) {
    host::net::SetLoopbackOnly(true);
    startups_ = host::net::StartupCount();
    address_ = std::u16string(address, address + std::strlen(address));
    c_ = Create_Port();
    ASSERT_NE(c_, nullptr);
    printer_ = std::make_unique<LoopbackPrinter>(address);
    std::string error;
    ASSERT_TRUE(printer_->Start(&error)) << error;
  }
  void TearDown() override {
    Delete_Port(c_);
    if (printer_) printer_->Stop();
    host::net::InjectSendFailures(0, 0);
    host::net::ClearHostTable();
    // Every connection attempt, failed or not, released the library it started.
    EXPECT_EQ(host::net::StartupCount(), startups_);
  }
  bool Connect() { return Open_Port(c_, address_.c_str()); }

  std::unique_ptr<LoopbackPrinter> printer_;
  std::u16string address_;
  P35Connection* c_ = nullptr;
  int startups_ = 0;
};

// The check reads the word's bytes in memory, so it holds for either host byte order: 0x00010203
// must lie as 00 01 02 03. A second conversion must give the first value back.
TEST(P35Header, WordsGoMostSignificantByteFirst) {
  const uint8_t* bytes;
  DWORD word = t_long(0x00010203);
  bytes = reinterpret_cast<const uint8_t*>(&word);
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[2], 0x02);
  EXPECT_EQ(bytes[3], 0x03);
  EXPECT_EQ(t_long(t_long(0xFFFFFFFF)), 0xFFFFFFFFu);
}

TEST_F(TransportTest, JobDataIsCutIntoMessagesOfAtMost65536Bytes) {
  Begin("127.0.30.1");
  ASSERT_TRUE(Connect());
  // The sizes sit around the limit: nothing sends no message at all, 65536 still fits in one,
  // 65537 spills a single byte, and 200000 is three full messages plus 3392.
  struct Case {
    DWORD size;
    std::vector<uint32_t> messages;
  } cases[] = {
      {0, {}},
      {1, {1}},
      {65536, {65536}},
      {65537, {65536, 1}},
      {200000, {65536, 65536, 65536, 3392}},
  };
  for (const Case& c : cases) {
    // All sizes share one connection, so the records are emptied to count each write by itself.
    printer_->ClearRecords();
    std::vector<BYTE> data(c.size);
    // Mixing the two low bytes of the offset makes neighbouring 256-byte rows differ. At size
    // 65536, offset 1 gives 0x01 but offset 257 gives 0x00, so data moved by a whole row is
    // noticed.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i ^ (i >> 8) ^ c.size);
    ASSERT_TRUE(Write_Port(c_, data.data(), c.size)) << c.size;
    // Bytes sent before are in; a status request marks the end of this write.
    DWORD got = 0;
    BYTE status[64];
    ASSERT_TRUE(GetDataFrom_Port(c_, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(status), 64, &got));
    // The status answer can come only after the printer has read the data ahead of the request on
    // the same stream, so no sleep is needed here.
    auto messages = printer_->Messages();
    // The extra message is the status request just sent; the loop below stops before it.
    ASSERT_EQ(messages.size(), c.messages.size() + 1) << c.size;
    for (size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(messages[i].kind, MessageKind::Data);
      EXPECT_EQ(messages[i].header.words[0], 0u);
      EXPECT_EQ(messages[i].header.words[1], 0u);
      // In a data message the first two words are zero and the third carries the payload length,
      // which must match the bytes that really followed.
      EXPECT_EQ(messages[i].header.words[2], c.messages[i]);
      EXPECT_EQ(messages[i].data.size(), c.messages[i]);
    }
    std::vector<uint8_t> job = printer_->JobBytes();
    EXPECT_TRUE(job == data) << c.size;
  }
}

TEST_F(TransportTest, StatusAnswerLosesItsLeadingZerosAndMarker) {
  Begin("127.0.30.2");
  printer_->SetStatus(SampleStatus());
  ASSERT_TRUE(Connect());
  // The zeros run from none to 300, more than the 64-byte buffer could hold, and the marker takes
  // several non-zero values. Zeros and marker must be dropped without using buffer space or adding
  // to the returned count.
  struct Case {
    uint32_t zeros;
    uint8_t marker;
  } cases[] = {{0, 0x07}, {2, 0x07}, {1, 0xFF}, {300, 0x01}};
  for (const Case& c : cases) {
    AnswerScript script;
    script.leadingZeros = c.zeros;
    script.marker = c.marker;
    printer_->SetAnswerScript(script);
    BYTE out[64] = {};
    DWORD returned = 0;
    ASSERT_TRUE(GetDataFrom_Port(c_, kStatusControlCode, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out),
                                 sizeof out, &returned))
        << c.zeros;
    EXPECT_EQ(returned, 64u);
    EXPECT_TRUE(std::equal(out, out + 64, SampleStatus().begin())) << c.zeros;
  }
  // The request itself: 00 00 00 01 00 00 00 01 00 00 00 00.
  auto m = printer_->Messages().back();
  EXPECT_EQ(m.kind, MessageKind::StatusRequest);
  EXPECT_EQ(m.header.words, (std::array<uint32_t, 3>{1, 1, 0}));
}

TEST_F(TransportTest, AnswerSplitOverSegmentsIsCollectedWhole) {
  Begin("127.0.30.3");
  printer_->SetStatus(SampleStatus());
  AnswerScript script;
  script.leadingZeros = 1;
  // The whole answer is 1 zero, 1 marker and 64 status bytes, 66 in all. The pieces therefore
  // carry 1, 10, 20 and finally 33 status bytes, and the read has to go on over three gaps to
  // reach 64.
  script.splitSizes = {3, 10, 20};  // zero, marker, 1 byte | 10 | 20 | the rest
  script.splitGapMs = 40;
  printer_->SetAnswerScript(script);
  ASSERT_TRUE(Connect());
  BYTE out[64] = {};
  DWORD returned = 0;
  ASSERT_TRUE(GetDataFrom_Port(c_, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), sizeof out, &returned));
  EXPECT_EQ(returned, 64u);
  EXPECT_TRUE(std::equal(out, out + 64, SampleStatus().begin()));
}

TEST_F(TransportTest, ReadReportsTheBytesReallyReceived) {
  Begin("127.0.30.4");
  printer_->SetStatus(SampleStatus());
  ASSERT_TRUE(Connect());
  // Asking for more than the printer answers gives what it answered.
  BYTE out[128];
  // 0xEE lies outside the sample's range, so a byte written past the 64 received would be seen.
  std::fill(std::begin(out), std::end(out), 0xEE);
  DWORD returned = 0;
  // An answer shorter than the buffer is still a success; the caller learns the real length from
  // the count alone.
  ASSERT_TRUE(GetDataFrom_Port(c_, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), sizeof out, &returned));
  EXPECT_EQ(returned, 64u);
  EXPECT_EQ(out[64], 0xEE);  // the rest of the buffer is left as it was

  // The firmware request travels as data; its reply is read with Read_Port.
  const BYTE request[] = {0x1C, 0x56, 0x47, 0x1A};
  // Write_Port does not collect any reply, so the answer stays in the stream until Read_Port asks
  // for it. The 128 bytes expected fill the buffer exactly.
  ASSERT_TRUE(Write_Port(c_, request, sizeof request));
  DWORD received = 0;
  ASSERT_TRUE(Read_Port(c_, out, sizeof out, &received));
  EXPECT_EQ(received, 128u);
}

TEST_F(TransportTest, OtherControlCodesSendNothing) {
  Begin("127.0.30.5");
  ASSERT_TRUE(Connect());
  BYTE out[64];
  // The 77 must survive: an unknown control code fails before the count is touched, unlike a
  // request on a closed connection, which sets it to zero.
  DWORD returned = 77;
  for (DWORD code : {0u, 2u, 0x22003Cu}) {
    EXPECT_FALSE(GetDataFrom_Port(c_, code, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), 64, &returned));
    EXPECT_EQ(returned, 77u);
  }
  // Gives a message sent by mistake time to arrive; without the pause a count of zero would prove
  // little.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(printer_->MessageCount(), 0u);
}

TEST_F(TransportTest, ZeroByteAfterConnectAcceptsAndIsNotReadLater) {
  Begin("127.0.30.6");
  printer_->SetConnectScript({uint8_t{0}, 0});
  printer_->SetStatus(SampleStatus());
  {
    // The byte must arrive within the 1 ms probe: slow the clock down for it,
    // to a second of real time, which a loaded machine needs.
    host::ScopedClockScale slow(0.001);
    ASSERT_TRUE(Connect());
  }
  EXPECT_EQ(c_->Connected, 1u);
  EXPECT_EQ(c_->Opening, 0u);
  BYTE out[64] = {};
  DWORD returned = 0;
  ASSERT_TRUE(GetDataFrom_Port(c_, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), sizeof out, &returned));
  EXPECT_EQ(out[0], SampleStatus()[0]);
}

TEST_F(TransportTest, NonZeroByteAfterConnectRefusesTheConnection) {
  Begin("127.0.30.7");
  printer_->SetConnectScript({uint8_t{0x15}, 0});
  host::ScopedClockScale slow(0.001);  // the 1 ms probe lasts a second
  EXPECT_FALSE(Connect());
  EXPECT_EQ(c_->ErrorCode, kP35Refused);
  EXPECT_EQ(c_->Connected, 0u);
  EXPECT_EQ(c_->Opening, 0u);  // refused is closed, not failed
  EXPECT_FALSE(IsOpen(c_));
  EXPECT_FALSE(IsOpenError(c_));
}

TEST_F(TransportTest, ReadEndsAtOnceWhenThePrinterClosesTheConnection) {
  Begin("127.0.30.8");
  printer_->DropAfterMessage(1);
  ASSERT_TRUE(Connect());
  auto began = std::chrono::steady_clock::now();
  BYTE out[64];
  DWORD returned = 5;
  EXPECT_FALSE(GetDataFrom_Port(c_, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), sizeof out, &returned));
  EXPECT_EQ(returned, 0u);
  // At once, not after the 90 s a silent printer is given.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
}

TEST_F(TransportTest, SilentPrinterFailsTheReadAfterOneLongWait) {
  Begin("127.0.30.9");
  struct Case {
    bool afterMarker;
  } cases[] = {{false}, {true}};
  ASSERT_TRUE(Connect());
  for (const Case& c : cases) {
    AnswerScript script;
    script.withhold = !c.afterMarker;
    script.withholdAfterMarker = c.afterMarker;
    printer_->SetAnswerScript(script);
    // Real time spent around the wait counts 200 times: a loaded machine has
    // 450 ms of it before one wait looks like two.
    host::ScopedClockScale fast(200);
    DWORD began = GetTickCount();
    BYTE out[64];
    DWORD returned = 0;
    EXPECT_FALSE(GetDataFrom_Port(c_, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), sizeof out, &returned));
    DWORD took = GetTickCount() - began;
    EXPECT_GE(took, 90000u) << c.afterMarker;
    EXPECT_LT(took, 180000u) << c.afterMarker;
  }
}

TEST_F(TransportTest, StatusRequestOnAClosedConnectionFailsWithoutSending) {
  Begin("127.0.30.10");
  BYTE out[64];
  DWORD returned = 9;
  // No Connect came before this. The read functions do not open the connection themselves, and
  // they overwrite the caller's count with zero when they fail.
  EXPECT_FALSE(GetDataFrom_Port(c_, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), sizeof out, &returned));
  EXPECT_EQ(returned, 0u);
  DWORD received = 3;
  EXPECT_FALSE(Read_Port(c_, out, sizeof out, &received));
  EXPECT_EQ(received, 0u);
  const BYTE data[] = {1};
  EXPECT_FALSE(Write_Port(c_, data, 1));
  EXPECT_EQ(c_->ErrorCode, kP35Closing);  // the failed write is followed by a close of nothing
  EXPECT_EQ(printer_->Connections().size(), 0u);
}

TEST_F(TransportTest, CloseSendsTheEndOfConnectionMessageOnlyWhenOpen) {
  Begin("127.0.30.11");
  Close_Port(c_);
  EXPECT_EQ(c_->ErrorCode, kP35Closing);
  ASSERT_TRUE(Connect());
  Close_Port(c_);
  EXPECT_EQ(c_->ErrorCode, kP35Ok);
  ASSERT_TRUE(printer_->WaitForClosedConnections(1, 10000));
  auto messages = printer_->Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].header.words, (std::array<uint32_t, 3>{0, 0xFFFFFFFF, 0}));
  EXPECT_TRUE(printer_->Connections()[0].endMessage);
}

TEST_F(TransportTest, AddressesThatDoNotParseNeverConnect) {
  Begin("127.0.30.12");
  host::net::SetHostTable({{"label-printer", 0x7F001E0C}});  // 127.0.30.12
  struct Case {
    const char16_t* address;
    bool connects;
  } cases[] = {
      {u"label-printer", true},
      {u"LABEL-PRINTER", true},
      {u"127.0.30.12", true},
      {u"unknown-printer", false},  // the lookup finds nothing
      {u"1printer", false},         // a digit first: taken as a dotted address, which it is not
      {u"127.0.30.12.5", false},
      {u"", false},
      {u"-printer", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Open_Port(c_, c.address) != FALSE, c.connects) << std::string(c.address, c.address + 3);
    if (c.connects) {
      Close_Port(c_);
    } else {
      EXPECT_EQ(c_->ErrorCode, kP35ConnectFailed);
      EXPECT_EQ(c_->Opening, 1u);  // failed before a connection existed
    }
  }
  ASSERT_TRUE(printer_->WaitForClosedConnections(3, 10000));
  EXPECT_EQ(printer_->Connections().size(), 3u);
}

TEST_F(TransportTest, LongAddressIsCutToWholeCharactersOf127Bytes) {
  Begin("127.0.30.13");
  // 100 one-byte letters and 15 two-byte characters make 130 bytes, over the limit of 127. After
  // the letters 27 bytes remain, room for 13 whole characters, so the longest clean cut is at 126.
  std::u16string address(100, u'a');
  address += u"\u3042\u3044\u3046\u3048\u304A\u304B\u304D\u304F\u3051\u3053\u3055\u3057\u3059\u305B\u305D";
  // The result is not looked at; this test concerns only the host name left in the record.
  Open_Port(c_, address.c_str());
  size_t length = std::strlen(c_->HostName);
  EXPECT_LE(length, 127u);
  EXPECT_EQ(length % 2, 0u);  // 100 letters and whole two-byte characters: no half character at the end
  EXPECT_EQ(std::string(c_->HostName, 100), std::string(100, 'a'));
}

TEST_F(TransportTest, IdleTimerClosesTheConnectionTenSecondsLater) {
  Begin("127.0.30.14");
  ASSERT_TRUE(Connect());
  host::ScopedClockScale fast(1000);
  DWORD began = GetTickCount();
  ASSERT_NE(StartTimer(c_), 0u);
  ASSERT_TRUE(printer_->WaitForClosedConnections(1, 10000));
  EXPECT_GE(GetTickCount() - began, kIdleCloseMs);
  EXPECT_TRUE(printer_->Connections()[0].endMessage);
  EXPECT_FALSE(IsOpen(c_));
  EXPECT_EQ(c_->IdleTimer, 0u);
}

TEST_F(TransportTest, StoppedTimerLeavesTheConnectionOpen) {
  Begin("127.0.30.15");
  ASSERT_TRUE(Connect());
  host::ScopedClockScale fast(1000);
  StartTimer(c_);
  StopTimer(c_);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));  // 40 s of host time
  EXPECT_TRUE(IsOpen(c_));
  // A timer started again replaces the earlier one; the close comes once.
  StartTimer(c_);
  StartTimer(c_);
  ASSERT_TRUE(printer_->WaitForClosedConnections(1, 10000));
  EXPECT_EQ(printer_->MessageCount(), 1u);
}

TEST_F(TransportTest, IdleCloseGivesUpWhileTheConnectionIsBusy) {
  Begin("127.0.30.16");
  ASSERT_TRUE(Connect());
  host::ScopedClockScale fast(1000);
  EnterCriticalSection(&c_->Lock);  // an operation is under way
  UINT timer = timeSetEvent(10, 1, MyTimer, reinterpret_cast<DWORD_PTR>(c_), TIME_ONESHOT);
  c_->IdleTimer = timer;
  auto began = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // The timer thread was not held up by the busy connection.
  std::atomic<bool> fired{false};
  UINT other = timeSetEvent(
      1, 1, [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) { reinterpret_cast<std::atomic<bool>*>(user)->store(true); },
      reinterpret_cast<DWORD_PTR>(&fired), TIME_ONESHOT);
  ASSERT_NE(other, 0u);
  for (int i = 0; i < 2000 && !fired; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(fired.load());
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  LeaveCriticalSection(&c_->Lock);
  EXPECT_TRUE(IsOpen(c_));
}

TEST_F(TransportTest, FailedSendEndsTheConnectionAndKeepsTheSocketError) {
  Begin("127.0.30.17");
  ASSERT_TRUE(Connect());
  // One send is let through and the next one fails. Header and payload go out as separate sends,
  // so the failure lands between them.
  host::net::InjectSendFailures(1, WSAECONNRESET, 1);  // the header goes, the data does not
  const BYTE data[] = {1, 2, 3};
  EXPECT_FALSE(Write_Port(c_, data, sizeof data));
  // The write closes the connection after the failure, and that close must not replace the error
  // that caused it.
  EXPECT_EQ(GetSockError(c_), static_cast<DWORD>(WSAECONNRESET));
  EXPECT_FALSE(IsOpen(c_));
  // The next connect works as ever.
  ASSERT_TRUE(Connect());
  EXPECT_TRUE(Write_Port(c_, data, sizeof data));
}

}  // namespace
}  // namespace portmon
