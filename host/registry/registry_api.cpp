// The Reg* functions over the key store: key handles with their access
// rights, path walking, and the platform's buffer rules for names and data.
#include <map>
#include <memory>
#include <mutex>
#include <span>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/registry.h"
#include "registry/key_store.h"

namespace host::registry {
namespace {

constexpr DWORD kKeySignature = 0x59454B52;  // "RKEY"

// An HKEY for an opened key is the address of one of these. It holds the row's id and not its
// path, so it can outlive the key; callers therefore ask KeyExists before relying on the id.
struct KeyHandle {
  DWORD signature = kKeySignature;
  KeyId id = 0;
  REGSAM access = 0;
};

// Guards the handle table. NewHandle takes it while its callers hold StoreMutex, so it must not be
// held while taking StoreMutex, or two threads could deadlock.
std::mutex g_handleLock;
std::map<HKEY, std::unique_ptr<KeyHandle>>& Handles() {
  static auto* handles = new std::map<HKEY, std::unique_ptr<KeyHandle>>;
  return *handles;
}

// A copy of the handle's contents, still usable if another thread closes the handle after Resolve
// returns.
struct Resolved {
  KeyId id = 0;
  REGSAM access = 0;
};

// The key row and rights behind a handle; the predefined keys have every right.
DWORD Resolve(HKEY key, Resolved* out) {
  if (key == HKEY_LOCAL_MACHINE) *out = {kLocalMachineId, KEY_ALL_ACCESS};
  else if (key == HKEY_CURRENT_USER) *out = {kCurrentUserId, KEY_ALL_ACCESS};
  else if (key == HKEY_CLASSES_ROOT) *out = {kClassesRootId, KEY_ALL_ACCESS};
  else {
    std::lock_guard guard(g_handleLock);
    // The handle is looked up as a plain map key and is not dereferenced until found, so an
    // arbitrary value gives ERROR_INVALID_HANDLE.
    auto it = Handles().find(key);
    if (it == Handles().end() || it->second->signature != kKeySignature) return ERROR_INVALID_HANDLE;
    *out = {it->second->id, it->second->access};
  }
  return ERROR_SUCCESS;
}

// Every needed bit has to be granted; a partial overlap is not enough.
bool Allowed(REGSAM granted, REGSAM needed) { return (granted & needed) == needed; }

HKEY NewHandle(KeyId id, REGSAM access) {
  auto handle = std::make_unique<KeyHandle>();
  handle->id = id;
  // Generic read / write bits grant the specific rights they stand for.
  handle->access = access == 0 ? KEY_READ : access;
  // The address is taken before the move. Moving the unique_ptr into the map does not move the
  // object, so the handle stays valid.
  HKEY h = reinterpret_cast<HKEY>(handle.get());
  std::lock_guard guard(g_handleLock);
  Handles()[h] = std::move(handle);
  return h;
}

// Splits "a\b\c" into its names; empty names (doubled or outer backslashes) are skipped.
std::vector<std::u16string_view> SplitPath(LPCWSTR path) {
  // The views point into the caller's string, so they last only as long as it does. A null or
  // empty path gives no parts, which the open and create calls treat as the key itself.
  std::vector<std::u16string_view> parts;
  if (!path) return parts;
  std::u16string_view rest(path, WideLength(path));
  // For `a\\b` with two backslashes, the first cut is at 1 and gives "a"; the rest starts with a
  // backslash, so the cut is at 0 and the empty part is dropped; the last round finds none and
  // takes "b".
  while (!rest.empty()) {
    size_t cut = rest.find(u'\\');
    std::u16string_view part = rest.substr(0, cut);
    if (!part.empty()) parts.push_back(part);
    if (cut == std::u16string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return parts;
}

// Applies to one name of a path, not to the whole path.
bool NameTooLong(std::u16string_view name) { return name.size() > kRegMaxKeyNameLength; }

// A null name and an empty one both mean the key's unnamed value.
std::u16string_view ValueName(LPCWSTR name) {
  return name ? std::u16string_view(name, WideLength(name)) : std::u16string_view{};
}

// Copies a value's data by the platform's rules: no buffer, only the size;
// a buffer too small, ERROR_MORE_DATA and the size needed.
LONG DeliverData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return LONG(ERROR_INVALID_PARAMETER);
  // The type is reported even when the buffer turns out too small.
  if (type) *type = v.type;
  DWORD needed = DWORD(v.data.size());
  LONG rc = ERROR_SUCCESS;
  if (data) {
    if (*size < needed) rc = LONG(ERROR_MORE_DATA);
    else if (needed) std::copy(v.data.begin(), v.data.end(), data);
  }
  // Set on success and on ERROR_MORE_DATA alike. With 416 bytes stored and a 415-byte buffer
  // nothing is copied and *size becomes 416, so the caller can retry.
  if (size) *size = needed;
  return rc;
}

// Copies a name with its NUL into a buffer of *length characters.
LONG DeliverName(const std::u16string& name, LPWSTR buffer, LPDWORD length) {
  if (!buffer || !length) return LONG(ERROR_INVALID_PARAMETER);
  // On input *length counts the NUL, on return it does not: "b-port" needs 7 and gives back 6.
  // When the buffer is too small, *length is left as it was.
  if (name.size() + 1 > *length) return LONG(ERROR_MORE_DATA);
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = 0;
  *length = DWORD(name.size());
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace host::registry

using namespace host::registry;

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (!result) return LONG(ERROR_INVALID_PARAMETER);
  *result = nullptr;
  Resolved base;
  if (DWORD rc = Resolve(key, &base)) return LONG(rc);
  // Held over the whole walk, so no other thread can delete a key between two steps of the path.
  std::lock_guard guard(StoreMutex());
  // The handle may refer to a key deleted since it was opened. With an empty path no lookup
  // follows that would notice.
  if (DWORD rc = KeyExists(base.id)) return LONG(rc);
  KeyId id = base.id;
  for (std::u16string_view part : SplitPath(subKey)) {
    // RegCreateKeyExW refuses such names, so the answer is that the key is not there.
    if (NameTooLong(part)) return LONG(ERROR_FILE_NOT_FOUND);
    if (DWORD rc = FindChild(id, part, &id)) return LONG(rc);
  }
  *result = NewHandle(id, access);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD, REGSAM access, SECURITY_ATTRIBUTES*,
                        PHKEY result, LPDWORD disposition) {
  if (!result) return LONG(ERROR_INVALID_PARAMETER);
  *result = nullptr;
  Resolved base;
  if (DWORD rc = Resolve(key, &base)) return LONG(rc);
  auto parts = SplitPath(subKey);
  // Every name is checked before the store is touched, so a bad last name does not cost a partly
  // made path.
  for (std::u16string_view part : parts)
    if (NameTooLong(part)) return LONG(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(StoreMutex());
  if (DWORD rc = KeyExists(base.id)) return LONG(rc);
  KeyId id = base.id;
  bool createdAny = false;
  // The missing keys of the path are created in one change. If the third of three fails, the first
  // two are rolled back as well.
  DWORD rc = InOneChange([&]() -> DWORD {
    for (size_t i = 0; i < parts.size(); ++i) {
      KeyId child;
      DWORD found = FindChild(id, parts[i], &child);
      if (found == ERROR_FILE_NOT_FOUND) {
        // Creating a key needs the right on the key the caller holds.
        if (!Allowed(base.access, KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        bool created;
        if (DWORD err = CreateChild(id, parts[i], &child, &created)) return err;
        // One new key is enough to report REG_CREATED_NEW_KEY. Below a key that was just created
        // everything is missing, so this also tells whether the last key is new.
        createdAny = true;
      } else if (found != ERROR_SUCCESS) {
        return found;
      }
      id = child;
    }
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return LONG(rc);
  if (disposition) *disposition = createdAny ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(id, access);
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  // The predefined keys have no entry in the handle table; closing them does nothing and succeeds.
  if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
  std::lock_guard guard(g_handleLock);
  auto it = Handles().find(key);
  if (it == Handles().end()) return LONG(ERROR_INVALID_HANDLE);
  it->second->signature = 0;
  Handles().erase(it);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  Resolved k;
  if (DWORD rc = Resolve(key, &k)) return LONG(rc);
  if (!Allowed(k.access, KEY_QUERY_VALUE)) return LONG(ERROR_ACCESS_DENIED);
  Value v;
  if (DWORD rc = GetValue(k.id, ValueName(valueName), &v)) {
    // A missing value and a deleted key both show up as no row. The extra lookup runs only in that
    // case and separates the two.
    return LONG(rc == ERROR_FILE_NOT_FOUND && KeyExists(k.id) != ERROR_SUCCESS ? ERROR_KEY_DELETED : rc);
  }
  return DeliverData(v, type, data, size);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  Resolved k;
  if (DWORD rc = Resolve(key, &k)) return LONG(rc);
  if (!Allowed(k.access, KEY_SET_VALUE)) return LONG(ERROR_ACCESS_DENIED);
  // A null pointer is accepted only with size 0, which stores an empty value.
  if (!data && size) return LONG(ERROR_INVALID_PARAMETER);
  std::u16string_view name = ValueName(valueName);
  if (name.size() > kRegMaxValueNameLength) return LONG(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(StoreMutex());
  // Without this check a stale handle would insert a value row for a key that no longer exists.
  // The lock keeps the key in place until the write is done.
  if (DWORD rc = KeyExists(k.id)) return LONG(rc);
  return LONG(SetValue(k.id, name, type, data, size));
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR valueName) {
  Resolved k;
  if (DWORD rc = Resolve(key, &k)) return LONG(rc);
  if (!Allowed(k.access, KEY_SET_VALUE)) return LONG(ERROR_ACCESS_DENIED);
  std::lock_guard guard(StoreMutex());
  // Makes a stale handle answer ERROR_KEY_DELETED, where DeleteValue alone would say
  // ERROR_FILE_NOT_FOUND.
  if (DWORD rc = KeyExists(k.id)) return LONG(rc);
  return LONG(DeleteValue(k.id, ValueName(valueName)));
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  Resolved base;
  if (DWORD rc = Resolve(key, &base)) return LONG(rc);
  auto parts = SplitPath(subKey);
  // The key itself cannot be deleted through its own handle by an empty name.
  if (parts.empty()) return LONG(ERROR_INVALID_PARAMETER);
  std::lock_guard guard(StoreMutex());
  KeyId id = base.id;
  for (std::u16string_view part : parts)
    if (DWORD rc = FindChild(id, part, &id)) return LONG(rc);
  // Only the last key of the path is deleted, and DeleteLeafKey refuses it while it still has
  // subkeys.
  return LONG(DeleteLeafKey(id));
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPWSTR keyClass,
                      LPDWORD classLength, FILETIME*) {
  Resolved k;
  if (DWORD rc = Resolve(key, &k)) return LONG(rc);
  if (!Allowed(k.access, KEY_ENUMERATE_SUB_KEYS)) return LONG(ERROR_ACCESS_DENIED);
  std::lock_guard guard(StoreMutex());
  if (DWORD rc = KeyExists(k.id)) return LONG(rc);
  std::u16string child;
  // Callers count the index up from 0 until this gives ERROR_NO_MORE_ITEMS.
  if (DWORD rc = ChildAt(k.id, index, &child)) return LONG(rc);
  LONG rc = DeliverName(child, name, nameLength);
  if (rc == ERROR_SUCCESS && keyClass && classLength && *classLength > 0) {
    keyClass[0] = 0;  // keys carry no class here
    *classLength = 0;
  }
  return rc;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type, LPBYTE data,
                      LPDWORD size) {
  Resolved k;
  if (DWORD rc = Resolve(key, &k)) return LONG(rc);
  if (!Allowed(k.access, KEY_QUERY_VALUE)) return LONG(ERROR_ACCESS_DENIED);
  std::lock_guard guard(StoreMutex());
  if (DWORD rc = KeyExists(k.id)) return LONG(rc);
  Value v;
  if (DWORD rc = ValueAt(k.id, index, &v)) return LONG(rc);
  // The name goes first. If it does not fit, type, data and size stay untouched; if only the data
  // does not fit, the name and its length have already been written, so a retry must set the
  // length again.
  LONG rc = DeliverName(v.name, name, nameLength);
  if (rc != ERROR_SUCCESS) return rc;
  return DeliverData(v, type, data, size);
}
