// The switched-off printer: listen(0) and one connection that is never accepted.
#include "testing/loopback_switched_off_printer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace host::testing {

SwitchedOffPrinter::SwitchedOffPrinter(const std::string& address) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(35);
  if (inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) return;
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // On failure filler_ is still -1, so ready() is false, while the destructor closes the listener.
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listener_, 0) != 0) return;
  // The kernel completes this connect without an accept(), and the connection then stays in the
  // listener's queue, keeping it full while both sockets are open.
  filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(filler_);
    // Makes ready() false and keeps the destructor from closing the descriptor a second time.
    filler_ = -1;
  }
}

SwitchedOffPrinter::~SwitchedOffPrinter() {
  if (filler_ >= 0) ::close(filler_);
  if (listener_ >= 0) ::close(listener_);
}

}  // namespace host::testing
