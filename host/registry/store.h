// Host access to the registry store behind the Reg* functions: the SQLite
// file <root>/registry.db, its transactions, and a reopen for tests.
#pragma once

#include <mutex>
#include <string>

namespace host::registry {

// The store's file for the current host root.
std::string StorePath();

// Closes the store; the next registry call opens it again (from the current
// host root), as a new process would.
void CloseStore();

// Groups registry changes into one all-or-nothing change. Every registry call
// of this thread inside the scope joins it; other threads wait until it ends.
// Without Commit the changes are rolled back at the end of the scope.
class Transaction {
 public:
  Transaction();
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  // False when the store could not be opened or the transaction not begun.
  bool Active() const { return active_; }
  // Makes the changes durable; false (and rolled back) when that fails.
  bool Commit();

 private:
  std::unique_lock<std::recursive_mutex> lock_;
  bool active_ = false;
};

}  // namespace host::registry
