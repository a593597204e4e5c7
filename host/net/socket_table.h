// The host's table of Windows Sockets handles: each SOCKET names one C library
// descriptor, kept alive while a call uses it, so a close from another thread
// never lets a call act on a reused descriptor.
#pragma once

#include <memory>

#include "plat/types.h"

namespace host::net {

struct SocketEntry {
  explicit SocketEntry(int descriptor) : fd(descriptor) {}
  ~SocketEntry();
  SocketEntry(const SocketEntry&) = delete;
  SocketEntry& operator=(const SocketEntry&) = delete;
  const int fd;
};

// A new handle for `fd` (the table owns it from now on).
uintptr_t AddSocket(int fd);
// The entry of a handle, or none for a value that names no open socket.
std::shared_ptr<SocketEntry> FindSocket(uintptr_t s);
// Removes the handle; the descriptor closes when the last call using it returns.
std::shared_ptr<SocketEntry> RemoveSocket(uintptr_t s);
// Open handles (for tests: every connection attempt must leave none behind).
size_t OpenSocketCount();
// Shuts down both directions of every open socket (the handles stay open).
void ShutdownAllSockets();

}  // namespace host::net
