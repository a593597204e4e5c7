// A listener on a loopback address that answers no connect: its backlog of
// one is taken by a connection of its own, so the kernel drops further SYNs,
// as for a printer that is switched off. C library sockets only.
#pragma once

#include <string>

namespace portmon::testing {

class SilentListener {
 public:
  explicit SilentListener(const std::string& address);
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  bool ready() const { return filler_ >= 0; }

 private:
  int listener_ = -1;
  int filler_ = -1;
};

}  // namespace portmon::testing
