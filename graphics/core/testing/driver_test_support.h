// Test support for the graphics driver: a zeroed device block for unit
// tests, a printer of this build's model installed in a fresh host root, the
// model's driver loaded through the engine, and DEVMODEs of the driver's own
// form with chosen settings.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics_engine.h"
#include "graphics/core/device_block.h"
#include "kernel/text.h"
#include "model/model_tables.h"
#include "model/settings_block.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "registry/test_root.h"
#include "spooler/driver_paths.h"
#include "spooler/printer_store.h"

namespace gfxtest {

// A device block that passes CfgQueryMyDevice and is otherwise zero.
class TestBlock {
 public:
  TestBlock() : block_(std::make_unique<GraphicsPdev>()) {
    block_->Signature = kGraphicsPdevSignature;
    block_->Size = sizeof(GraphicsPdev);
    block_->TailSignature = kGraphicsPdevSignature;
    block_->SelfDModePtr = &block_->SelfDMode;
    block_->PrivateDevice.Self = block_.get();
    surface_.dhpdev = reinterpret_cast<DHPDEV>(block_.get());
  }
  GraphicsPdev* get() const { return block_.get(); }
  GraphicsPdev* operator->() const { return block_.get(); }
  // A surface object naming the block (no bits).
  SURFOBJ* surface() { return &surface_; }
  // Gives the block a spool buffer of `capacity` bytes, as the system buffers do.
  void AddSpoolBuffer(DWORD capacity) {
    spool_.assign(kSpoolPrefixArea + capacity, 0);
    block_->PrivateDevice.SystemBuffers[SystemBufferSpool] = spool_.data();
    block_->PrivateDevice.SystemBufferSizes[SystemBufferSpool] = DWORD(spool_.size());
    block_->PrivateDevice.SpoolCapacity = capacity;
    block_->PrivateDevice.SpoolFill = 0;
  }

 private:
  std::unique_ptr<GraphicsPdev> block_;
  SURFOBJ surface_{};
  std::vector<BYTE> spool_;
};

inline std::u16string ThisModel() { return host::Utf8ToUtf16(g_ModelProfile.ModelName); }
inline std::u16string ThisDriverFile() { return g_DriverFileName[0]; }

// A printer of this build's model in a fresh root, on a file port in the
// root, with the model's deliverables linked into the root's driver folder.
class InstalledPrinter {
 public:
  explicit InstalledPrinter(std::u16string name = u"Label Printer") : name_(std::move(name)) {
    port_ = host::Utf8ToUtf16(root_.path() + "/port-output.prn");
    host::spooler::PrinterSetup setup;
    setup.name = name_;
    setup.model = ThisModel();
    setup.port = port_;
    EXPECT_EQ(host::spooler::AddPrinter(setup), ERROR_SUCCESS);
    EXPECT_EQ(host::spooler::LinkModelDrivers(ThisModel()), ERROR_SUCCESS);
    handle_ = Open();
  }
  ~InstalledPrinter() {
    for (HANDLE h : extra_) ClosePrinter(h);
    if (handle_) ClosePrinter(handle_);
  }
  InstalledPrinter(const InstalledPrinter&) = delete;
  InstalledPrinter& operator=(const InstalledPrinter&) = delete;

  HANDLE handle() const { return handle_; }
  // Another handle of the same printer, closed with this object.
  HANDLE OpenAnother() {
    HANDLE h = Open();
    if (h) extra_.push_back(h);
    return h;
  }
  const std::u16string& name() const { return name_; }
  const std::u16string& port() const { return port_; }
  std::string PortFile() const { return host::Utf16ToUtf8(port_); }
  const std::string& root() const { return root_.path(); }
  std::u16string DriverPath() const { return host::spooler::ModelDriverFile(ThisModel(), ThisDriverFile()); }
  // The engine's setup for a device of this printer whose job the driver
  // writes straight to the port under `jobId`, with no spool job around it.
  host::engine::DeviceSetup DirectSetup(std::vector<BYTE> devmode = {}, DWORD jobId = 0) const {
    host::engine::DeviceSetup setup;
    setup.printer = handle_;
    setup.devmode = std::move(devmode);
    setup.port = port_;
    setup.spoolJobs = false;
    setup.jobId = jobId;
    return setup;
  }

 private:
  HANDLE Open() {
    HANDLE h = nullptr;
    std::u16string n = name_;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    EXPECT_TRUE(OpenPrinterW(n.data(), &h, &defaults));
    return h;
  }
  host::testing::TempRoot root_;
  std::u16string name_;
  std::u16string port_;
  HANDLE handle_ = nullptr;
  std::vector<HANDLE> extra_;
};

// A fixture with the printer installed and the model's graphics driver
// loaded through the engine; `Base` is ::testing::Test or a TestWithParam.
template <class Base = ::testing::Test>
class LoadedDriverTest : public Base {
 protected:
  void SetUp() override {
    driver_ = host::engine::GraphicsDriver::Load(printer_.DriverPath());
    ASSERT_NE(driver_, nullptr) << "driver not loaded, error " << GetLastError();
  }
  InstalledPrinter printer_;
  std::unique_ptr<host::engine::GraphicsDriver> driver_;
};

// The driver's own DEVMODE form for the printer (the model defaults), with
// `edit` applied to the settings, ready to be handed to DrvEnablePDEV.
inline std::vector<BYTE> DriverDevmode(HANDLE printer, const std::u16string& printerName,
                                       const std::function<void(SelfDMode&)>& edit = {}) {
  auto block = std::make_unique<SelfDMode>();
  EXPECT_TRUE(CfcConvertSelfDMode(block.get(), nullptr, printer, printerName.c_str(), 0, CFC_OUT_BLOCK,
                                  CfcCallerDriverDefault));
  if (edit) edit(*block);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(block.get());
  return std::vector<BYTE>(bytes, bytes + kDevModeFormSize);
}

// The device block behind an engine device (the tests look inside it).
inline GraphicsPdev* BlockOf(const host::engine::GraphicsDevice& device) {
  return reinterpret_cast<GraphicsPdev*>(device.Block());
}

inline std::string Bytes(const std::vector<BYTE>& v) { return std::string(v.begin(), v.end()); }

}  // namespace gfxtest
