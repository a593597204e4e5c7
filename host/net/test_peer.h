// A raw TCP peer on a loopback address for the socket layer's tests, written
// on the C library's sockets (so it never goes through the code under test).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host::net::testing {

class TestPeer {
 public:
  // Listens on address:port with the given backlog (0 with no accept makes
  // later connects wait, as an unreachable printer does).
  TestPeer(const std::string& address, uint16_t port, int backlog = 4);
  ~TestPeer();
  TestPeer(const TestPeer&) = delete;
  TestPeer& operator=(const TestPeer&) = delete;
  bool listening() const { return listener_ >= 0; }

  // Accepts one connection (waits up to timeoutMs of real time); false on time-out.
  bool Accept(int timeoutMs = 2000);
  // On the accepted connection.
  bool Send(const std::vector<uint8_t>& bytes);
  // Reads exactly `count` bytes, or fewer when the connection ends or time runs out.
  std::vector<uint8_t> Receive(size_t count, int timeoutMs = 2000);
  // Reads until the monitor closes its side; false on time-out.
  bool WaitForClose(int timeoutMs = 2000);
  void CloseConnection();

 private:
  int listener_ = -1;
  int connection_ = -1;
};

// A plain client connection to fill a listener's backlog.
int ConnectRaw(const std::string& address, uint16_t port);
void CloseRaw(int fd);

}  // namespace host::net::testing
