// Drawing scripts of any text through the command line's parser, and every
// script it takes printed on a printer of one of the models through the
// application side (device context, engine, the driver's drawing hooks).
// Image names can only name the files beside the script.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/drawing_script.h"
#include "cli/printer_settings.h"
#include "cli/settings_plugin_loader.h"
#include "engine/graphics_engine.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/held_driver.h"
#include "fuzz/support/leak_check.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "spooler/driver_paths.h"
#include "spooler/printer_store.h"

namespace {

// The largest script printed: a few pages of a few dozen calls keep every
// input quick. Parsing is bounded by the reader itself (a line, a text, a
// region's rectangles), and the corpus holds scripts at and just past each
// bound, so the largest region and text are printed too.
constexpr size_t kLongestPrint = 48;
constexpr size_t kMostPages = 3;

// Each printer's stored settings get a label of 30 x 20 mm: drawing is what
// is tested, and small pages keep every input quick at 24 dots per mm too.
// The plugin stays loaded: its code is counted by the fuzzer from the start.
std::unique_ptr<host::cli::SettingsPlugin> SmallLabels(const std::u16string& model, const std::u16string& printer) {
  std::string error;
  auto plugin = host::cli::SettingsPlugin::Load(model, &error);
  if (!plugin) std::abort();
  auto settings = host::cli::PrinterSettings::Open(printer, plugin->api(), true, &error);
  const bool stored = settings &&
                      settings->Change({{"PaperSize", "256"}, {"CustomWidth", "300"}, {"CustomLength", "200"}}, &error) &&
                      settings->Store(&error);
  if (!stored) {
    std::fprintf(stderr, "fuzz: %s\n", error.c_str());
    std::abort();
  }
  return plugin;
}

struct Printers {
  std::vector<std::u16string> names;
  std::vector<std::unique_ptr<host::engine::GraphicsDriver>> drivers;  // kept loaded for the whole run
  std::vector<std::unique_ptr<host::cli::SettingsPlugin>> plugins;

  Printers() {
    const std::string root = q7fuzz::FuzzRoot();
    std::error_code ec;
    std::filesystem::copy_file(std::string(Q7_SOURCE_DIR) + "/examples/logo.pbm", root + "/logo.pbm", ec);
    for (const auto& m : host::spooler::InstallableModels()) {
      host::spooler::PrinterSetup setup;
      setup.name = u"Script " + std::u16string(m.model);
      setup.model = std::u16string(m.model);
      setup.port = host::Utf8ToUtf16(root + "/script.prn");
      q7fuzz::HoldInterfaceDriver(m);
      if (host::spooler::InstallPrinter(setup) != ERROR_SUCCESS) std::abort();
      auto driver = host::engine::GraphicsDriver::Load(host::spooler::ModelDriverFile(setup.model, m.graphicsFile));
      if (!driver) std::abort();
      plugins.push_back(SmallLabels(setup.model, setup.name));
      drivers.push_back(std::move(driver));
      names.push_back(setup.name);
    }
  }
};

Printers& ThePrinters() {
  static Printers* printers = new Printers;
  return *printers;
}

size_t Pages(const std::string& text) {
  size_t pages = 0;
  for (size_t at = text.find("page"); at != std::string::npos; at = text.find("page", at + 4)) ++pages;
  return pages;
}

}  // namespace

// The system's font configuration library keeps a little of its configuration
// unreachable once it has read it (not ours to free); everything else leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  q7fuzz::CheckLeaksAtExitOnly(argc, argv);
  ThePrinters();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Printers& printers = ThePrinters();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::replace(text.begin(), text.end(), '/', '_');
  host::cli::DrawingScript script;
  std::string error;
  if (!host::cli::DrawingScript::Parse(text, q7fuzz::FuzzRoot(), &script, &error)) {
    // Every refusal names its line.
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  if (script.Steps() > kLongestPrint || Pages(text) > kMostPages) return 0;
  const std::u16string& printer = printers.names[size % printers.names.size()];
  host::cli::PrintScript(printer, script, {}, u"fuzz", &error);
  return 0;
}
