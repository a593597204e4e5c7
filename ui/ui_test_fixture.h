// For the interface driver's tests: a printer of this build's model installed
// in a fresh host root, its handles, and the model's deliverable loaded the
// way the spooler loads it (by the installed driver's platform path).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/self_dmode.h"
#include "model/settings_block.h"
#include "model/model_profile.h"
#include "model/tests/model_name.h"
#include "plat/registry.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "registry/test_root.h"
#include "spooler/driver_paths.h"
#include "testing/test_printers.h"
#include "ui/driver_instance.h"

namespace ui_test {

using model_test::ModelName;

class PrinterFixture : public testing::Test {
 protected:
  static constexpr const char16_t* kName = u"Label Printer";

  void SetUp() override {
    ASSERT_EQ(host::testing::InstallTestPrinter(kName, ModelName(), u"/tmp/q7-ui-test.prn"), ERROR_SUCCESS);
    ASSERT_EQ(host::spooler::LinkModelDrivers(ModelName()), ERROR_SUCCESS);
  }
  void TearDown() override {
    for (HANDLE h : opened_) ClosePrinter(h);
    if (module_) {
      CfcSetDriverInst(nullptr);
      FreeLibrary(module_);
    }
  }

  // A handle with `access` (0: the default rights), closed with the fixture.
  HANDLE Open(DWORD access) {
    HANDLE h = host::testing::OpenTestPrinter(kName, access);
    if (h) opened_.push_back(h);
    return h;
  }

  // Loads the deliverable and makes it the instance of the driver code the
  // test links, so pages and strings come from its resources.
  HMODULE UseDeliverable() {
    std::u16string path = DriverPath();
    module_ = LoadLibraryW(path.c_str());
    if (module_) CfcSetDriverInst(module_);
    return module_;
  }

  // Stores settings whose tail has `propSheetMode`, as a printer sheet's OK would.
  void StorePropSheetMode(WORD propSheetMode) {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    std::u16string n = kName;
    SelfDMode block{};
    ASSERT_TRUE(CfcConvertSelfDMode(&block, nullptr, h, n.c_str(), 0, CFC_OUT_BLOCK, CfcCallerPrinterSheet));
    block.RegDModeArea.PropSheetMode = propSheetMode;
    PRINTER_INFO_2W info{};
    info.pDevMode = &block.CmnDModeArea;
    ASSERT_TRUE(SetPrinterW(h, 2, reinterpret_cast<LPBYTE>(&info), 0));
    ASSERT_TRUE(RtcWriteRegSelfDMode(&block, h, n.c_str(), 0, 0, 0));
  }

  // The printer's "Private DevMode" value (empty when there is none).
  std::vector<BYTE> StoredTail() {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    std::u16string name = u"Private DevMode";
    DWORD type = 0, needed = 0;
    std::vector<BYTE> data(1024);
    if (GetPrinterDataW(h, name.data(), &type, data.data(), DWORD(data.size()), &needed) != ERROR_SUCCESS) return {};
    data.resize(needed);
    return data;
  }

  // The platform path of the model's interface driver, as the printer has it.
  static std::u16string DriverPath() {
    return host::spooler::ModelDriverFile(ModelName(), g_ModelProfile.DriverFileName[1]);
  }

  host::testing::TempRoot root_;
  std::vector<HANDLE> opened_;
  HMODULE module_ = nullptr;
};

}  // namespace ui_test
