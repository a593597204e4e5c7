// The loopback printer and its framing decoder, driven by a raw client that
// writes the wire bytes by hand (each test on an address of its own).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "testing/loopback_framing.h"
#include "testing/loopback_printer.h"

namespace host::testing {
namespace {

// Builds wire bytes by hand, sends them through a plain socket and compares what comes back, so
// the printer is tested from the outside. A typical test starts a printer, scripts it, connects a
// RawClient, exchanges bytes and then reads the printer's records. Those records are written on
// other threads, so tests wait for a count, or for an answer that implies it, before looking at
// them. Receives and waits have time limits, so a silent printer fails a test and does not hang
// it.
std::vector<uint8_t> Header(uint32_t a, uint32_t b, uint32_t c) {
  std::vector<uint8_t> out;
  for (uint32_t w : {a, b, c})
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(w >> shift));
  return out;
}

// For {0x13, 0x31} this gives 14 bytes: eight zeros, the length 00 00 00 02, then the two data
// bytes.
std::vector<uint8_t> DataMessage(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> m = Header(0, 0, static_cast<uint32_t>(data.size()));
  m.insert(m.end(), data.begin(), data.end());
  return m;
}

// A client on the C library's sockets, standing in for the monitor.
class RawClient {
 public:
  explicit RawClient(const std::string& address) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(35);
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() { ::close(fd_); }
  bool connected() const { return connected_; }
  void Send(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
  }
  // Up to `count` bytes within `timeoutMs`; fewer when the printer closes or is
  // silent. The default only bounds a wait for what must come.
  std::vector<uint8_t> Receive(size_t count, int timeoutMs = 10000) {
    std::vector<uint8_t> out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count) {
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, left) <= 0) break;
      uint8_t buffer[512];
      ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, count - out.size()), 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      out.insert(out.end(), buffer, buffer + n);
    }
    return out;
  }
  // One receive only: what arrived in the first segment(s).
  std::vector<uint8_t> ReceiveOnce(int timeoutMs = 10000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return {};
    uint8_t buffer[512];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    return n > 0 ? std::vector<uint8_t>(buffer, buffer + n) : std::vector<uint8_t>{};
  }
  bool ClosedByPrinter(int timeoutMs = 10000) {
    Receive(1 << 20, timeoutMs);
    return closed_;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

StatusBytes Status(uint8_t first, uint8_t second = 0) {
  StatusBytes s{};
  s[0] = first;
  s[1] = second;
  // A nonzero last byte makes an answer that is cut short or shifted differ from the expected one.
  s[63] = 0x5A;
  return s;
}

std::vector<uint8_t> Answer(uint32_t zeros, uint8_t marker, const StatusBytes& s) {
  std::vector<uint8_t> out(zeros, 0);
  out.push_back(marker);
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

TEST(LoopbackFraming, DecodesStreamsOfMessages) {
  // The stream is 12 + 14 + 12 = 38 bytes, with the data message in the middle, so the third
  // header is found only if the payload length was skipped exactly.
  std::vector<uint8_t> stream = Header(1, 1, 0);
  auto data = DataMessage({0x13, 0x31});
  stream.insert(stream.end(), data.begin(), data.end());
  auto end = Header(0, 0xFFFFFFFF, 0);
  stream.insert(stream.end(), end.begin(), end.end());
  auto frames = DecodeStream(stream);
  ASSERT_TRUE(frames.has_value());
  ASSERT_EQ(frames->size(), 3u);
  EXPECT_EQ((*frames)[0].kind, MessageKind::StatusRequest);
  EXPECT_EQ((*frames)[1].kind, MessageKind::Data);
  EXPECT_EQ((*frames)[1].data, (std::vector<uint8_t>{0x13, 0x31}));
  EXPECT_EQ((*frames)[2].kind, MessageKind::EndOfConnection);

  struct Case {
    std::vector<uint8_t> bytes;
    bool decodes;
  } cases[] = {
      {{}, true},
      {Header(0, 0, 5), false},              // announces data that is not there
      {{0, 0, 0, 0, 0, 0}, false},           // half a header
      {Header(2, 0, 0), true},               // an unknown header carries no data
      {DataMessage({}), true},               // a data header of 0 bytes
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeStream(c.bytes).has_value(), c.decodes) << c.bytes.size();
  // The temporary vector lives until the end of the full expression, so the span stays valid while
  // it is decoded.
  EXPECT_EQ(Classify(DecodeHeader(std::span<const uint8_t, 12>(Header(2, 0, 0).data(), 12))), MessageKind::Unknown);
}

TEST(LoopbackPrinter, RefusesToListenOutsideTheLoopbackNetwork) {
  // Start rejects the address before opening a socket, so this test needs no right to bind the
  // port.
  LoopbackPrinter printer("192.168.1.10");
  std::string error;
  EXPECT_FALSE(printer.Start(&error));
  EXPECT_NE(error.find("127"), std::string::npos);
}

TEST(LoopbackPrinter, AnswersAStatusRequestBehindZerosAndTheMarker) {
  LoopbackPrinter printer("127.0.20.1");
  ASSERT_TRUE(printer.Start());
  AnswerScript script;
  script.leadingZeros = 2;
  script.marker = 0x07;
  printer.SetAnswerScript(script);
  printer.SetStatus(Status(0x20, 0x04));
  RawClient client("127.0.20.1");
  ASSERT_TRUE(client.connected());
  client.Send(Header(1, 1, 0));
  EXPECT_EQ(client.Receive(67), Answer(2, 0x07, Status(0x20, 0x04)));
  ASSERT_TRUE(printer.WaitForMessages(1, 10000));
  EXPECT_EQ(printer.Messages()[0].kind, MessageKind::StatusRequest);
  EXPECT_EQ(printer.StatusAnswerCount(), 1u);
}

TEST(LoopbackPrinter, StatusStepsFollowOneAnotherByAnswers) {
  LoopbackPrinter printer("127.0.20.2");
  ASSERT_TRUE(printer.Start());
  printer.SetStatusSequence({{Status(0x04), 0, 2}, {Status(0x00), 0, 0}});
  RawClient client("127.0.20.2");
  const uint8_t expected[] = {0x04, 0x04, 0x00, 0x00};
  for (uint8_t first : expected) {
    client.Send(Header(1, 1, 0));
    // Marker plus 64 status bytes, so the first status byte is at index 1. Reading the whole
    // answer each time keeps the next one aligned.
    auto answer = client.Receive(65);
    ASSERT_EQ(answer.size(), 65u);
    EXPECT_EQ(answer[1], first);
  }
}

TEST(LoopbackPrinter, ConnectByteAcceptsOrRefuses) {
  LoopbackPrinter printer("127.0.20.3");
  ASSERT_TRUE(printer.Start());
  printer.SetConnectScript({uint8_t{0}, 0});
  {
    RawClient client("127.0.20.3");
    EXPECT_EQ(client.Receive(1), std::vector<uint8_t>{0});
    client.Send(DataMessage({1, 2, 3}));
    ASSERT_TRUE(printer.WaitForMessages(1, 10000));
  }
  printer.SetConnectScript({uint8_t{0x15}, 0});
  RawClient refused("127.0.20.3");
  EXPECT_EQ(refused.Receive(1), std::vector<uint8_t>{0x15});
  EXPECT_TRUE(refused.ClosedByPrinter());
  ASSERT_TRUE(printer.WaitForClosedConnections(2, 10000));
  auto connections = printer.Connections();
  ASSERT_EQ(connections.size(), 2u);
  EXPECT_FALSE(connections[0].refused);
  EXPECT_TRUE(connections[0].closedByPeer);
  EXPECT_TRUE(connections[1].refused);
  EXPECT_EQ(printer.JobBytes(), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(LoopbackPrinter, AnswersTheFirmwareRequestWith128Bytes) {
  LoopbackPrinter printer("127.0.20.4");
  ASSERT_TRUE(printer.Start());
  printer.SetFirmwareText("Q-7700-12,12dot,V2.10,OS3,");
  RawClient client("127.0.20.4");
  client.Send(DataMessage({0x1C, 0x56, 0x47, 0x1A}));
  // One marker and the 128-byte reply. The text starts at index 5, after the marker and four
  // leading bytes; its 26 characters leave 98 zeros, the first of which ends the string built
  // below.
  auto reply = client.Receive(129);
  ASSERT_EQ(reply.size(), 129u);
  EXPECT_EQ(reply[0], 0x07);
  std::string text(reinterpret_cast<const char*>(reply.data()) + 5);
  EXPECT_EQ(text, "Q-7700-12,12dot,V2.10,OS3,");
  EXPECT_EQ(reply[128], 0);
}

TEST(LoopbackPrinter, DropsTheConnectionAfterTheScriptedMessage) {
  LoopbackPrinter printer("127.0.20.5");
  ASSERT_TRUE(printer.Start());
  printer.DropAfterMessage(2);
  RawClient client("127.0.20.5");
  client.Send(DataMessage({1}));
  client.Send(DataMessage({2}));
  EXPECT_TRUE(client.ClosedByPrinter());
  ASSERT_TRUE(printer.WaitForClosedConnections(1, 10000));
  EXPECT_TRUE(printer.Connections()[0].droppedByPrinter);
  EXPECT_EQ(printer.MessageCount(), 2u);
  // Once: the next connection is served.
  RawClient again("127.0.20.5");
  again.Send(DataMessage({3}));
  again.Send(Header(0, 0xFFFFFFFF, 0));
  EXPECT_TRUE(again.ClosedByPrinter());
  ASSERT_TRUE(printer.WaitForClosedConnections(2, 10000));
  EXPECT_TRUE(printer.Connections()[1].endMessage);
  EXPECT_EQ(printer.JobBytes(), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(LoopbackPrinter, SplitsDelaysAndWithholdsAnswersAsScripted) {
  LoopbackPrinter printer("127.0.20.6");
  ASSERT_TRUE(printer.Start());
  AnswerScript split;
  split.leadingZeros = 1;
  split.splitSizes = {2, 30};
  // The first piece is read alone only if this side reads it within the
  // pause: a pause a loaded machine does not outlast.
  split.splitGapMs = 1000;
  printer.SetAnswerScript(split);
  RawClient client("127.0.20.6");
  client.Send(Header(1, 1, 0));
  EXPECT_EQ(client.ReceiveOnce().size(), 2u);  // zero and marker, then a pause
  auto rest = client.Receive(64);
  EXPECT_EQ(rest.size(), 64u);

  AnswerScript withheld;
  withheld.withholdAfterMarker = true;
  printer.SetAnswerScript(withheld);
  client.Send(Header(1, 1, 0));
  EXPECT_EQ(client.Receive(1, 5000), std::vector<uint8_t>{0x07});
  EXPECT_TRUE(client.Receive(64, 300).empty());

  withheld.withhold = true;
  printer.SetAnswerScript(withheld);
  client.Send(Header(1, 1, 0));
  EXPECT_TRUE(client.Receive(1, 300).empty());
}

TEST(LoopbackPrinter, StopEndsOpenConnectionsPromptly) {
  LoopbackPrinter printer("127.0.20.7");
  ASSERT_TRUE(printer.Start());
  RawClient client("127.0.20.7");
  ASSERT_TRUE(printer.WaitForConnections(1, 10000));
  auto began = std::chrono::steady_clock::now();
  printer.Stop();
  // Not held up by the open connection (a wait in slices of 50 ms), however
  // loaded the machine is.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  EXPECT_TRUE(client.ClosedByPrinter());
  EXPECT_FALSE(printer.Connections()[0].open);
}

}  // namespace
}  // namespace host::testing
