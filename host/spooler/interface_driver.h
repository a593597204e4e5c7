// The printer interface driver of a printer, loaded the way the spooler loads
// it: the configuration file of the printer's driver, by its platform path,
// with its exports looked up by name.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "plat/interface_driver.h"
#include "plat/kernel.h"

namespace host::spooler {

class InterfaceDriver {
 public:
  // The driver of an open printer (its DRIVER_INFO_3 pConfigFile), or of an
  // installed printer by name; nullptr with the last error when it cannot be loaded.
  static std::unique_ptr<InterfaceDriver> ForHandle(HANDLE printer);
  static std::unique_ptr<InterfaceDriver> ForPrinter(std::u16string_view printerName);
  ~InterfaceDriver();
  InterfaceDriver(const InterfaceDriver&) = delete;
  InterfaceDriver& operator=(const InterfaceDriver&) = delete;

  // An export, or nullptr when the driver has none of that name.
  template <typename Fn>
  Fn Export(const char* name) const {
    return reinterpret_cast<Fn>(GetProcAddress(module_, name));
  }

 private:
  explicit InterfaceDriver(HMODULE module) : module_(module) {}
  static std::unique_ptr<InterfaceDriver> Load(std::u16string_view configFile);
  HMODULE module_;
};

}  // namespace host::spooler
