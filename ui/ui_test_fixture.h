// For the interface driver's tests: a printer of this build's model installed
// in a fresh host root, its handles, and the model's deliverable loaded the
// way the spooler loads it (by the installed driver's platform path).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "model/model_profile.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "registry/test_root.h"
#include "spooler/driver_paths.h"
#include "testing/test_printers.h"

namespace ui_test {

inline std::u16string ModelName() {
  std::string n = g_ModelProfile.ModelName;
  return std::u16string(n.begin(), n.end());
}

class PrinterFixture : public testing::Test {
 protected:
  static constexpr const char16_t* kName = u"Label Printer";

  void SetUp() override {
    ASSERT_EQ(host::testing::InstallTestPrinter(kName, ModelName(), u"/tmp/q7-ui-test.prn"), ERROR_SUCCESS);
    ASSERT_EQ(host::spooler::LinkModelDrivers(ModelName()), ERROR_SUCCESS);
  }
  void TearDown() override {
    for (HANDLE h : opened_) ClosePrinter(h);
  }

  // A handle with `access` (0: the default rights), closed with the fixture.
  HANDLE Open(DWORD access) {
    std::u16string n = kName;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    HANDLE h = nullptr;
    if (!OpenPrinterW(n.data(), &h, access ? &defaults : nullptr)) return nullptr;
    opened_.push_back(h);
    return h;
  }

  // The platform path of the model's interface driver, as the printer has it.
  static std::u16string DriverPath() {
    return host::spooler::ModelDriverFile(ModelName(), g_ModelProfile.DriverFileName[1]);
  }

  host::testing::TempRoot root_;
  std::vector<HANDLE> opened_;
};

}  // namespace ui_test
