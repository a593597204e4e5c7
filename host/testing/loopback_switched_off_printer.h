// A printer address on the loopback network that answers no connect: its
// listener's backlog of one is taken by a connection of its own, so the kernel
// drops further SYNs and a connect waits as for a printer that is switched off.
// C library sockets only.
#pragma once

#include <string>

namespace host::testing {

class SwitchedOffPrinter {
 public:
  // `address`: a 127.x.y.z address; TCP port 35 there is taken and filled.
  explicit SwitchedOffPrinter(const std::string& address);
  ~SwitchedOffPrinter();
  SwitchedOffPrinter(const SwitchedOffPrinter&) = delete;
  SwitchedOffPrinter& operator=(const SwitchedOffPrinter&) = delete;
  // False when the address was not one or the port could not be taken.
  bool ready() const { return filler_ >= 0; }

 private:
  int listener_ = -1;
  int filler_ = -1;
};

}  // namespace host::testing
