// The socket layer against a raw peer on loopback addresses: address parsing,
// lookups, connect (refused, bounded by the host clock), whole sends without
// signals, select with the platform's sets, and handles that are never reused.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "kernel/clock_control.h"
#include "net/net_control.h"
#include "net/test_peer.h"
#include "plat/kernel.h"
#include "plat/winsock.h"

namespace {

using host::net::testing::TestPeer;

// Every test uses addresses of its own below 127.0.10.0, so tests run in parallel.
sockaddr_in Peer(const char* address, u_short port = 35) {
  // Value-initialising clears the padding too. inet_addr already answers in network order, so the
  // port alone is swapped.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = inet_addr(address);
  return a;
}

// Takes the start and socket counts before starting the library and compares them after the
// matching cleanup, so a test that leaks a handle or a start fails by itself. The counts are
// compared with a baseline, not with zero, because they belong to the whole process.
class WinsockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::net::SetLoopbackOnly(true);
    startups_ = host::net::StartupCount();
    sockets_ = host::net::SocketCount();
    WSADATA data;
    ASSERT_EQ(WSAStartup(WS_VERSION_1_1, &data), 0);
    EXPECT_EQ(data.wVersion, WS_VERSION_1_1);
  }
  void TearDown() override {
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(host::net::StartupCount(), startups_);
    EXPECT_EQ(host::net::SocketCount(), sockets_) << "a socket was left open";
    // The name table and the injected failures are process-wide, so leftovers would reach the next
    // test in the same process. An injection count of 0 turns failures off whatever the skip is.
    host::net::ClearHostTable();
    host::net::InjectSendFailures(0, 0);
  }
  // Connects before accepting, which works on one thread because the kernel completes the
  // handshake from the listener's backlog. The caller must close the returned handle, or TearDown
  // finds the count changed. The checks are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  SOCKET Connected(const char* address, TestPeer& peer) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Peer(address);
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << WSAGetLastError();
    EXPECT_TRUE(peer.Accept());
    return s;
  }

  int startups_ = 0;
  size_t sockets_ = 0;
};

// The last part fills all the bytes left over: in 1.2.65535 it covers two bytes and gives
// 0x0102FFFF, while 65536 no longer fits. A leading 0 means octal, so 010 is 8 and 08 is refused.
// The single number 16909060 is 0x01020304.
TEST(InetAddr, ParsesThePlatformsDottedForms) {
  struct Case {
    const char* text;
    uint32_t hostOrder;  // INADDR_NONE: refused
  } cases[] = {
      {"127.0.0.1", 0x7F000001},   {"192.168.1.20", 0xC0A80114}, {"1.2.3", 0x01020003},
      {"1.2", 0x01000002},         {"16909060", 0x01020304},      {"0x7f.1", 0x7F000001},
      {"010.0.0.1", 0x08000001},   {"0x7F.0x0.0.0x1", 0x7F000001}, {"1.2.65535", 0x0102FFFF},
      {"", INADDR_NONE},           {"1.2.3.4.5", INADDR_NONE},    {"256.1.1.1", INADDR_NONE},
      {"1.2.3.256", INADDR_NONE},  {"1.2.3.4 ", INADDR_NONE},     {"printer", INADDR_NONE},
      {"1..2", INADDR_NONE},       {"08.1.1.1", INADDR_NONE},     {"0x.1.1.1", INADDR_NONE},
      {"1.2.65536", INADDR_NONE},  {"4294967296", INADDR_NONE},   {"-1.2.3.4", INADDR_NONE},
  };
  // INADDR_NONE is all ones, so the byte swap leaves it unchanged and one comparison serves parsed
  // and refused texts alike.
  for (const Case& c : cases) EXPECT_EQ(ntohl(inet_addr(c.text)), c.hostOrder) << '"' << c.text << '"';
}

