// The raw peer of the socket layer's tests (C library sockets only).
#include "net/test_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace host::net::testing {
namespace {

// Plays the far end of a TCP connection for tests. The constructor opens the listener, Accept
// takes a connection from it, and Send, Receive and WaitForClose then work on that connection.
// Both descriptors hold -1 while not open. Time-outs are real time and apply to each wait for
// input, so a Receive that is fed slowly can last longer than timeoutMs in all.
sockaddr_in Address(const std::string& address, uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  return a;
}

// A hangup or an error also makes poll return above 0, so the recv that follows gets to report it.
bool Readable(int fd, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

TestPeer::TestPeer(const std::string& address, uint16_t port, int backlog) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a = Address(address, port);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, backlog) != 0) {
    ::close(listener_);
    listener_ = -1;
  }
}

TestPeer::~TestPeer() {
  CloseConnection();
  if (listener_ >= 0) ::close(listener_);
}

bool TestPeer::Accept(int timeoutMs) {
  if (listener_ < 0 || !Readable(listener_, timeoutMs)) return false;
  connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  return connection_ >= 0;
}

bool TestPeer::Send(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error result instead of a SIGPIPE
    // that would end the test process.
    ssize_t n = ::send(connection_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

std::vector<uint8_t> TestPeer::Receive(size_t count, int timeoutMs) {
  std::vector<uint8_t> out;
  uint8_t buffer[65536];
  while (out.size() < count && Readable(connection_, timeoutMs)) {
    // Asking for no more than is missing leaves later bytes in the kernel for the next Receive.
    size_t want = count - out.size() < sizeof buffer ? count - out.size() : sizeof buffer;
    ssize_t n = ::recv(connection_, buffer, want, 0);
    if (n <= 0) break;
    out.insert(out.end(), buffer, buffer + n);
  }
  return out;
}

bool TestPeer::WaitForClose(int timeoutMs) {
  uint8_t buffer[4096];
  // An orderly end (0) and a receive error both count as closed; the limit of 10000 reads stops a
  // peer that keeps sending.
  for (int i = 0; i < 10000 && Readable(connection_, timeoutMs); ++i)
    if (::recv(connection_, buffer, sizeof buffer, 0) <= 0) return true;
  return false;
}

void TestPeer::CloseConnection() {
  if (connection_ >= 0) ::close(connection_);
  // With -1 stored, the destructor can call this again after a test already did.
  connection_ = -1;
}

int ConnectRaw(const std::string& address, uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a = Address(address, port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void CloseRaw(int fd) {
  if (fd >= 0) ::close(fd);
}

}  // namespace host::net::testing
