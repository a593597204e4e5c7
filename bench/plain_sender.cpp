// The plain socket loop: one connection, framed sends.
#include "plain_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace q7bench {
namespace {

// Sends byte buffers over one TCP connection as messages: a header of three big-endian words, the
// last one the payload length, then the payload. A connection that fails to open leaves fd_
// negative, which makes Send return false and the destructor do nothing.
bool SendAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    // send may take only part of the buffer, hence the loop; MSG_NOSIGNAL turns a broken
    // connection into an error instead of a SIGPIPE.
    ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

bool Header(int fd, uint32_t w0, uint32_t w1, uint32_t w2) {
  const uint32_t words[3] = {htonl(w0), htonl(w1), htonl(w2)};
  return SendAll(fd, reinterpret_cast<const uint8_t*>(words), sizeof words);
}

}  // namespace

PlainConnection::PlainConnection(const std::string& address) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(35);
  if (inet_pton(AF_INET, address.c_str(), &peer.sin_addr) != 1) return;
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  int on = 1;
  // Without this, small writes could wait for earlier data to be acknowledged.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

PlainConnection::~PlainConnection() {
  if (fd_ < 0) return;
  Header(fd_, 0, 0xFFFFFFFF, 0);
  close(fd_);
}

bool PlainConnection::Send(const std::vector<uint8_t>& bytes) {
  if (fd_ < 0) return false;
  for (size_t done = 0; done < bytes.size();) {
    // 150000 bytes go out as 65536, 65536 and 18928.
    const size_t n = std::min<size_t>(bytes.size() - done, 65536);
    if (!Header(fd_, 0, 0, uint32_t(n)) || !SendAll(fd_, bytes.data() + done, n)) return false;
    done += n;
  }
  return true;
}

}  // namespace q7bench