TEST_F(WinsockTest, LookupAnswersFourByteIpv4EntriesFromTheHostTable) {
  host::net::SetHostTable({{"Label-Printer", 0x7F000A01}});
  hostent* h = gethostbyname("label-printer");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->h_addrtype, AF_INET);
  EXPECT_EQ(h->h_length, 4);
  uint32_t address;
  // The entry holds raw bytes in network order behind a char pointer. Copying them avoids relying
  // on their alignment.
  std::memcpy(&address, h->h_addr_list[0], 4);
  EXPECT_EQ(ntohl(address), 0x7F000A01u);
  EXPECT_EQ(h->h_addr_list[1], nullptr);

  EXPECT_EQ(gethostbyname("other-printer"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
  // A dotted text is its own answer, without a lookup.
  h = gethostbyname("127.0.10.2");
  ASSERT_NE(h, nullptr);
  std::memcpy(&address, h->h_addr_list[0], 4);
  EXPECT_EQ(ntohl(address), 0x7F000A02u);
}

// Does without the fixture, which would have started the library already. The first block is
// skipped when something else in the process holds a start, since the calls would then succeed.
TEST(WinsockLibrary, CallsNeedTheLibraryStartedAndCleanupsPairUp) {
  int before = host::net::StartupCount();
  if (before == 0) {
    EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
  }
  WSADATA data;
  // The low byte is the major version, so this asks for 1.0. The refused start must not be
  // counted: three calls raise the count by two.
  EXPECT_EQ(WSAStartup(0x0001, &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(WSAStartup(0x0202, &data), 0);  // a later version is served as 1.1
  EXPECT_EQ(data.wVersion, WS_VERSION_1_1);
  EXPECT_EQ(WSAStartup(WS_VERSION_1_1, &data), 0);
  EXPECT_EQ(host::net::StartupCount(), before + 2);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(host::net::StartupCount(), before);
}

TEST_F(WinsockTest, ConnectWithoutListenerIsRefused) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_NE(s, INVALID_SOCKET);
  sockaddr_in a = Peer("127.0.10.3");
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  // A failed connect leaves the handle open, so it still has to be closed.
  EXPECT_EQ(closesocket(s), 0);
}

TEST_F(WinsockTest, AddressesNoConnectReachesAreRefusedBeforeTheNetwork) {
  struct Case {
    uint32_t hostOrder;
    u_short port;
    int error;
  } cases[] = {
      {INADDR_NONE, 35, WSAEADDRNOTAVAIL},  // what a text that does not parse gives
      {INADDR_ANY, 35, WSAEADDRNOTAVAIL},
      {0x7F000A04, 0, WSAEADDRNOTAVAIL},
      {0x0A010203, 35, WSAENETUNREACH},  // outside the loopback network while the guard is on
  };
  for (const Case& c : cases) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(c.port);
    a.sin_addr.s_addr = htonl(c.hostOrder);
    EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), c.error) << std::hex << c.hostOrder;
    closesocket(s);
  }
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Peer("127.0.10.4");
  // A length of 8 is shorter than a sockaddr_in, so the call fails before the address is read.
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), 8), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  closesocket(s);
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(WinsockTest, ConnectToAPrinterThatDoesNotAnswerEndsAfterAbout21Seconds) {
  // A backlog of 0 that is already full: the kernel drops further SYNs, as
  // for a printer that is switched off.
  TestPeer peer("127.0.10.5", 35, 0);
  ASSERT_TRUE(peer.listening());
  // Linux queues one connection even with a backlog of 0, so this client is needed to fill the
  // queue.
  int filler = host::net::testing::ConnectRaw("127.0.10.5", 35);
  ASSERT_GE(filler, 0);
  // 21 s are 210 ms of real time: what a loaded machine overshoots, counted
  // 100 times, stays well inside the bound.
  host::ScopedClockScale fast(100);
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Peer("127.0.10.5");
  DWORD began = GetTickCount();
  auto realBegan = std::chrono::steady_clock::now();
  EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
  // Unsigned subtraction stays right if the tick count wraps between the two readings.
  DWORD took = GetTickCount() - began;
  EXPECT_GE(took, 21000u);
  EXPECT_LT(took, 60000u);
  // Real time is checked as well: without the scale the wait would take 21 real seconds and fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - realBegan, std::chrono::seconds(5));
  closesocket(s);
  host::net::testing::CloseRaw(filler);
}

TEST_F(WinsockTest, SendTakesTheWholeBufferWhenItIsLargerThanTheSocketBuffers) {
  TestPeer peer("127.0.10.6", 35);
  ASSERT_TRUE(peer.listening());
  SOCKET s = Connected("127.0.10.6", peer);
  // More than the kernel holds at once: send returns only when the peer has read most of it.
  std::vector<uint8_t> data(16 << 20);
  // i * 7 alone repeats every 256 bytes, which would hide a lost or swapped block. The shifted
  // term changes the pattern every 8192 bytes: index 0 holds 0 and index 8192 holds 1.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + (i >> 13));
  std::vector<uint8_t> received;
  // The peer must read on another thread, or send would block for good once the buffers are full.
  // The result may be looked at only after the join.
  std::thread reader([&] { received = peer.Receive(data.size(), 5000); });
  EXPECT_EQ(send(s, reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()), 0),
            static_cast<int>(data.size()));
  reader.join();
  EXPECT_EQ(received, data);

  ASSERT_TRUE(peer.Send({'o', 'k'}));
  char answer[8] = {};
  EXPECT_EQ(recv(s, answer, sizeof answer, 0), 2);
  EXPECT_EQ(std::string(answer, 2), "ok");
  closesocket(s);
}

