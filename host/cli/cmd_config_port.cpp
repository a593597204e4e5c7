// q7host config-port NAME --address HOST: points a network port at another printer address.
#include <cstdio>

#include "cli/command.h"
#include "cli/cmd_port_errors.h"
#include "cli/printer_address.h"
#include "kernel/text.h"
#include "plat/kernel.h"
#include "registry/store.h"
#include "spooler/monitor_port_admin.h"

namespace host::cli {
namespace {

int ConfigPort(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"address"}, {}, &a, &error)) return Fail(error);
  const std::string* address = a.Get("address");
  if (a.positional.size() != 1 || address == nullptr) return Fail("usage: config-port NAME --address HOST");
  const std::string& name = a.positional[0];
  std::string why = WhyNotPrinterAddress(*address);
  if (!why.empty()) return Fail("'" + *address + "' is not a printer address: " + why);
  if (!CheckPortTextLength(*address, "the printer address", &error)) return Fail(error);
  // Finding the port in the monitor's list (read when it is loaded) and
  // storing its new address are one change of the store.
  registry::Transaction change;
  if (!change.Active()) return Fail(StoreError(change.Error()));
  if (!spooler::ConfigurePortAddress(Utf8ToUtf16(name), Utf8ToUtf16(*address)))
    return Fail(PortError(GetLastError(), name, *address));
  if (!change.Commit()) return Fail(StoreError(0));
  std::printf("port '%s' now goes to the printer at %s\n", name.c_str(), address->c_str());
  return kExitOk;
}

Registrar g_configPort({"config-port", "config-port NAME --address HOST", "point a network port at another printer",
                        ConfigPort});

}  // namespace
}  // namespace host::cli
