// The process's one table of kernel handles (events, mutexes, threads, file
// mappings, files, searches). A handle is a number, never an address, so a
// stale or forged handle is simply not found.
#pragma once

#include <memory>

#include "plat/kernel.h"

namespace host {

enum class ObjectKind { Event, Mutex, Thread, Mapping, File, Search };

struct KernelObject {
  explicit KernelObject(ObjectKind k) : kind(k) {}
  virtual ~KernelObject() = default;
  const ObjectKind kind;
};

// A new handle for the object with the given access rights; NULL when the table is full.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object, DWORD access);

struct HandleEntry {
  std::shared_ptr<KernelObject> object;
  DWORD access = 0;
};
// The entry of a live handle, or an empty entry.
HandleEntry LookupHandle(HANDLE handle);

// The object of a live handle of that kind, or nullptr with ERROR_INVALID_HANDLE set.
template <class T>
std::shared_ptr<T> LookupObject(HANDLE handle, ObjectKind kind, DWORD* access = nullptr) {
  HandleEntry e = LookupHandle(handle);
  if (!e.object || e.object->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (access) *access = e.access;
  return std::static_pointer_cast<T>(e.object);
}

// Removes the handle when it is of one of the closable kinds; the object lives
// on while other handles or users hold it. False when there was no such handle.
bool RemoveHandle(HANDLE handle, bool (*closable)(ObjectKind));

// Live handles (tests watch for leaks).
size_t HandleCount();

}  // namespace host
