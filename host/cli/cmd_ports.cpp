// q7host ports: every port the spooler knows (the local ones and those of the
// loaded port monitors) in columns, with the printer address of each network
// port and the status the port's language monitor last set for it.
#include <cstdio>
#include <optional>
#include <string>

#include "cli/command.h"
#include "cli/port_address.h"
#include "cli/text_table.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "spooler/langmon_port_status.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_router_ports.h"

namespace host::cli {
namespace {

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

// Port names and addresses longer than these are cut with an ellipsis.
constexpr size_t kPortColumn = 32;
constexpr size_t kAddressColumn = 32;

int Ports(const std::vector<std::string>& args) {
  if (!args.empty()) return Fail("usage: ports");
  std::vector<std::vector<std::string>> rows;
  for (const spooler::RouterPort& p : spooler::AllPorts()) {
    const bool network = EqualsNoCase(p.description, spooler::kTcpPortMonitorName);
    rows.push_back({Utf16ToUtf8(p.name), Utf16ToUtf8(p.description), network ? NetworkAddress(p.name) : "",
                    SpoolerStatus(p.name)});
  }
  std::fputs(TextTable({{"PORT", kPortColumn}, {"MONITOR", 0}, {"ADDRESS", kAddressColumn}, {"STATUS", 0}}, rows)
                 .c_str(),
             stdout);
  return kExitOk;
}

Registrar g_ports({"ports", "ports", "list the ports of every port monitor and their spooler status", Ports});

}  // namespace
}  // namespace host::cli