TEST_F(WinsockTest, SendToAPeerThatWentAwayFailsWithoutASignal) {
  TestPeer peer("127.0.10.7", 35);
  SOCKET s = Connected("127.0.10.7", peer);
  peer.CloseConnection();
  const char block[1024] = {};
  int result = 0;
  // The first send may still be taken by the kernel; the reset makes a later one fail.
  for (int i = 0; i < 200 && result != SOCKET_ERROR; ++i) {
    // Without MSG_NOSIGNAL in the send, SIGPIPE would end the test process here instead of giving
    // an error.
    result = send(s, block, sizeof block, 0);
    if (result != SOCKET_ERROR) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(result, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
  closesocket(s);
}

TEST_F(WinsockTest, SelectWaitsOnTheHostClockAndReportsReadySockets) {
  TestPeer peer("127.0.10.8", 35);
  SOCKET s = Connected("127.0.10.8", peer);
  {
    // The scale ends with this block. Inside it the two-second limit lasts about 20 ms of real
    // time.
    host::ScopedClockScale fast(100);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval limit{2, 0};
    DWORD began = GetTickCount();
    EXPECT_EQ(select(0, &readable, nullptr, nullptr, &limit), 0);
    EXPECT_GE(GetTickCount() - began, 2000u);
    EXPECT_EQ(readable.fd_count, 0u);
  }
  ASSERT_TRUE(peer.Send({0x42}));
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(s, &writable);
  timeval limit{5, 0};
  // The result counts a socket once per set, so one handle ready in both gives 2.
  EXPECT_EQ(select(0, &readable, &writable, nullptr, &limit), 2);
  EXPECT_TRUE(FD_ISSET(s, &readable));
  EXPECT_TRUE(FD_ISSET(s, &writable));
  char byte = 0;
  EXPECT_EQ(recv(s, &byte, 1, 0), 1);
  EXPECT_EQ(byte, 0x42);

  // A peer that closed makes the socket readable, and recv gives 0.
  peer.CloseConnection();
  // select overwrites its sets with the ready sockets, so they are refilled before each call. The
  // limit is left unchanged and can be reused.
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &limit), 1);
  EXPECT_EQ(recv(s, &byte, 1, 0), 0);
  closesocket(s);

  // A handle that names no socket, and sets with nothing in them.
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &limit), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  FD_ZERO(&readable);
  // Empty sets are an error even with a time-out, so select cannot serve as a plain sleep.
  EXPECT_EQ(select(0, &readable, nullptr, nullptr, &limit), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
}

TEST_F(WinsockTest, FdSetHoldsEachSocketOnceAndAtMost64) {
  fd_set set;
  FD_ZERO(&set);
  // Offers 70 values, 4 to 280, of which the first 64, up to 256, fit. They need not be open
  // sockets, because the set macros work on the array alone.
  for (SOCKET s = 4; s < 4 + 4 * 70; s += 4) FD_SET(s, &set);
  FD_SET(SOCKET{4}, &set);
  EXPECT_EQ(set.fd_count, 64u);
  FD_CLR(SOCKET{8}, &set);
  EXPECT_EQ(set.fd_count, 63u);
  EXPECT_FALSE(FD_ISSET(SOCKET{8}, &set));
  EXPECT_TRUE(FD_ISSET(SOCKET{12}, &set));
}

TEST_F(WinsockTest, ClosedHandlesAreRefusedAndNeverReused) {
  SOCKET first = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_EQ(closesocket(first), 0);
  EXPECT_EQ(closesocket(first), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  // The C library may hand out the same descriptor again, but the table's handle moves on by 4,
  // for example from 0x1000 to 0x1004. The old handle therefore cannot reach the new socket.
  SOCKET second = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_NE(second, first);
  char byte;
  EXPECT_EQ(recv(first, &byte, 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  closesocket(second);
}

TEST_F(WinsockTest, OneByteBoolOptionIsTaken) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  const char on = 1;
  // The single byte is widened to an int before it reaches the C library, which refuses a shorter
  // value for this option.
  EXPECT_EQ(setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, 1), 0);
  EXPECT_EQ(setsockopt(s, IPPROTO_TCP, TCP_NODELAY, nullptr, 1), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  closesocket(s);
}

TEST_F(WinsockTest, InjectedSendFailuresComeAfterTheSendsSkipped) {
  TestPeer peer("127.0.10.9", 35);
  SOCKET s = Connected("127.0.10.9", peer);
  // The arguments are count, error, skip: "a" uses up the skip, "b" takes the failure and "c" is
  // sent normally.
  host::net::InjectSendFailures(1, WSAECONNABORTED, 1);
  EXPECT_EQ(send(s, "a", 1, 0), 1);
  EXPECT_EQ(send(s, "b", 1, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNABORTED);
  EXPECT_EQ(send(s, "c", 1, 0), 1);
  // The injected failure returns before anything is sent, so the connection stays usable and "b"
  // is missing from the stream.
  EXPECT_EQ(peer.Receive(2), (std::vector<uint8_t>{'a', 'c'}));
  closesocket(s);
}

}  // namespace
