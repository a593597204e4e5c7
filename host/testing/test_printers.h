// For tests: a printer installed in the spooler of the current host root in
// one call, with nothing set but its name, model and port.
#pragma once

#include <string_view>

#include "plat/types.h"
#include "spooler/printer_store.h"

namespace host::testing {

// ERROR_SUCCESS, or the error of spooler::AddPrinter.
inline DWORD InstallTestPrinter(std::u16string_view name, std::u16string_view model, std::u16string_view port) {
  spooler::PrinterSetup setup;
  setup.name = name;
  setup.model = model;
  setup.port = port;
  return spooler::AddPrinter(setup);
}

}  // namespace host::testing
