// Stacking of the language monitor over a port monitor: loading the monitor,
// opening ports through it (kept open across jobs, as the spooler keeps a
// port open while its printers use it) and one job's calls through its table.
#include "spooler/langmon_stack.h"

#include <map>
#include <mutex>
#include <vector>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"

namespace host::spooler {
namespace {

// Runs print jobs through a language monitor that sits on top of a port monitor.
// OpenLanguageMonitorJob loads the monitor and opens the port, or finds both in the maps, then
// takes the port's job lock, starts the document and hands back a LanguageMonitorJob that owns the
// lock. Destroying that job lets the next one on the port begin. Monitors and ports stay open
// between jobs until CloseLanguageMonitorPorts closes the ports first and then unloads the
// libraries.
struct LanguageMonitorModule {
  HMODULE module = nullptr;
  LPMONITOREX table = nullptr;
};

// Held by unique_ptr in the map, so the address that jobs keep does not change while the entry
// exists; the mutex could not be moved anyway.
struct OpenPort {
  LanguageMonitorModule* monitor = nullptr;
  HANDLE handle = nullptr;
  std::mutex jobLock;  // one job at a time on the port
};

// Guards both maps. LoadMonitor and OpenThroughMonitor expect the caller to hold it.
std::mutex g_mutex;
std::map<std::u16string, std::unique_ptr<LanguageMonitorModule>> g_monitors;  // by upper-case name
// Monitor "Mon" with port "usb1:" is filed as "MON|USB1:", so differences in ASCII case share one
// open port.
std::map<std::u16string, std::unique_ptr<OpenPort>> g_ports;          // by upper-case monitor "|" port

LanguageMonitorModule* LoadMonitor(const std::u16string& name) {
  const std::u16string key = ToUpperAscii(name);
  if (auto it = g_monitors.find(key); it != g_monitors.end()) return it->second.get();
  const std::u16string file = name + u".DLL";
  HMODULE module = LoadLibraryW(file.c_str());
  if (module == nullptr) return nullptr;
  auto init = reinterpret_cast<PFN_InitializePrintMonitor>(GetProcAddress(module, kInitializePrintMonitorExport));
  std::u16string path = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\" + name;
  LPMONITOREX table = init != nullptr ? init(path.data()) : nullptr;
  // The table must be large enough to hold a MONITOR before its function pointers are read.
  if (table == nullptr || table->dwMonitorSize < sizeof(MONITOR) || table->Monitor.pfnOpenPortEx == nullptr) {
    // Taken before FreeLibrary, which may change the last error.
    const DWORD error = init == nullptr ? ERROR_PROC_NOT_FOUND : GetLastError();
    FreeLibrary(module);
    SetLastError(error != ERROR_SUCCESS ? error : ERROR_INVALID_FUNCTION);
    return nullptr;
  }
  auto loaded = std::make_unique<LanguageMonitorModule>(LanguageMonitorModule{module, table});
  LanguageMonitorModule* raw = loaded.get();
  g_monitors.emplace(key, std::move(loaded));
  return raw;
}

OpenPort* OpenThroughMonitor(LanguageMonitorModule* monitor, const std::u16string& monitorName, MONITOR* portMonitor,
                             const std::u16string& printerName, const std::u16string& portName) {
  const std::u16string key = ToUpperAscii(monitorName) + u"|" + ToUpperAscii(portName);
  // A port that is already open is reused; the port monitor and printer name matter only at the
  // first opening.
  if (auto it = g_ports.find(key); it != g_ports.end()) return it->second.get();
  std::u16string port = portName;
  std::u16string printer = printerName;
  HANDLE handle = nullptr;
  if (!monitor->table->Monitor.pfnOpenPortEx(port.data(), printer.data(), &handle, portMonitor)) return nullptr;
  auto open = std::make_unique<OpenPort>();
  open->monitor = monitor;
  open->handle = handle;
  OpenPort* raw = open.get();
  g_ports.emplace(key, std::move(open));
  return raw;
}

// Created only after the document was started, so it owes the port exactly one end call, made by
// End or by the destructor. The lock is a member and is released after the destructor body, hence
// after that end call.
class LanguageMonitorJob final : public PortJob {
 public:
  LanguageMonitorJob(OpenPort* port, std::unique_lock<std::mutex> lock)
      : port_(port), monitor_(port->monitor->table->Monitor), lock_(std::move(lock)) {}
  ~LanguageMonitorJob() override {
    // A job given up half-way is still ended at the port, so the next can start.
    if (!ended_) monitor_.pfnEndDocPort(port_->handle);
  }

