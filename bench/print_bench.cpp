// Whole prints through the command line's own code, in one process: the
// largest label of the 12 and 24 dots/mm models (a label-like 1-bit PBM)
// read from its file and printed with `q7host print --image`'s road (the
// job's DEVMODE, device, engine, graphics driver, spooler, a file port) in
// every output mode; and the example label (examples/label.q7s) drawn
// through a device context onto a printer on a file port, one label a
// document of 1 or 10, processor time a label being the figure.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/drawing_script.h"
#include "cli/image_printing.h"
#include "cli/image_reader.h"
#include "tests/support/ink_page.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "registry/test_root.h"
#include "spooler/printer_store.h"

namespace {

struct Page {
  const char* model;
  const char16_t* printer;
  uint32_t width, height;  // dots
  const char* length;      // CustomLength in 0.1 mm: the model's longest label
};

// 1120 x the longest label (0.1 mm) at 12 and at 24 dots/mm.
constexpr Page kPages[] = {{"Q-7700-12", u"Print 12", 1344, 4803, "4000"},
                           {"Q-7700-24", u"Print 24", 2689, 4803, "2000"}};

struct Mode {
  const char* name;
  const char* sendForm;
  const char* noCompress;
};
constexpr Mode kModes[] = {{"nocomp_pairs", "0", "0"},
                           {"nocomp_raw", "0", "1"},
                           {"tiff", "1", "0"},
                           {"adaptive", "2", "0"},
                           {"viewer", "3", "0"}};

// A root with a printer of each model on a file port, and the pages as PBM files.
struct Bench {
  host::testing::TempRoot root;
  bool ready = false;

  Bench() {
    for (const Page& p : kPages) {
      host::spooler::PrinterSetup setup;
      setup.name = p.printer;
      setup.model = host::Utf8ToUtf16(p.model);
      setup.port = host::Utf8ToUtf16(PortFile(p));
      if (host::spooler::AddPrinter(setup) != ERROR_SUCCESS) return;
      if (host::spooler::LinkModelDrivers(setup.model) != ERROR_SUCCESS) return;
      const auto page = q7::testing::InkPage::Label(p.width, p.height, 7);
      std::ofstream out(PageFile(p), std::ios::binary);
      out << "P4\n" << page.width() << " " << page.height() << "\n";
      out.write(reinterpret_cast<const char*>(page.Row(0)), std::streamsize(page.stride()) * page.height());
      if (!out) return;
    }
    ready = true;
  }
  std::string PortFile(const Page& p) const { return root.path() + "/" + p.model + ".prn"; }
  std::string PageFile(const Page& p) const { return root.path() + "/" + p.model + ".pbm"; }
};

Bench& TheBench() {
  static Bench bench;
  return bench;
}

void BM_PrintImage(benchmark::State& state, const Page& page, const Mode& mode) {
  Bench& bench = TheBench();
  auto record = host::spooler::FindPrinter(page.printer);
  if (!bench.ready || !record) {
    state.SkipWithError("no printer");
    return;
  }
  const std::vector<std::string> sets = {"PaperSize=256",
                                         "dmPaperSize=256",
                                         "CustomWidth=1120",
                                         std::string("CustomLength=") + page.length,
                                         std::string("SendForm=") + mode.sendForm,
                                         std::string("NoCompress=") + mode.noCompress};
  std::string error;
  std::vector<BYTE> devmode;
  if (!host::cli::JobDevmode(*record, sets, &devmode, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string file = bench.PageFile(page);
  for (auto _ : state) {
    host::cli::ImageBits image;
    if (!host::cli::ReadImage(file, &image, &error) ||
        !host::cli::PrintImage(*record, "bench", std::move(image), devmode, u"bench", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["job_bytes"] = double(std::filesystem::file_size(bench.PortFile(page)));
}

// The example label on the 12 dots/mm printer, `labels` (the argument) a
// document, one a page.
void BM_DrawLabel(benchmark::State& state) {
  Bench& bench = TheBench();
  const std::string dir = std::string(Q7_SOURCE_DIR) + "/examples";
  std::ifstream in(dir + "/label.q7s");
  std::stringstream one;
  one << in.rdbuf();
  std::string text;
  for (int i = 0; i < state.range(0); ++i) text += (i ? "page\n" : "") + one.str() + "\n";
  host::cli::DrawingScript script;
  std::string error;
  if (!bench.ready || !host::cli::DrawingScript::Parse(text, dir, &script, &error)) {
    state.SkipWithError(("no label: " + error).c_str());
    return;
  }
  for (auto _ : state) {
    if (!host::cli::PrintScript(kPages[0].printer, script, {}, u"label", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["job_bytes"] = double(std::filesystem::file_size(bench.PortFile(kPages[0])));
}

int Register() {
  for (const Page& p : kPages)
    for (const Mode& m : kModes)
      benchmark::RegisterBenchmark((std::string("print_image/") + p.model + "/" + m.name).c_str(), BM_PrintImage, p,
                                   m)
          ->Unit(benchmark::kMillisecond)
          ->MeasureProcessCPUTime()
          ->UseRealTime();
  benchmark::RegisterBenchmark("draw_label/Q-7700-12", BM_DrawLabel)
      ->Arg(1)
      ->Arg(10)
      ->Unit(benchmark::kMillisecond)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
  return 0;
}

const int registered = Register();

}  // namespace

BENCHMARK_MAIN();
