// q7host printers: the installed printers with their model and port.
#include <algorithm>
#include <cstdio>

#include "cli/command.h"
#include "kernel/text.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

// Lists the printers of the spooler store as a table, in one pass that measures the columns and a
// second that prints them; arguments are refused, and an empty store counts as success with a
// message of its own.
int Printers(const std::vector<std::string>& args) {
  if (!args.empty()) return Fail("usage: printers");
  auto printers = spooler::ListPrinters();
  if (printers.empty()) {
    std::printf("no printers installed\n");
    return kExitOk;
  }
  size_t nameWidth = 4, modelWidth = 5;
  for (const auto& p : printers) {
    // Widths are counted in UTF-8 bytes because printf pads %-*s by bytes. The starting values 4
    // and 5 are the lengths of NAME and MODEL.
    nameWidth = std::max(nameWidth, Utf16ToUtf8(p.name).size());
    modelWidth = std::max(modelWidth, Utf16ToUtf8(p.model).size());
  }
  std::printf("%-*s  %-*s  %s\n", int(nameWidth), "NAME", int(modelWidth), "MODEL", "PORT");
  for (const auto& p : printers)
    std::printf("%-*s  %-*s  %s\n", int(nameWidth), Utf16ToUtf8(p.name).c_str(), int(modelWidth),
                Utf16ToUtf8(p.model).c_str(), Utf16ToUtf8(p.port).c_str());
  return kExitOk;
}

Registrar g_printers({"printers", "printers", "list the installed printers with model and port", Printers});

}  // namespace
}  // namespace host::cli
