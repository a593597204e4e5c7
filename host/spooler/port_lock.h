// One job at a time on a port, across every process of the host root: each
// q7host process carries its own spooler, and two of them must not send to
// one printer at once. Jobs take the port in the order they arrived there.
#pragma once

#include <memory>
#include <string>

#include "plat/types.h"

namespace host::spooler {

// The port held for one job; letting it go (or the process ending, however
// it ends) hands the port to the next job waiting for it.
class PortLock {
 public:
  ~PortLock();
  PortLock(const PortLock&) = delete;
  PortLock& operator=(const PortLock&) = delete;

  // Waits for the port behind the jobs that came before. nullptr with
  // ERROR_CANCELLED when the wait was interrupted, or the error of the lock
  // files below <root>/locks/ports.
  static std::unique_ptr<PortLock> Take(const std::u16string& port, DWORD jobId, DWORD* error);

 private:
  PortLock(std::string ticket, int fd) : ticket_(std::move(ticket)), fd_(fd) {}
  std::string ticket_;
  int fd_;
};

// The folder of a port's lock files (a name made safe for the file system).
std::string PortLockDirectory(const std::u16string& port);

}  // namespace host::spooler
