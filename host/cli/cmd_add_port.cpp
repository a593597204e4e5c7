// q7host add-port NAME [--address HOST] [--do ACTION]...: adds a network port
// of the TCP/IP port monitor, its printer at HOST (a host name or a dotted
// IPv4 address). With an address the monitor's own dialog is worked as a user
// would: the name and address typed, OK pressed; --do actions work it step
// by step instead. Without either the port is added as the monitor's
// AddPortEx adds it: its address is its name.
#include <algorithm>
#include <cstdio>

#include "cli/command.h"
#include "cli/cmd_port_errors.h"
#include "cli/name_rules.h"
#include "cli/port_dialog_session.h"
#include "cli/printer_address.h"
#include "cli/terminal_text.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "registry/store.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_admin.h"
#include "spooler/monitor_router_ports.h"
#include "windows/user_actions.h"

namespace host::cli {
namespace {

constexpr const char* kUsage = "add-port NAME --address HOST | add-port [NAME] --do ACTION...";

std::vector<std::u16string> PortNames() {
  std::vector<std::u16string> names;
  for (const spooler::RouterPort& p : spooler::AllPorts()) names.push_back(p.name);
  return names;
}

int AddPort(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"address", "do..."}, {}, &a, &error)) return Fail(error);
  std::vector<SheetAction> actions;
  if (!ParseDialogActions(a.GetAll("do"), &actions, &error)) return Fail(error);
  const std::string* address = a.Get("address");
  bool dialog = address != nullptr || !actions.empty();
  if (a.positional.size() > 1 || (a.positional.empty() && actions.empty())) return Fail(std::string("usage: ") + kUsage);
  std::string name = a.positional.empty() ? std::string() : a.positional[0];
  if (!a.positional.empty() &&
      (!CheckName(name, "port name", &error) || !CheckPortTextLength(name, "port name", &error)))
    return Fail(error);
  // Without --address the name is the address.
  if (address != nullptr || actions.empty()) {
    std::string given = address ? *address : name;
    std::string why = WhyNotPrinterAddress(given);
    if (!why.empty()) return Fail("'" + given + "' is not a printer address: " + why);
  }
  if (address != nullptr && !CheckPortTextLength(*address, "the printer address", &error)) return Fail(error);
  std::u16string port = Utf8ToUtf16(name);
  std::u16string monitor(spooler::kTcpPortMonitorName);
  // The monitor reads its port list when it is loaded: loading it, adding the
  // port and storing it are one change, so two processes adding one port
  // cannot both add it.
  registry::Transaction change;
  if (!change.Active()) return Fail(StoreError(change.Error()));
  if (spooler::FindMonitor(monitor) == nullptr) return Fail("the TCP/IP port monitor is not installed");
  std::vector<std::u16string> before = PortNames();
  BOOL ok;
  auto failure = std::make_shared<std::string>();
  {
    UiEventPrinter printer;
    if (!actions.empty()) {
      auto script = ActionScript(actions, failure);
      ok = spooler::AddPortThroughDialog(monitor, [&](HWND d) {
        // NAME and --address are what the user types first.
        if (!port.empty()) windows::TypeText(d, 202, port);
        if (address) windows::TypeText(d, 203, Utf8ToUtf16(*address));
        script(d);
      });
    } else if (dialog) {
      ok = spooler::AddPortWithAddress(monitor, port, Utf8ToUtf16(*address));
    } else {
      PORT_INFO_1W info{port.data()};
      ok = spooler::AddPortEx(nullptr, 1, reinterpret_cast<LPBYTE>(&info), monitor.data());
    }
  }
  if (!failure->empty()) return Fail(*failure + " (nothing added)");
  if (!ok) {
    DWORD rc = GetLastError();
    // AddPortEx says 87 also for a port that exists.
    if (!dialog && rc == ERROR_INVALID_PARAMETER && spooler::MonitorForPort(port) != nullptr)
      rc = ERROR_ALREADY_EXISTS;
    if (!actions.empty() && rc == ERROR_CANCELLED) return Fail("the dialog was cancelled: no port added");
    return Fail(PortError(rc, name.empty() ? std::string("(as typed)") : name, address ? *address : std::string()));
  }
  if (!change.Commit()) return Fail(StoreError(0));
  for (const std::u16string& added : PortNames()) {
    if (std::find(before.begin(), before.end(), added) != before.end()) continue;
    if (actions.empty())
      std::printf("added port '%s' for the printer at %s\n", TerminalText(Utf16ToUtf8(added)).c_str(),
                  TerminalText(address ? *address : name).c_str());
    else
      std::printf("added port '%s'\n", TerminalText(Utf16ToUtf8(added)).c_str());
  }
  return kExitOk;
}

Registrar g_addPort({"add-port", kUsage, "add a network port for the printer at HOST, through the monitor's dialog",
                     AddPort});

}  // namespace
}  // namespace host::cli
