// Test support for the application side: a printer of a model on a file
// port in a fresh host root, device contexts on it, and the driver's output
// captured from the engine's writes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/write_control.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/gdi.h"
#include "q7/model_catalog.h"
#include "registry/test_root.h"
#include "spooler/printer_store.h"

namespace host::gdi {

// The five models by name (the printers of each test are of one of them).
inline const std::vector<std::u16string>& ModelNames() {
  static const std::vector<std::u16string> names = [] {
    std::vector<std::u16string> models;
    for (const auto& m : q7::catalog::kModels) models.push_back(m.wide_name);
    return models;
  }();
  return names;
}

inline std::string TestNameOf(const std::u16string& model) {
  std::string n = Utf16ToUtf8(model);
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
}

class TestPrinter {
 public:
  explicit TestPrinter(std::u16string model, std::u16string name = u"Label") : name_(std::move(name)) {
    spooler::PrinterSetup setup;
    setup.name = name_;
    setup.model = std::move(model);
    setup.port = Utf8ToUtf16(root_.path() + "/label.prn");
    EXPECT_EQ(spooler::AddPrinter(setup), ERROR_SUCCESS);
    EXPECT_EQ(spooler::LinkModelDrivers(setup.model), ERROR_SUCCESS);
  }
  const std::u16string& name() const { return name_; }
  HDC Open(const DEVMODEW* devmode = nullptr) const { return CreateDCW(u"WINSPOOL", name_.c_str(), nullptr, devmode); }
  // Everything the driver wrote since the printer was made (or the last Clear).
  std::vector<uint8_t> Written() const {
    const std::vector<BYTE> b = engine::WrittenBytes();
    return std::vector<uint8_t>(b.begin(), b.end());
  }
  void Clear() const { engine::ClearWriteLog(); }

 private:
  testing::TempRoot root_;
  engine::WriteRecorder capture_{true};
  std::u16string name_;
};

}  // namespace host::gdi
