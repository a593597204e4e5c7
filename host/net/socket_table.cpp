// The SOCKET handle table: handles are never reused within a process run, so a
// stale handle is refused instead of reaching another connection.
#include "net/socket_table.h"

#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>

namespace host::net {
namespace {

std::mutex g_lock;
std::map<uintptr_t, std::shared_ptr<SocketEntry>> g_sockets;
uintptr_t g_next = 0x1000;  // multiples of 4, as the platform's handles are

}  // namespace

SocketEntry::~SocketEntry() { ::close(fd); }

uintptr_t AddSocket(int fd) {
  std::lock_guard lock(g_lock);
  uintptr_t s = g_next;
  g_next += 4;
  g_sockets.emplace(s, std::make_shared<SocketEntry>(fd));
  return s;
}

std::shared_ptr<SocketEntry> FindSocket(uintptr_t s) {
  std::lock_guard lock(g_lock);
  auto it = g_sockets.find(s);
  return it == g_sockets.end() ? nullptr : it->second;
}

std::shared_ptr<SocketEntry> RemoveSocket(uintptr_t s) {
  std::lock_guard lock(g_lock);
  auto it = g_sockets.find(s);
  if (it == g_sockets.end()) return nullptr;
  auto entry = std::move(it->second);
  g_sockets.erase(it);
  return entry;
}

size_t OpenSocketCount() {
  std::lock_guard lock(g_lock);
  return g_sockets.size();
}

void ShutdownAllSockets() {
  std::lock_guard lock(g_lock);
  for (auto& [handle, entry] : g_sockets) ::shutdown(entry->fd, SHUT_RDWR);
}

}  // namespace host::net
