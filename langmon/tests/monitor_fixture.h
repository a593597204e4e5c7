// A host root of its own, a fast clock, one installed printer and the fake
// port monitor for every test of the monitor's port and job logic.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "kernel/clock_control.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "langmon/monitor_frame.h"
#include "langmon/status_query.h"
#include "registry/test_root.h"
#include "spooler/langmon_port_status.h"
#include "spooler/printer_store.h"
#include "testing/fake_port_monitor.h"
#include "testing/test_printers.h"
#include "tests/support/port_status.h"

namespace langmon_test {

using host::testing::CallKind;
using host::testing::FakePortMonitor;
using host::testing::MonitorCall;
using host::testing::StatusAnswer;
using host::testing::FakeStatusStep;
using host::testing::StatusWith;

// Takes int so that character literals and numbers can be mixed in one list without narrowing
// errors; values above 255 would lose their upper bits.
inline std::vector<BYTE> Bytes(std::initializer_list<int> v) {
  std::vector<BYTE> out;
  for (int b : v) out.push_back(static_cast<BYTE>(b));
  return out;
}

// Expected writes around a job's data, compared whole with what the fake recorded; the two differ
// in their second byte alone.
inline const std::vector<BYTE> kJobStart = {0x13, 0x31};
inline const std::vector<BYTE> kJobEnd = {0x13, 0x30};

// Each test gets a fresh root, clock and fake port monitor. Ports opened through the helpers are
// recorded in open_, and TearDown closes those still there.
class MonitorTest : public testing::Test {
 protected:
  static constexpr const char16_t* kPrinter = u"Label Printer";

  void SetUp() override {
    // The root comes first because the monitor's registry and file access must land in it. If an
    // ASSERT fails here, GoogleTest skips the test body but still runs TearDown.
    root_ = std::make_unique<host::testing::TempRoot>();
    clock_ = std::make_unique<host::ScopedClockScale>(1000.0);
    // The record of port-status calls outlives a test, so earlier entries are dropped.
    host::spooler::ClearPortStatusCalls();
    ASSERT_NE(InitializePrintMonitorImpl(const_cast<LPWSTR>(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\TWZRN")),
              nullptr);
  }

  void TearDown() override {
    // Ports are closed while the fake, the clock and the root still exist, since closing calls
    // into the port monitor.
    for (HANDLE h : open_) CfpClosePort(h);
    open_.clear();
    CfcDeletePortObjList();
    clock_.reset();
    root_.reset();
  }

  void InstallPrinter(const std::u16string& port, const std::u16string& name = kPrinter) {
    // A failed ASSERT leaves just this helper; the caller goes on, with the test already marked as
    // failed.
    ASSERT_EQ(host::testing::InstallTestPrinter(name, u"Q-7700-12", port), ERROR_SUCCESS);
  }

  // The built monitor where the platform loads it from: the system directory.
  static void LinkBuiltMonitor() {
    host::EnsureDirectory(host::SystemDirectory());
    // Throws if the link already exists, so call it once per root.
    std::filesystem::create_symlink(TWZRN_BUILD_PATH, host::SystemDirectory() + "/TWZRN.so");
  }

  void WriteIni(const std::string& text) {
    host::EnsureDirectory(host::WindowsDirectory());
    // Replaces the whole file. The temporary stream closes at the end of the statement, so a port
    // opened next reads complete settings.
    std::ofstream(host::WindowsDirectory() + "/TWZRN.INI") << text;
  }

  // Opens a port through the monitor's entry point; the test closes it at its end.
  PortObj* Open(const std::u16string& port) {
    HANDLE h = nullptr;
    std::u16string name = port;
    if (!CfpOpenPortEx(name.data(), const_cast<LPWSTR>(kPrinter), &h, fake_.Table())) return nullptr;
    open_.push_back(h);
    // The handle is the port object itself, which lets tests look at its fields.
    return static_cast<PortObj*>(h);
  }

  // Installs the test's printer on `port` and opens the port.
  PortObj* OpenWithPrinter(const std::u16string& port) {
    InstallPrinter(port);
    return Open(port);
  }

  void Close(PortObj* port) {
    // Taken off the list first, or TearDown would close the port a second time.
    std::erase(open_, static_cast<HANDLE>(port));
    CfpClosePort(port);
  }

  BOOL StartJob(PortObj* port, DWORD jobId, const std::u16string& doc = u"label", const WCHAR* printer = kPrinter) {
    // The name and the DOC_INFO_1W live for this call alone.
    std::u16string docName = doc;
    DOC_INFO_1W info{docName.data(), nullptr, const_cast<LPWSTR>(u"RAW")};
    return CfpStartDocPort(port, const_cast<LPWSTR>(printer), jobId, 1, reinterpret_cast<LPBYTE>(&info));
  }

  // The data is taken by value because the entry point wants a writable buffer. The count is
  // handed back even when the write fails.
  BOOL Write(PortObj* port, std::vector<BYTE> data, DWORD* written = nullptr) {
    DWORD n = 0;
    const BOOL ok = CfpWritePort(port, data.data(), static_cast<DWORD>(data.size()), &n);
    if (written) *written = n;
    return ok;
  }

  std::vector<MonitorCall> CallsOf(CallKind kind) {
    std::vector<MonitorCall> out;
    for (auto& c : fake_.Calls())
      if (c.kind == kind) out.push_back(c);
    return out;
  }

  // Keeps the order of the calls and includes those that clear the status; the port name must
  // match exactly, case included.
  std::vector<host::spooler::PortStatus> StatusCalls(const std::u16string& port) {
    std::vector<host::spooler::PortStatus> out;
    for (auto& [p, s] : host::spooler::PortStatusCalls())
      if (p == port) out.push_back(s);
    return out;
  }

  std::unique_ptr<host::testing::TempRoot> root_;
  // Held by pointer so that a test can drop it and set a scale of its own.
  std::unique_ptr<host::ScopedClockScale> clock_;
  FakePortMonitor fake_;
  std::vector<HANDLE> open_;
};

using q7::testing::Shown;

}  // namespace langmon_test
