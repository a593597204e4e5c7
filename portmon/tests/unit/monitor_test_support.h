// What the monitor's unit tests share: a fresh host root per test with the
// monitor's registry key, the monitor's module attached once per process and
// its port list emptied before each test, the monitor's own table standing
// in for the loaded monitor in the spooler, and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kernel/clock_control.h"
#include "net/net_control.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "portmon/ini_port.h"
#include "portmon/monitor_entry.h"
#include "registry/test_root.h"
#include "spooler/monitor_job_controls.h"
#include "spooler/monitor_loader.h"
#include "spooler/printer_store.h"
#include "testing/loopback_printer.h"
#include "testing/test_printers.h"

namespace portmon::testing {

inline constexpr const char16_t* kMonitorKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Q-7700 TCP/IP Port";
inline constexpr const char16_t* kMonitorName = u"Q-7700 TCP/IP Port";

class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const bool attached = DllEntryPoint(nullptr, DLL_PROCESS_ATTACH, nullptr);
    (void)attached;
    host::net::SetLoopbackOnly(true);
    DllEntryPoint(nullptr, DLL_PROCESS_DETACH, nullptr);
    root_ = std::make_unique<host::testing::TempRoot>();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMonitorKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The monitor's dialogs and texts come from its deliverable's resources.
    ASSERT_EQ(host::spooler::LinkSystemLibraries(), ERROR_SUCCESS);
    resources_ = LoadLibraryW(u"C:\\WINDOWS\\system32\\q7monnt.dll");
    ASSERT_NE(resources_, nullptr) << GetLastError();
    hInst = resources_;
    host::spooler::UseMonitorTable(kMonitorName, &MonitorEx);
    host::spooler::UnloadMonitors();
    host::spooler::ClearJobControls();
  }
  void TearDown() override {
    host::spooler::UnloadMonitors();
    DllEntryPoint(nullptr, DLL_PROCESS_DETACH, nullptr);
    hInst = nullptr;
    if (resources_ != nullptr) FreeLibrary(resources_);
    resources_ = nullptr;
    host::net::ClearHostTable();
    host::net::InjectSendFailures(0, 0);
    root_.reset();
  }

  // InitializePrintMonitor with the monitor's key, as the spooler calls it.
  LPMONITOREX Start() {
    std::u16string path = kMonitorKey;
    return InitializePrintMonitor(path.data());
  }
  // The table's slots.
  const MONITOR& Calls() const { return MonitorEx.Monitor; }

  // A port key with its address subkey, as an earlier run left them.
  static void StorePort(const std::u16string& name, const std::u16string& address) {
    std::u16string path = std::u16string(kMonitorKey) + u"\\" + name;
    if (!address.empty()) path += u"\\" + address;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The address subkeys the registry holds for a port ("-" when the port key is missing).
  static std::u16string StoredAddresses(const std::u16string& name) {
    std::u16string path = std::u16string(kMonitorKey) + u"\\" + name;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"-";
    std::u16string all;
    for (DWORD i = 0;; ++i) {
      WCHAR sub[256];
      DWORD length = 256;
      if (RegEnumKeyExW(key, i, sub, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      if (!all.empty()) all += u"|";
      all.append(sub, length);
    }
    RegCloseKey(key);
    return all;
  }
  // A printer of the spooler, so that StartDocPort can open it.
  static void InstallPrinter(const std::u16string& name, const std::u16string& port) {
    ASSERT_EQ(host::testing::InstallTestPrinter(name, u"Q-7700-12", port), ERROR_SUCCESS);
  }
  // Adds a port through AddPortEx (its address is its name).
  BOOL AddPortEx(const std::u16string& name) {
    std::u16string port = name;
    std::u16string monitor = kMonitorName;
    PORT_INFO_1W info{port.data()};
    return Calls().pfnAddPortEx(nullptr, 1, reinterpret_cast<LPBYTE>(&info), monitor.data());
  }
  HANDLE Open(const std::u16string& name) {
    std::u16string port = name;
    HANDLE h = nullptr;
    EXPECT_TRUE(Calls().pfnOpenPort(port.data(), &h));
    return h;
  }
  static IniPort* Record(HANDLE h) { return static_cast<IniPort*>(h); }

  std::unique_ptr<host::testing::TempRoot> root_;
  HMODULE resources_ = nullptr;
};

}  // namespace portmon::testing
