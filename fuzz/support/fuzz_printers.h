// Two printers of the fuzz target's model in the process's fuzz root, one
// with a name longer than a DEVMODE's device name holds, with a handle each
// that has full access (the settings conversion stores data through it).
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_root.h"
#include "model/model_profile.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "spooler/printer_store.h"

namespace q7fuzz {

struct FuzzPrinter {
  std::u16string name;
  HANDLE handle = nullptr;
};

// Installed at the first call.
inline const std::vector<FuzzPrinter>& FuzzPrinters() {
  static const std::vector<FuzzPrinter> printers = [] {
    FuzzRoot();
    const std::string model = g_ModelProfile.ModelName;
    std::vector<FuzzPrinter> out;
    for (const char16_t* name :
         {u"Label Printer", u"Label Printer on the packing line of the second floor in the east wing"}) {
      host::spooler::PrinterSetup setup;
      setup.name = name;
      setup.model = std::u16string(model.begin(), model.end());
      setup.port = u"FILE:";
      if (host::spooler::AddPrinter(setup) != ERROR_SUCCESS) std::abort();
      FuzzPrinter p;
      p.name = name;
      PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
      if (!OpenPrinterW(p.name.data(), &p.handle, &defaults)) std::abort();
      out.push_back(p);
    }
    return out;
  }();
  return printers;
}

}  // namespace q7fuzz
