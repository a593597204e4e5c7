// The plain socket loop of the road benchmark: job bytes sent to a printer on
// TCP port 35 in the printer's data messages, with C library sockets and
// nothing else in the way (the limit the whole road is measured against).
// Like the port monitor, it keeps one connection open from job to job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace q7bench {

class PlainConnection {
 public:
  // Connects to address:35; ok() tells whether it did.
  explicit PlainConnection(const std::string& address);
  // Sends the end-of-connection message and closes.
  ~PlainConnection();
  PlainConnection(const PlainConnection&) = delete;
  PlainConnection& operator=(const PlainConnection&) = delete;
  bool ok() const { return fd_ >= 0; }

  // `bytes` in data messages of at most 65536 bytes, each behind its 12-byte
  // header. False when a send fails.
  bool Send(const std::vector<uint8_t>& bytes);

 private:
  int fd_ = -1;
};

}  // namespace q7bench
