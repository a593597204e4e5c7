// For the model's tests: a printer of this build's model installed in a
// fresh host root, opened with the right to change it, with helpers that put
// a stored DEVMODE and a "Private DevMode" tail in place as a driver would
// find them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/model_profile.h"
#include "model/tests/model_name.h"
#include "plat/errors.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "registry/test_root.h"
#include "spooler/printer_keys.h"
#include "spooler/printer_store.h"
#include "testing/test_printers.h"

namespace model_test {

class PrinterFixture : public testing::Test {
 protected:
  static constexpr const char16_t* kName = u"Label Printer";

  void SetUp() override {
    ASSERT_EQ(host::testing::InstallTestPrinter(kName, ModelName(), u"/tmp/q7-model-test.prn"), ERROR_SUCCESS);
    printer_ = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(printer_, nullptr);
  }
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
  }

  // A handle with `access`, or with the default rights (0).
  HANDLE Open(DWORD access) { return host::testing::OpenTestPrinter(kName, access); }

  // Stores `bytes` as the printer's DEVMODE (their dmSize and dmDriverExtra
  // must describe them).
  void StoreDevMode(const void* bytes) {
    PRINTER_INFO_2W info{};
    info.pDevMode = const_cast<DEVMODEW*>(static_cast<const DEVMODEW*>(bytes));
    ASSERT_TRUE(SetPrinterW(printer_, 2, reinterpret_cast<LPBYTE>(&info), 0));
  }
  // Writes the stored DEVMODE value as raw bytes, whatever its sizes claim.
  void StoreRawDevMode(const std::vector<BYTE>& bytes) {
    HKEY key = nullptr;
    std::u16string path = host::spooler::PrinterKeyPath(kName);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key), LONG(ERROR_SUCCESS));
    std::u16string value(host::spooler::kValueDevMode);
    EXPECT_EQ(RegSetValueExW(key, value.c_str(), 0, REG_BINARY, bytes.data(), DWORD(bytes.size())), LONG(ERROR_SUCCESS));
    RegCloseKey(key);
  }
  void StoreTail(const void* bytes, DWORD size) {
    std::u16string name = u"Private DevMode";
    ASSERT_EQ(SetPrinterDataW(printer_, name.data(), REG_BINARY, static_cast<LPBYTE>(const_cast<void*>(bytes)), size),
              ERROR_SUCCESS);
  }
  std::vector<BYTE> StoredTail() {
    std::u16string name = u"Private DevMode";
    DWORD type = 0, needed = 0;
    std::vector<BYTE> data(1024);
    if (GetPrinterDataW(printer_, name.data(), &type, data.data(), DWORD(data.size()), &needed) != ERROR_SUCCESS) {
      return {};
    }
    data.resize(needed);
    return data;
  }

  host::testing::TempRoot root_;
  HANDLE printer_ = nullptr;
};

}  // namespace model_test
