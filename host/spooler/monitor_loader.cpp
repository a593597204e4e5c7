// Loading the registered monitors: each one's file from the system directory,
// then its InitializePrintMonitor with its own registry path, as the spooler
// does at start-up. The set is built once and kept until UnloadMonitors.
#include "spooler/monitor_loader.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "spooler/monitor_port_job.h"
#include "spooler/printer_store.h"

namespace host::spooler {
namespace {

// Keeps one process-wide set of monitors, filled under its lock by the first call to Monitors(),
// which FindMonitor and MonitorForPort also go through. Filling walks the registry first and then
// appends the tables given to UseMonitorTable, whose changes therefore show only at the next fill.
// The pointers handed out lead into the set and stay valid until UnloadMonitors empties it, so a
// caller must not keep one across that call.
struct MonitorSet {
  std::mutex lock;
  bool loaded = false;
  std::vector<std::unique_ptr<LoadedMonitor>> monitors;
  std::vector<std::pair<std::u16string, MONITOREX*>> inProcess;
};
MonitorSet& Set() {
  static MonitorSet* set = new MonitorSet;  // outlives every static destructor
  return *set;
}

// Closes the key on every way out of a scope, including the early returns and continues below; a
// failed open leaves the handle null and nothing is closed. Give out() to one open only, since a
// second would overwrite the first handle unclosed.
class RegKey {
 public:
  ~RegKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY* out() { return &key_; }
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

void Trace(const std::u16string& text) { OutputDebugStringW((u"spooler: " + text + u"\n").c_str()); }

std::u16string ReadDriverValue(HKEY key) {
  WCHAR value[MAX_PATH] = {};
  // One unit is held back so the zeroed buffer stays terminated even if the stored string has no
  // terminator. With MAX_PATH at 260 that leaves 518 bytes; a longer value fails the query and
  // reads as empty.
  DWORD size = sizeof value - sizeof(WCHAR);
  DWORD type = 0;
  if (RegQueryValueExW(key, kMonitorDriverValue.data(), nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return {};
  return std::u16string(value, WideLength(value));
}

std::unique_ptr<LoadedMonitor> Load(const std::u16string& name, const std::u16string& driverFile) {
  auto m = std::make_unique<LoadedMonitor>();
  m->name = name;
  m->registryPath = MonitorRegistryPath(name);
  m->module = LoadLibraryW(driverFile.c_str());
  if (m->module == nullptr) {
    Trace(u"monitor \"" + name + u"\": " + driverFile + u" cannot be loaded");
    return nullptr;
  }
  auto init = reinterpret_cast<PFN_InitializePrintMonitor>(GetProcAddress(m->module, kInitializePrintMonitorExport));
  // The initialiser takes a writable pointer, so it gets a copy and cannot alter registryPath. A
  // missing export and a null table both count as a failed initialisation.
  std::u16string path = m->registryPath;
  m->table = init ? init(path.data()) : nullptr;
  if (m->table == nullptr) {
    Trace(u"monitor \"" + name + u"\" did not initialise");
    FreeLibrary(m->module);
    return nullptr;
  }
  return m;
}

bool InProcess(const MonitorSet& set, const std::u16string& name) {
  for (const auto& entry : set.inProcess)
    if (EqualsNoCase(entry.first, name)) return true;
  return false;
}

void LoadAll(MonitorSet& set) {
  // Set before any work, so a monitor that fails to load is not tried again on every call, only
  // after UnloadMonitors.
  set.loaded = true;
  // A reload runs this function again; the flag, guarded by the set's lock that the caller holds,
  // keeps the exit hook to one registration.
  static bool exitHook = false;
  if (!exitHook) {
    // At the end of the process the ports are closed, so each connection ends
    // with its end-of-connection message rather than a dropped socket.
    exitHook = true;
    std::atexit(CloseAllMonitorPorts);
  }
  PrepareDefaultMonitors();
  RegKey root;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kMonitorsKey.data(), 0, KEY_READ, root.out()) != ERROR_SUCCESS) return;
  for (DWORD index = 0; index < 4096; ++index) {
    WCHAR name[256];
    // Reset on each pass, because RegEnumKeyExW replaces the capacity with the length of the name
    // it found.
    DWORD length = 256;
    if (RegEnumKeyExW(root.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    RegKey key;
    if (RegOpenKeyExW(root.get(), name, 0, KEY_READ, key.out()) != ERROR_SUCCESS) continue;
    std::u16string driver = ReadDriverValue(key.get());
    // A key without a usable driver value is skipped, as is a name with an in-process table, which
    // would otherwise appear twice.
    if (driver.empty() || InProcess(set, std::u16string(name, length))) continue;
    if (auto m = Load(std::u16string(name, length), driver)) set.monitors.push_back(std::move(m));
  }
  for (const auto& [name, table] : set.inProcess) {
    auto m = std::make_unique<LoadedMonitor>();
    m->name = name;
    m->registryPath = MonitorRegistryPath(name);
    m->table = table;
    set.monitors.push_back(std::move(m));
  }
}

}  // namespace

std::u16string MonitorRegistryPath(std::u16string_view name) {
  return std::u16string(kMonitorsKey) + u"\\" + std::u16string(name);
}

DWORD AddMonitor(std::u16string_view name, std::u16string_view driverFile) {
  // A backslash in the name would create a nested key, which the enumeration of direct subkeys in
  // LoadAll would not find as a monitor.
  if (name.empty() || name.find(u'\\') != std::u16string_view::npos || driverFile.empty())
    return ERROR_INVALID_PARAMETER;
  RegKey key;
  std::u16string path = MonitorRegistryPath(name);
  LONG rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, key.out(), nullptr);
  if (rc != ERROR_SUCCESS) return static_cast<DWORD>(rc);
  // An existing driver value is kept, even if it names another file.
  if (!ReadDriverValue(key.get()).empty()) return ERROR_SUCCESS;
  std::u16string file(driverFile);
  rc = RegSetValueExW(key.get(), kMonitorDriverValue.data(), 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                      static_cast<DWORD>((file.size() + 1) * sizeof(WCHAR)));
  return static_cast<DWORD>(rc);
}

DWORD PrepareDefaultMonitors() {
  DWORD linked = LinkSystemLibraries();
  DWORD registered = AddMonitor(kTcpPortMonitorName, kTcpPortMonitorFile);
  // Both steps run whatever the other returns; a registration error takes precedence over a
  // linking error.
  return registered != ERROR_SUCCESS ? registered : linked;
}

std::vector<const LoadedMonitor*> Monitors() {
  MonitorSet& set = Set();
  std::lock_guard lock(set.lock);
  if (!set.loaded) LoadAll(set);
  std::vector<const LoadedMonitor*> out;
  for (const auto& m : set.monitors) out.push_back(m.get());
  return out;
}

const LoadedMonitor* FindMonitor(std::u16string_view name) {
  for (const LoadedMonitor* m : Monitors())
    if (EqualsNoCase(m->name, name)) return m;
  return nullptr;
}

const LoadedMonitor* MonitorForPort(std::u16string_view portName) {
  for (const LoadedMonitor* m : Monitors()) {
    if (!m->IsPortMonitor()) continue;
    DWORD needed = 0;
    DWORD returned = 0;
    // The first call offers no buffer and is expected to fail while reporting the bytes needed;
    // success or a need of zero means there are no ports to compare.
    if (m->calls().pfnEnumPorts(nullptr, 1, nullptr, 0, &needed, &returned) || needed == 0) continue;
    std::vector<BYTE> buffer(needed);
    // If the list outgrew the buffer between the two calls, this one fails and the monitor is
    // passed over.
    if (!m->calls().pfnEnumPorts(nullptr, 1, buffer.data(), needed, &needed, &returned)) continue;
    auto* ports = reinterpret_cast<const PORT_INFO_1W*>(buffer.data());
    for (DWORD i = 0; i < returned; ++i)
      if (ports[i].pName && EqualsNoCase(std::u16string_view(ports[i].pName, WideLength(ports[i].pName)), portName))
        return m;
  }
  return nullptr;
}

void UseMonitorTable(std::u16string_view name, MONITOREX* table) {
  MonitorSet& set = Set();
  std::lock_guard lock(set.lock);
  std::erase_if(set.inProcess, [&](const auto& entry) { return EqualsNoCase(entry.first, name); });
  if (table != nullptr) set.inProcess.emplace_back(std::u16string(name), table);
}

void UnloadMonitors() {
  // Ports are closed first because ClosePort is called through tables that belong to the modules
  // freed below.
  CloseAllMonitorPorts();
  MonitorSet& set = Set();
  std::vector<std::unique_ptr<LoadedMonitor>> monitors;
  {
    std::lock_guard lock(set.lock);
    monitors.swap(set.monitors);
    set.loaded = false;
  }
  // Freed outside the lock, so module code run by the unloading does not hold up the set.
  // In-process monitors have no module and are only forgotten.
  for (auto& m : monitors)
    if (m->module != nullptr) FreeLibrary(m->module);
}

}  // namespace host::spooler
