// q7host delete-port NAME: removes a network port (its record and its registry
// keys); a port that printers still use is refused, naming them.
#include <cstdio>

#include "cli/command.h"
#include "cli/cmd_port_errors.h"
#include "kernel/text.h"
#include "plat/kernel.h"
#include "registry/store.h"
#include "spooler/monitor_port_admin.h"

namespace host::cli {
namespace {

std::string InUse(const std::string& port, const std::vector<std::u16string>& printers) {
  std::string names;
  for (const auto& p : printers) names += (names.empty() ? "'" : ", '") + Utf16ToUtf8(p) + "'";
  return "port '" + port + "' is used by " + (printers.size() == 1 ? "printer " : "printers ") + names +
         " and cannot be deleted";
}

int DeletePortCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail("usage: delete-port NAME");
  // The monitor's port list (read when it loads), the printers' check and
  // the removal are one change of the store.
  registry::Transaction change;
  if (!change.Active()) return Fail(StoreError(change.Error()));
  SetLastError(ERROR_SUCCESS);
  const std::u16string port = Utf8ToUtf16(args[0]);
  if (!spooler::DeletePort(port)) {
    DWORD rc = GetLastError();
    if (rc == ERROR_BUSY) return Fail(InUse(args[0], spooler::PrintersOnPort(port)));
    return Fail(PortError(rc == ERROR_SUCCESS ? ERROR_UNKNOWN_PORT : rc, args[0]));
  }
  if (!change.Commit()) return Fail(StoreError(0));
  std::printf("deleted port '%s'\n", args[0].c_str());
  return kExitOk;
}

Registrar g_deletePort({"delete-port", "delete-port NAME", "remove a network port that no printer uses",
                        DeletePortCommand});

}  // namespace
}  // namespace host::cli
