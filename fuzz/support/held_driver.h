// Keeps a model's printer interface driver loaded for the whole fuzz run.
// Installing a printer loads the interface driver for its initialisation
// event and unloads it again; an instrumented library that is unloaded takes
// its coverage counters with it, and libFuzzer then clears counters in memory
// that is gone. One reference held from before the install keeps it mapped.
#pragma once

#include <cstdlib>
#include <string_view>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "spooler/driver_paths.h"
#include "spooler/printer_store.h"

namespace q7fuzz {

inline void HoldInterfaceDriver(const host::spooler::ModelDriver& model) {
  if (host::spooler::LinkModelDrivers(model.model) != ERROR_SUCCESS) std::abort();
  const std::u16string file = host::spooler::ModelDriverFile(model.model, model.interfaceFile);
  if (!LoadLibraryW(file.c_str())) std::abort();
}

}  // namespace q7fuzz
