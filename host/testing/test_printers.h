// For tests: a printer installed in the spooler of the current host root in
// one call, with nothing set but its name, model and port, and opened.
#pragma once

#include <string>
#include <string_view>

#include "plat/spooler.h"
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

// A handle of the printer `name` with `access` (0: the default rights), or
// nullptr when it does not open.
inline HANDLE OpenTestPrinter(std::u16string_view name, DWORD access) {
  std::u16string n(name);
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
  HANDLE h = nullptr;
  if (!OpenPrinterW(n.data(), &h, access ? &defaults : nullptr)) return nullptr;
  return h;
}

}  // namespace host::testing
