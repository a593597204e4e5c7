// For the road's fault tests: a printer address that accepts no connection
// (its listener's backlog is filled, so further connects wait as for a
// printer that is switched off) and the number of threads of this process.
// C library sockets only.
#pragma once

#include <cstddef>
#include <string>

namespace portmon::e2e {

class SwitchedOffPrinter {
 public:
  explicit SwitchedOffPrinter(const std::string& address);
  ~SwitchedOffPrinter();
  SwitchedOffPrinter(const SwitchedOffPrinter&) = delete;
  SwitchedOffPrinter& operator=(const SwitchedOffPrinter&) = delete;
  bool ready() const { return filler_ >= 0; }

 private:
  int listener_ = -1;
  int filler_ = -1;
};

// Threads of this process now (from /proc).
size_t ThreadCount();

}  // namespace portmon::e2e
