// q7host printers: the installed printers with their model and port.
#include <cstdio>

#include "cli/command.h"
#include "cli/text_table.h"
#include "kernel/text.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

// Names longer than this are cut with an ellipsis, so the columns stay readable.
constexpr size_t kNameColumn = 32;

int Printers(const std::vector<std::string>& args) {
  if (!args.empty()) return Fail("usage: printers");
  auto printers = spooler::ListPrinters();
  if (printers.empty()) {
    std::printf("no printers installed\n");
    return kExitOk;
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& p : printers)
    rows.push_back({Utf16ToUtf8(p.name), Utf16ToUtf8(p.model), Utf16ToUtf8(p.port)});
  std::fputs(TextTable({{"NAME", kNameColumn}, {"MODEL", 0}, {"PORT", 0}}, rows).c_str(), stdout);
  return kExitOk;
}

Registrar g_printers({"printers", "printers", "list the installed printers with model and port", Printers});

}  // namespace
}  // namespace host::cli
