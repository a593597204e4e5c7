// q7host add-port NAME [--address HOST]: adds a network port of the TCP/IP
// port monitor, its printer at HOST (a host name or a dotted IPv4 address).
// Without --address the port is added as the monitor's AddPortEx adds it: its
// address is its name.
#include <cstdio>

#include "cli/command.h"
#include "cli/cmd_port_errors.h"
#include "cli/name_rules.h"
#include "cli/printer_address.h"
#include "cli/terminal_text.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "registry/store.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_admin.h"

namespace host::cli {
namespace {

int AddPort(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"address"}, {}, &a, &error)) return Fail(error);
  if (a.positional.size() != 1) return Fail("usage: add-port NAME --address HOST");
  const std::string& name = a.positional[0];
  const std::string* address = a.Get("address");
  if (!CheckName(name, "port name", &error) || !CheckPortTextLength(name, "port name", &error)) return Fail(error);
  // Without --address the name is the address.
  std::string why = WhyNotPrinterAddress(address ? *address : name);
  if (!why.empty()) return Fail("'" + (address ? *address : name) + "' is not a printer address: " + why);
  if (address != nullptr && !CheckPortTextLength(*address, "the printer address", &error)) return Fail(error);
  std::u16string port = Utf8ToUtf16(name);
  std::u16string monitor(spooler::kTcpPortMonitorName);
  // The monitor reads its port list when it is loaded: loading it, adding the
  // port and storing it are one change, so two processes adding one port
  // cannot both add it.
  registry::Transaction change;
  if (!change.Active()) return Fail(StoreError(change.Error()));
  if (spooler::FindMonitor(monitor) == nullptr) return Fail("the TCP/IP port monitor is not installed");
  BOOL ok;
  if (address != nullptr) {
    ok = spooler::AddPortWithAddress(monitor, port, Utf8ToUtf16(*address));
  } else {
    PORT_INFO_1W info{port.data()};
    ok = spooler::AddPortEx(nullptr, 1, reinterpret_cast<LPBYTE>(&info), monitor.data());
  }
  if (!ok) {
    DWORD rc = GetLastError();
    // AddPortEx says 87 also for a port that exists.
    if (address == nullptr && rc == ERROR_INVALID_PARAMETER && spooler::MonitorForPort(port) != nullptr)
      rc = ERROR_ALREADY_EXISTS;
    return Fail(PortError(rc, name, address ? *address : std::string()));
  }
  if (!change.Commit()) return Fail(StoreError(0));
  std::printf("added port '%s' for the printer at %s\n", TerminalText(name).c_str(),
              TerminalText(address ? *address : name).c_str());
  return kExitOk;
}

Registrar g_addPort({"add-port", "add-port NAME --address HOST", "add a network port for the printer at HOST",
                     AddPort});

}  // namespace
}  // namespace host::cli
