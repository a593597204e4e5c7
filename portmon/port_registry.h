// The ports as they persist: under HKLM\<RegPathRoot> one key per port, named
// by the port, whose only subkey is named by the printer address.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "plat/types.h"

namespace portmon {

struct StoredPort {
  std::u16string name;
  std::u16string address;  // empty when the port key has no subkey
};

// Every port key in enumeration order; none when the monitor's key cannot be
// opened or has no subkeys.
std::vector<StoredPort> GetPortsString(LPCWSTR registryPath);

// Writes the port key and its address subkey (an address written before is
// replaced). ERROR_SUCCESS, or the first failure's code; a key this call made
// is removed again.
LONG RegPort(LPCWSTR name, LPCWSTR address);
// Removes the port key with its address subkey.
LONG UnregPort(LPCWSTR name);
// The address the registry holds for a port (at most `units` - 1 characters);
// `address` is left as it is when the key or its subkey is missing.
void GetPortAddrString(LPCWSTR name, LPWSTR address, DWORD units);
// Replaces the port's address subkey: ERROR_SUCCESS, or the code of the
// failure (ERROR_FILE_NOT_FOUND when the port has no key).
LONG SetPortAddrString(LPCWSTR name, LPCWSTR address);

}  // namespace portmon
