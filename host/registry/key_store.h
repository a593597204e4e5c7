// The registry's keys and values as rows of the SQLite store. Every function
// takes the store's lock, opens the store for the current host root when
// needed, and answers with a platform error code.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "plat/errors.h"
#include "plat/types.h"

namespace host::registry {

using KeyId = int64_t;
// The predefined keys' rows.
inline constexpr KeyId kClassesRootId = 1;
inline constexpr KeyId kCurrentUserId = 2;
inline constexpr KeyId kLocalMachineId = 3;

// The lock that serialises the store's users (transactions hold it throughout).
std::recursive_mutex& StoreMutex();

// Name comparison key: names match without regard to case.
std::string FoldName(std::u16string_view name);

DWORD KeyExists(KeyId key);  // ERROR_SUCCESS, ERROR_KEY_DELETED or a store error
DWORD FindChild(KeyId parent, std::u16string_view name, KeyId* child);  // 2 when absent
DWORD CreateChild(KeyId parent, std::u16string_view name, KeyId* child, bool* created);
// Subkey `index` in folded-name order; ERROR_NO_MORE_ITEMS past the end.
DWORD ChildAt(KeyId parent, DWORD index, std::u16string* name);
DWORD CountChildren(KeyId parent, DWORD* count);
DWORD DeleteLeafKey(KeyId key);  // ERROR_ACCESS_DENIED when it has subkeys
DWORD DeleteKeyTree(KeyId key);  // the key, its subkeys and all their values

struct Value {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};
DWORD GetValue(KeyId key, std::u16string_view name, Value* value);  // 2 when absent
DWORD SetValue(KeyId key, std::u16string_view name, DWORD type, const BYTE* data, DWORD size);
DWORD DeleteValue(KeyId key, std::u16string_view name);
DWORD ValueAt(KeyId key, DWORD index, Value* value);  // folded-name order

// Runs `work` inside one all-or-nothing change (joining an open Transaction).
template <typename Work>
DWORD InOneChange(Work&& work);

// Implementation of the change scopes (store.h's Transaction uses them).
DWORD BeginChange();
DWORD EndChange(bool commit);

template <typename Work>
DWORD InOneChange(Work&& work) {
  std::lock_guard guard(StoreMutex());
  DWORD rc = BeginChange();
  if (rc != ERROR_SUCCESS) return rc;
  rc = work();
  DWORD end = EndChange(rc == ERROR_SUCCESS);
  return rc != ERROR_SUCCESS ? rc : end;
}

}  // namespace host::registry