  BOOL Write(const BYTE* data, DWORD size, DWORD* written) override {
    *written = 0;
    if (size == 0) return TRUE;
    return monitor_.pfnWritePort(port_->handle, const_cast<BYTE*>(data), size, written);
  }

  BOOL End() override {
    // Set before the call, so a failing end is not repeated by the destructor.
    ended_ = true;
    return monitor_.pfnEndDocPort(port_->handle);
  }

 private:
  OpenPort* port_;
  const MONITOR& monitor_;
  std::unique_lock<std::mutex> lock_;
  bool ended_ = false;
};

}  // namespace

// Gives an empty string when the printer cannot be opened or its driver cannot be found.
std::u16string PrinterLanguageMonitor(const std::u16string& printerName) {
  std::u16string name = printerName;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return {};
  DWORD needed = 0;
  // Expected to fail, as it only asks for the size; needed stays 0 when the failure has another
  // cause.
  GetPrinterDriverW(printer, nullptr, 3, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  std::u16string monitor;
  if (needed != 0 && GetPrinterDriverW(printer, nullptr, 3, buffer.data(), needed, &needed)) {
    const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
    // Copied out because the pointer leads into the local buffer.
    if (info->pMonitorName != nullptr) monitor = info->pMonitorName;
  }
  ClosePrinter(printer);
  return monitor;
}

bool PortTakesLanguageMonitor(const std::u16string& portName) { return !IsFilePort(portName); }

std::unique_ptr<PortJob> OpenLanguageMonitorJob(const std::u16string& monitorName, MONITOR* portMonitor,
                                                const std::u16string& printerName, const std::u16string& portName,
                                                const std::u16string& docName, DWORD jobId) {
  if (monitorName.empty() || portMonitor == nullptr || portName.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  OpenPort* port = nullptr;
  {
    std::lock_guard lock(g_mutex);
    LanguageMonitorModule* monitor = LoadMonitor(monitorName);
    if (monitor == nullptr) return nullptr;
    port = OpenThroughMonitor(monitor, monitorName, portMonitor, printerName, portName);
    if (port == nullptr) return nullptr;
  }
  // Waits for the port's running job. The map lock has been released by now, so a long job does
  // not keep other ports from being opened.
  std::unique_lock jobLock(port->jobLock);
  std::u16string printer = printerName;
  std::u16string doc = docName;
  DOC_INFO_1W info{doc.data(), nullptr, const_cast<LPWSTR>(u"RAW")};
  const MONITOR& table = port->monitor->table->Monitor;
  // On failure no job object exists, so no end call is made, and leaving the function frees the
  // port.
  if (!table.pfnStartDocPort(port->handle, printer.empty() ? nullptr : printer.data(), jobId, 1,
                             reinterpret_cast<LPBYTE>(&info)))
    return nullptr;
  return std::make_unique<LanguageMonitorJob>(port, std::move(jobLock));
}

// Waits for running jobs, so a thread must not call this while it still holds a job itself.
void CloseLanguageMonitorPorts() {
  std::lock_guard lock(g_mutex);
  for (auto& [key, port] : g_ports) {
    std::lock_guard job(port->jobLock);
    port->monitor->table->Monitor.pfnClosePort(port->handle);
  }
  g_ports.clear();
  // Unloading comes after the ports are closed, since pfnClosePort is code inside these libraries.
  for (auto& [key, monitor] : g_monitors) FreeLibrary(monitor->module);
  g_monitors.clear();
}

}  // namespace host::spooler
