// Reading and writing the port keys below the monitor's registry key.
#include "portmon/port_registry.h"

#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "portmon/ini_port.h"

namespace portmon {
namespace {

// Key names are at most 255 characters.
constexpr DWORD kKeyNameUnits = 256;

class Key {
 public:
  Key() = default;
  ~Key() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

LONG OpenRoot(REGSAM access, Key& root) { return RegOpenKeyExW(HKEY_LOCAL_MACHINE, RegPathRoot, 0, access, root.out()); }

// The name of subkey `index`, or false past the last.
bool SubkeyName(HKEY key, DWORD index, std::u16string& name) {
  WCHAR buffer[kKeyNameUnits];
  DWORD length = kKeyNameUnits;
  if (RegEnumKeyExW(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return false;
  name.assign(buffer, length);
  return true;
}

// Deletes every subkey of `key` (address keys have none of their own).
LONG DeleteSubkeys(HKEY key) {
  std::u16string name;
  for (int guard = 0; guard < 1024 && SubkeyName(key, 0, name); ++guard)
    if (LONG rc = RegDeleteKeyW(key, name.c_str()); rc != ERROR_SUCCESS) return rc;
  return SubkeyName(key, 0, name) ? ERROR_ACCESS_DENIED : ERROR_SUCCESS;
}

}  // namespace

std::vector<StoredPort> GetPortsString(LPCWSTR registryPath) {
  std::vector<StoredPort> ports;
  Key root;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, registryPath, 0, KEY_ENUMERATE_SUB_KEYS, root.out()) != ERROR_SUCCESS)
    return ports;
  StoredPort port;
  for (DWORD index = 0; SubkeyName(root.get(), index, port.name); ++index) {
    port.address.clear();
    Key portKey;
    if (RegOpenKeyExW(root.get(), port.name.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, portKey.out()) == ERROR_SUCCESS)
      SubkeyName(portKey.get(), 0, port.address);
    ports.push_back(port);
  }
  return ports;
}

LONG RegPort(LPCWSTR name, LPCWSTR address) {
  Key root;
  if (LONG rc = OpenRoot(KEY_ALL_ACCESS, root); rc != ERROR_SUCCESS) return rc;
  // A key left from a port that is no longer in the list may still name an
  // old address; the port has exactly one, the new one.
  {
    Key leftover;
    if (RegOpenKeyExW(root.get(), name, 0, KEY_ALL_ACCESS, leftover.out()) == ERROR_SUCCESS)
      return SetPortAddrString(name, address);
  }
  // The port key and its address key in one creation: a process killed on
  // the way leaves the port whole or not there, never a port without address.
  std::u16string path = std::u16string(name) + u"\\" + address;
  Key addressKey;
  LONG rc = RegCreateKeyExW(root.get(), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            addressKey.out(), nullptr);
  if (rc != ERROR_SUCCESS) {
    Key portKey;
    if (RegOpenKeyExW(root.get(), name, 0, KEY_ALL_ACCESS, portKey.out()) == ERROR_SUCCESS) DeleteSubkeys(portKey.get());
    RegDeleteKeyW(root.get(), name);
  }
  return rc;
}

LONG UnregPort(LPCWSTR name) {
  Key root;
  if (LONG rc = OpenRoot(KEY_ALL_ACCESS, root); rc != ERROR_SUCCESS) return rc;
  {
    Key portKey;
    if (LONG rc = RegOpenKeyExW(root.get(), name, 0, KEY_ALL_ACCESS, portKey.out()); rc != ERROR_SUCCESS) return rc;
    DeleteSubkeys(portKey.get());
  }
  return RegDeleteKeyW(root.get(), name);
}

void GetPortAddrString(LPCWSTR name, LPWSTR address, DWORD units) {
  Key root;
  if (OpenRoot(KEY_ENUMERATE_SUB_KEYS, root) != ERROR_SUCCESS) return;
  Key portKey;
  if (RegOpenKeyExW(root.get(), name, 0, KEY_ENUMERATE_SUB_KEYS, portKey.out()) != ERROR_SUCCESS) return;
  std::u16string stored;
  if (SubkeyName(portKey.get(), 0, stored) && units > 0) lstrcpynW(address, stored.c_str(), static_cast<INT>(units));
}

LONG SetPortAddrString(LPCWSTR name, LPCWSTR address) {
  Key root;
  if (LONG rc = OpenRoot(KEY_ALL_ACCESS, root); rc != ERROR_SUCCESS) return rc;
  Key portKey;
  if (LONG rc = RegOpenKeyExW(root.get(), name, 0, KEY_ALL_ACCESS, portKey.out()); rc != ERROR_SUCCESS) return rc;
  // The new address first, then the others go: cut short in between, the
  // port still has an address whole (the old or the new one), never none.
  // Only a change of letter case alone needs the old key gone first.
  std::u16string current;
  if (SubkeyName(portKey.get(), 0, current) && lstrcmpiW(current.c_str(), address) == 0 &&
      lstrcmpW(current.c_str(), address) != 0) {
    if (LONG rc = DeleteSubkeys(portKey.get()); rc != ERROR_SUCCESS) return rc;
  }
  {
    Key addressKey;
    if (LONG rc = RegCreateKeyExW(portKey.get(), address, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                  addressKey.out(), nullptr);
        rc != ERROR_SUCCESS)
      return rc;
  }
  std::u16string other;
  for (DWORD index = 0, guard = 0; guard < 1024 && SubkeyName(portKey.get(), index, other); ++guard) {
    if (lstrcmpiW(other.c_str(), address) == 0) {
      ++index;
      continue;
    }
    if (LONG rc = RegDeleteKeyW(portKey.get(), other.c_str()); rc != ERROR_SUCCESS) return rc;
  }
  return ERROR_SUCCESS;
}

}  // namespace portmon
