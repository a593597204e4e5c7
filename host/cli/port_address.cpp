// A network port's address is its registry key's only subkey, as the monitor stores it.
#include "cli/port_address.h"

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/registry.h"
#include "spooler/monitor_loader.h"

namespace host::cli {

std::string NetworkAddress(const std::u16string& port) {
  std::u16string path = spooler::MonitorRegistryPath(spooler::kTcpPortMonitorName) + u"\\" + port;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  WCHAR name[256];
  DWORD length = 256;
  std::string address;
  if (RegEnumKeyExW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS)
    address = Utf16ToUtf8(std::u16string_view(name, length));
  RegCloseKey(key);
  return address;
}

}  // namespace host::cli
