// Handle values step by 4 from 0x1000 and are not reused while the counter
// runs, so a closed handle stays invalid instead of naming a newer object.
#include "kernel/handle_table.h"

#include <mutex>
#include <unordered_map>

namespace host {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, HandleEntry> entries;
  uintptr_t next = 0x1000;
};

Table& TheTable() {
  static Table* table = new Table;  // outlives static destructors that still close handles
  return *table;
}

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object, DWORD access) {
  Table& t = TheTable();
  std::lock_guard g(t.lock);
  if (t.entries.size() >= (1u << 24)) return nullptr;
  uintptr_t value;
  do {
    value = t.next;
    t.next += 4;
    if (t.next >= 0x7FFFFFF0) t.next = 0x1000;
  } while (t.entries.count(value));
  t.entries.emplace(value, HandleEntry{std::move(object), access});
  return reinterpret_cast<HANDLE>(value);
}

HandleEntry LookupHandle(HANDLE handle) {
  Table& t = TheTable();
  std::lock_guard g(t.lock);
  auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.entries.end() ? HandleEntry{} : it->second;
}

bool RemoveHandle(HANDLE handle, bool (*closable)(ObjectKind)) {
  std::shared_ptr<KernelObject> last;  // released after the lock: destructors may take other locks
  Table& t = TheTable();
  std::lock_guard g(t.lock);
  auto it = t.entries.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.entries.end() || !closable(it->second.object->kind)) return false;
  last = std::move(it->second.object);
  t.entries.erase(it);
  return true;
}

size_t HandleCount() {
  Table& t = TheTable();
  std::lock_guard g(t.lock);
  return t.entries.size();
}

}  // namespace host

BOOL CloseHandle(HANDLE object) {
  bool ok = host::RemoveHandle(object, [](host::ObjectKind k) { return k != host::ObjectKind::Search; });
  if (!ok) SetLastError(ERROR_INVALID_HANDLE);
  return ok ? TRUE : FALSE;
}
