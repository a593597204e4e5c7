// Host access to the registry store behind the Reg* functions: the SQLite
// file <root>/registry.db, its transactions, and a reopen for tests.
#pragma once

#include <mutex>
#include <string>

#include "plat/types.h"

namespace host::registry {

// The store's file for the current host root.
std::string StorePath();

// Closes the store; the next registry call opens it again (from the current
// host root), as a new process would.
void CloseStore();

// Groups registry changes into one all-or-nothing change. Every registry call
// of this thread inside the scope joins it; other threads wait until it ends.
// Without Commit the changes are rolled back at the end of the scope.
//
// A read-modify-write of the store (a printer's settings, its data, a port,
// the printer list) reads inside the scope too: the scope holds the store's
// write lock from its start, so another process's change waits for it (up to
// the store's busy wait) instead of being overwritten. Scopes nest on one
// thread: an inner scope is a part of the outer change that can be rolled
// back alone, so a caller may wrap code that opens scopes of its own.
class Transaction {
 public:
  Transaction();
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // False when the store could not be opened or the transaction not begun.
  bool Active() const { return active_; }
  // Why the change could not begin: ERROR_BUSY_STORE when another process
  // held the store past the busy wait, else the store's error.
  DWORD Error() const { return error_; }
  // Makes the changes durable; false (and rolled back) when that fails.
  bool Commit();

 private:
  std::unique_lock<std::recursive_mutex> lock_;
  bool active_ = false;
  DWORD error_ = 0;
};

}  // namespace host::registry
