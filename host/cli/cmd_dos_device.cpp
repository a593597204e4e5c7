// q7host dos-device [NAME TARGET | NAME --remove]: the host's DOS device
// names. NAME TARGET defines NAME (COM3, LPT1, ...) in front of its earlier
// targets, TARGET a path of this system (a serial line, a file); --remove
// takes the newest target away again. Without arguments the names are listed.
#include <cstdio>

#include "cli/command.h"
#include "kernel/dos_devices.h"
#include "kernel/text.h"
#include "plat/devices.h"
#include "plat/errors.h"
#include "spooler/monitor_port_admin.h"

namespace host::cli {
namespace {

constexpr const char* kUsage = "dos-device [NAME TARGET | NAME --remove]";

int List() {
  std::vector<DosDevice> all = DosDevices();
  if (all.empty()) std::printf("no DOS devices defined\n");
  for (const DosDevice& d : all) {
    std::printf("%s -> %s\n", Utf16ToUtf8(d.name).c_str(), Utf16ToUtf8(d.targets[0]).c_str());
    for (size_t i = 1; i < d.targets.size(); ++i) std::printf("  before: %s\n", Utf16ToUtf8(d.targets[i]).c_str());
  }
  return kExitOk;
}

int DosDeviceCommand(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {}, {"remove"}, &a, &error)) return Fail(error);
  bool remove = a.Get("remove") != nullptr;
  if (a.positional.empty() && !remove) return List();
  if (a.positional.size() != (remove ? 1u : 2u)) return Fail(std::string("usage: ") + kUsage);
  if (!spooler::CallerIsAdministrator()) return Fail("defining DOS devices needs an administrator");
  std::u16string name = Utf8ToUtf16(a.positional[0]);
  std::u16string target = remove ? std::u16string() : Utf8ToUtf16(a.positional[1]);
  BOOL ok = remove ? DefineDosDeviceW(DDD_REMOVE_DEFINITION, name.c_str(), nullptr)
                   : DefineDosDeviceW(DDD_RAW_TARGET_PATH, name.c_str(), target.c_str());
  if (!ok) {
    DWORD rc = GetLastError();
    if (rc == ERROR_FILE_NOT_FOUND) return Fail("no DOS device '" + a.positional[0] + "'");
    if (rc == ERROR_INVALID_PARAMETER)
      return Fail("'" + a.positional[0] + "' is not a DOS device name (1 to 255 characters without '\\', ':' or '/')");
    return Fail("DOS device '" + a.positional[0] + "': error " + std::to_string(rc));
  }
  if (remove) std::printf("removed the newest target of %s\n", a.positional[0].c_str());
  else std::printf("defined %s -> %s\n", a.positional[0].c_str(), a.positional[1].c_str());
  return kExitOk;
}

Registrar g_dosDevice({"dos-device", kUsage, "define, remove or list the host's DOS device names",
                       DosDeviceCommand});

}  // namespace
}  // namespace host::cli
