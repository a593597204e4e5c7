// q7host ports: every port the spooler knows (the local ones and those of the
// loaded port monitors), with the printer address of each network port and
// the status the port's language monitor last set for it.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/command.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "spooler/langmon_port_status.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_router_ports.h"

namespace host::cli {
namespace {

// The address of a port of the TCP/IP monitor: its key's only subkey, as the
// monitor stores it.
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

const char* SeverityName(DWORD severity) {
  switch (severity) {
    case PORT_STATUS_TYPE_ERROR: return "error";
    case PORT_STATUS_TYPE_WARNING: return "warning";
    case PORT_STATUS_TYPE_INFO: return "information";
    default: return "none";
  }
}

// The spooler's status of the port, as its second line: "clear" when no
// language monitor has set one (or the last job cleared it).
std::string SpoolerStatus(const std::u16string& port) {
  const std::optional<spooler::PortStatus> s = spooler::GetPortStatus(port);
  if (!s) return "clear";
  const std::string text = s->hasText ? Utf16ToUtf8(s->text) : std::string("(no text)");
  return text + " (port status " + std::to_string(s->status) + ", " + SeverityName(s->severity) + ")";
}

int Ports(const std::vector<std::string>& args) {
  if (!args.empty()) return Fail("usage: ports");
  for (const spooler::RouterPort& p : spooler::AllPorts()) {
    std::string line = Utf16ToUtf8(p.name) + "  (" + Utf16ToUtf8(p.description) + ")";
    if (EqualsNoCase(p.description, spooler::kTcpPortMonitorName)) line += "  address " + NetworkAddress(p.name);
    std::printf("%s\n    status: %s\n", line.c_str(), SpoolerStatus(p.name).c_str());
  }
  return kExitOk;
}

Registrar g_ports({"ports", "ports", "list the ports of every port monitor and their spooler status", Ports});

}  // namespace
}  // namespace host::cli
