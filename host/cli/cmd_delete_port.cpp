// q7host delete-port NAME: removes a network port (its record and its registry keys).
#include <cstdio>

#include "cli/command.h"
#include "cli/cmd_port_errors.h"
#include "kernel/text.h"
#include "plat/kernel.h"
#include "spooler/monitor_port_admin.h"

namespace host::cli {
namespace {

int DeletePortCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail("usage: delete-port NAME");
  SetLastError(ERROR_SUCCESS);
  if (!spooler::DeletePort(Utf8ToUtf16(args[0]))) {
    DWORD rc = GetLastError();
    return Fail(PortError(rc == ERROR_SUCCESS ? ERROR_UNKNOWN_PORT : rc, args[0]));
  }
  std::printf("deleted port '%s'\n", args[0].c_str());
  return kExitOk;
}

Registrar g_deletePort({"delete-port", "delete-port NAME", "remove a network port", DeletePortCommand});

}  // namespace
}  // namespace host::cli
