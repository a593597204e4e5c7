// q7host install NAME --model MODEL --port PORT [--user-mode]: installs a
// printer of one of the models on a port (a file path, a local port such as
// LPT1:, or a port of a port monitor such as a network port) as the spooler
// does: the model's built drivers linked into the root, the printer added, its
// interface driver told of the new printer and the driver's default settings
// stored. --user-mode installs it under the model's " with UserMode" device name.
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "cli/command.h"
#include "cli/name_rules.h"
#include "cli/terminal_text.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "registry/store.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_router_ports.h"
#include "spooler/port_route.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

namespace fs = std::filesystem;

std::string ModelNames() {
  std::string names;
  for (const auto& m : spooler::InstallableModels()) names += (names.empty() ? "" : ", ") + Utf16ToUtf8(m.model);
  return names;
}

// The port a printer is installed on. A file path (absolute, or relative to
// the current folder: "./out.prn") is a local file port, stored as an
// absolute path so jobs find it from any folder.
bool ResolvePort(const std::string& given, std::u16string* port, std::string* error) {
  bool looksLikePath = given.find('/') != std::string::npos || given.rfind(".", 0) == 0;
  if (!looksLikePath) {
    // One of the local ports `ports` lists (FILE:, COM1: to COM4:, LPT1: to LPT3:), in its own spelling.
    for (const std::u16string& local : spooler::LocalPortNames()) {
      if (!EqualsNoCase(local, Utf8ToUtf16(given))) continue;
      *port = local;
      return true;
    }
    // A port of a port monitor: a network port made with add-port.
    if (spooler::MonitorForPort(Utf8ToUtf16(given)) != nullptr) {
      *port = Utf8ToUtf16(given);
      return true;
    }
    *error = "unknown port '" + given +
             "' (see q7host ports; add a network port with add-port, or give a file path for a file port, e.g. "
             "./label.prn)";
    return false;
  }
  std::error_code ec;
  fs::path path = fs::absolute(given, ec).lexically_normal();
  if (ec || path.filename().empty()) {
    *error = "port '" + given + "' is not a file path";
    return false;
  }
  if (!fs::is_directory(path.parent_path(), ec)) {
    *error = "the folder of port '" + given + "' does not exist";
    return false;
  }
  if (fs::is_directory(path, ec)) {
    *error = "port '" + given + "' is a folder, not a file";
    return false;
  }
  *port = Utf8ToUtf16(path.string());
  return true;
}

std::string InstallError(DWORD rc, spooler::InstallStage stage, const std::string& name, const std::string& model) {
  const std::string code = " (error " + std::to_string(rc) + ")";
  switch (stage) {
    case spooler::InstallStage::Links:
      return "cannot link the drivers of " + model + " into " + RootDirectory() + code;
    case spooler::InstallStage::InterfaceDriver:
      return "the printer interface driver of " + model + " cannot be loaded or refused the new printer" + code;
    case spooler::InstallStage::Defaults:
      return "the printer interface driver of " + model + " gave no default settings" + code;
    case spooler::InstallStage::Add:
    case spooler::InstallStage::Store: break;
  }
  switch (rc) {
    case ERROR_PRINTER_ALREADY_EXISTS: return "printer '" + name + "' is already installed";
    case ERROR_INVALID_PRINTER_NAME: return "printer name '" + name + "' is longer than 220 characters";
    case ERROR_ACCESS_DENIED: return StoreError(rc);
    default: return "cannot install printer '" + name + "'" + code;
  }
}

int Install(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"model", "port"}, {"user-mode"}, &a, &error)) return Fail(error);
  if (a.positional.size() != 1) return Fail("usage: install NAME --model MODEL --port PORT [--user-mode]");
  const std::string& name = a.positional[0];
  if (!CheckName(name, "printer name", &error)) return Fail(error);
  const std::string* model = a.Get("model");
  const std::string* portArg = a.Get("port");
  if (!model) return Fail("install needs --model MODEL (one of " + ModelNames() + ")");
  if (!portArg) return Fail("install needs --port PORT");
  const spooler::ModelDriver* driver = spooler::FindModel(Utf8ToUtf16(*model));
  if (!driver) return Fail("unknown model '" + *model + "' (one of " + ModelNames() + ")");
  // The port's check and the installation are one change: a port deleted
  // meanwhile is not named by a new printer, and if any step of the
  // installation fails, the printer is not installed either.
  registry::Transaction change;
  if (!change.Active()) return Fail(StoreError(change.Error()));
  std::u16string port;
  if (!ResolvePort(*portArg, &port, &error)) return Fail(error);
  spooler::PrinterSetup setup;
  setup.name = Utf8ToUtf16(name);
  setup.model = std::u16string(driver->model);
  setup.port = port;
  setup.userModeName = a.Get("user-mode") != nullptr;
  spooler::InstallStage stage;
  if (DWORD rc = spooler::InstallPrinter(setup, &stage))
    return Fail(InstallError(rc, stage, name, Utf16ToUtf8(driver->model)));
  if (!change.Commit()) return Fail(StoreError(0));
  std::printf("installed printer '%s' (%s, driver \"%s\") on %s\n", TerminalText(name).c_str(),
              Utf16ToUtf8(driver->model).c_str(),
              Utf16ToUtf8(setup.userModeName ? driver->userModeDriverName : driver->driverName).c_str(),
              TerminalText(Utf16ToUtf8(port)).c_str());
  return kExitOk;
}

Registrar g_install({"install", "install NAME --model MODEL --port PORT [--user-mode]",
                     "install a printer of a model on a port",
                     Install});

}  // namespace
}  // namespace host::cli
