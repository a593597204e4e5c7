// The printer's end of the transport's socket pair.
#include "printer_end.h"

#include <sys/socket.h>
#include <unistd.h>

namespace q7fuzz {

bool MakePrinterPair(const std::vector<uint8_t>& bytes, bool hangUp, int* monitor, int* printer) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
  // Room for the whole stream, so that speaking first never blocks.
  int room = 1 << 18;
  setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
  setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = send(pair[1], bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) {
      close(pair[0]);
      close(pair[1]);
      return false;
    }
    done += size_t(n);
  }
  if (hangUp) shutdown(pair[1], SHUT_WR);
  *monitor = pair[0];
  *printer = pair[1];
  return true;
}

void ClosePrinterEnd(int printer) { close(printer); }

}  // namespace q7fuzz
