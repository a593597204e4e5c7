// q7host config-port NAME [--address HOST] [--do ACTION]...: the monitor's
// ConfigurePort as a user works it. A network port's dialog takes the new
// address (typed and OK pressed, or --do actions); an LPT port name shows the
// transmission time-out dialog, worked by --do actions; a COM port name opens
// the system's Ports applet.
#include <cstdio>

#include "cli/command.h"
#include "cli/cmd_port_errors.h"
#include "cli/port_dialog_session.h"
#include "cli/printer_address.h"
#include "kernel/text.h"
#include "plat/kernel.h"
#include "plat/profile.h"
#include "registry/store.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_admin.h"
#include "windows/user_actions.h"

namespace host::cli {
namespace {

constexpr const char* kUsage = "config-port NAME --address HOST | config-port NAME --do ACTION...";

// The port names the system's own dialogs configure ("COM3:", "lpt1:").
bool IsDeviceName(const std::string& name, const char* prefix) {
  if (name.size() < 4 || name.back() != ':') return false;
  for (int i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(name[size_t(i)])) != prefix[i]) return false;
  return true;
}

int ConfigPort(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"address", "do..."}, {}, &a, &error)) return Fail(error);
  std::vector<SheetAction> actions;
  if (!ParseDialogActions(a.GetAll("do"), &actions, &error)) return Fail(error);
  const std::string* address = a.Get("address");
  if (a.positional.size() != 1) return Fail(std::string("usage: ") + kUsage);
  const std::string& name = a.positional[0];
  bool lpt = IsDeviceName(name, "LPT");
  bool com = IsDeviceName(name, "COM");
  if ((lpt || com) && address != nullptr)
    return Fail("'" + name + "' has no printer address" +
                (lpt ? ": its dialog takes the time-out (--do text:303=SECONDS --do click:1)" : ""));
  if (!lpt && !com && address == nullptr && actions.empty()) return Fail(std::string("usage: ") + kUsage);
  if (address != nullptr) {
    std::string why = WhyNotPrinterAddress(*address);
    if (!why.empty()) return Fail("'" + *address + "' is not a printer address: " + why);
    if (!CheckPortTextLength(*address, "the printer address", &error)) return Fail(error);
  }
  std::u16string port = Utf8ToUtf16(name);
  // Finding the port in the monitor's list (read when it is loaded) and
  // storing its new address are one change of the store.
  registry::Transaction change;
  if (!change.Active()) return Fail(StoreError(change.Error()));
  // The system's serial and parallel port names are configured in the
  // network port monitor's own dialogs for them.
  std::u16string monitor = lpt || com ? std::u16string(spooler::kTcpPortMonitorName) : std::u16string();
  if (!monitor.empty() && spooler::FindMonitor(monitor) == nullptr)
    return Fail("the TCP/IP port monitor is not installed");
  BOOL ok;
  auto failure = std::make_shared<std::string>();
  {
    UiEventPrinter printer;
    if (!actions.empty()) {
      auto script = ActionScript(actions, failure);
      ok = spooler::ConfigurePortThroughDialog(
          port,
          [&](HWND d) {
            if (address) windows::TypeText(d, 203, Utf8ToUtf16(*address));
            script(d);
          },
          nullptr, monitor);
    } else if (address != nullptr) {
      ok = spooler::ConfigurePortAddress(port, Utf8ToUtf16(*address));
    } else {
      ok = spooler::ConfigurePortThroughDialog(port, nullptr, nullptr, monitor);
    }
  }
  if (!failure->empty()) return Fail(*failure + " (nothing changed)");
  if (!ok) return Fail(PortError(GetLastError(), name, address ? *address : std::string()));
  if (!change.Commit()) return Fail(StoreError(0));
  if (lpt) {
    std::printf("TransmissionRetryTimeout is %u seconds\n",
                GetProfileIntW(u"windows", u"TransmissionRetryTimeout", 45));
  } else if (!com && address != nullptr && actions.empty()) {
    std::printf("port '%s' now goes to the printer at %s\n", name.c_str(), address->c_str());
  }
  return kExitOk;
}

Registrar g_configPort({"config-port", kUsage, "configure a port through its monitor's dialog", ConfigPort});

}  // namespace
}  // namespace host::cli
