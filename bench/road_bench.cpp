// The whole road's throughput: labels printed from the host's application
// side (a device context, the example label drawn by its script, the model's
// graphics driver through the engine, the spooler, the language monitor, the
// port monitor and TCP) to a loopback printer, beside a plain socket loop
// sending the same bytes to the same printer (the limit), and the same bytes
// as a RAW job from the spooler on (the monitors and the transport alone).
// One document of N labels a run; labels per second is the figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/drawing_script.h"
#include "kernel/text.h"
#include "plain_sender.h"
#include "plat/errors.h"
#include "plat/spooler.h"
#include "registry/test_root.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_admin.h"
#include "spooler/printer_store.h"
#include "testing/loopback_printer.h"

namespace {

constexpr const char* kAddress = "127.0.89.200";
constexpr const char16_t* kPrinter = u"Road Bench";

// The root, the loopback printer and a printer of the 12 dots/mm model on its port.
struct Road {
  host::testing::TempRoot root;
  host::testing::LoopbackPrinter printer{kAddress};
  bool ready = false;

  Road() {
    std::string error;
    if (!printer.Start(&error)) {
      std::fprintf(stderr, "road bench: no loopback printer at %s: %s\n", kAddress, error.c_str());
      return;
    }
    if (!host::spooler::AddPortWithAddress(u"Q-7700 TCP/IP Port", u"Q7Bench", host::Utf8ToUtf16(kAddress))) return;
    host::spooler::PrinterSetup setup;
    setup.name = kPrinter;
    setup.model = u"Q-7700-12";
    setup.port = u"Q7Bench";
    if (host::spooler::AddPrinter(setup) != ERROR_SUCCESS) return;
    if (host::spooler::LinkModelDrivers(setup.model) != ERROR_SUCCESS) return;
    ready = true;
  }
  ~Road() {
    host::spooler::UnloadMonitors();
    printer.Stop();
  }
};

Road& TheRoad() {
  static Road road;
  return road;
}

// The example label, `labels` times, one a page.
bool LabelScript(int labels, host::cli::DrawingScript* script) {
  const std::string dir = std::string(Q7_SOURCE_DIR) + "/examples";
  std::ifstream in(dir + "/label.q7s");
  std::stringstream one;
  one << in.rdbuf();
  std::string text;
  for (int i = 0; i < labels; ++i) text += (i ? "page\n" : "") + one.str() + "\n";
  std::string error;
  if (!host::cli::DrawingScript::Parse(text, dir, script, &error)) {
    std::fprintf(stderr, "road bench: %s\n", error.c_str());
    return false;
  }
  return true;
}

// The road with the script of a run's labels (its argument), or nullptr with
// the run skipped when either is missing.
Road* ReadyRoad(benchmark::State& state, host::cli::DrawingScript* script) {
  Road& road = TheRoad();
  if (!road.ready || !LabelScript(int(state.range(0)), script)) {
    state.SkipWithError("no road");
    return nullptr;
  }
  return &road;
}

// Labels a second is the figure; the bytes of one document beside it.
void CountLabels(benchmark::State& state, size_t job_bytes) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["job_bytes"] = double(job_bytes);
}

// Prints one document through the whole road; the messages it took (all
// have arrived once EndDoc returned but for the last few, still on their way).
size_t PrintOnce(Road& road, const host::cli::DrawingScript& script) {
  road.printer.ClearRecords();
  std::string error;
  if (!host::cli::PrintScript(kPrinter, script, {}, u"bench", &error)) return 0;
  // The end bytes are the document's last message.
  for (int i = 0; i < 1000; ++i) {
    const auto job = road.printer.JobBytes();
    if (job.size() >= 2 && job[job.size() - 2] == 0x13 && job.back() == 0x30) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return road.printer.MessageCount();
}

void BM_WholeRoad(benchmark::State& state) {
  host::cli::DrawingScript script;
  Road* const ready = ReadyRoad(state, &script);
  if (!ready) return;
  Road& road = *ready;
  // The first document shows how many messages one takes to arrive.
  const size_t messages = PrintOnce(road, script);
  if (messages == 0) {
    state.SkipWithError("the printer got nothing");
    return;
  }
  for (auto _ : state) {
    road.printer.ClearRecords();
    std::string error;
    if (!host::cli::PrintScript(kPrinter, script, {}, u"bench", &error) ||
        !road.printer.WaitForMessages(messages, 10000)) {
      state.SkipWithError(("print failed: " + error).c_str());
      return;
    }
  }
  CountLabels(state, road.printer.JobBytes().size());
}

void BM_PlainSocketLoop(benchmark::State& state) {
  host::cli::DrawingScript script;
  Road* const ready = ReadyRoad(state, &script);
  if (!ready) return;
  Road& road = *ready;
  // The bytes the printer prints for one document of the road.
  const size_t roadMessages = PrintOnce(road, script);
  road.printer.WaitForMessages(roadMessages, 10000);
  const std::vector<uint8_t> bytes = road.printer.JobBytes();
  if (bytes.empty()) {
    state.SkipWithError("the road printed nothing");
    return;
  }
  const size_t messages = (bytes.size() + 65535) / 65536;
  q7bench::PlainConnection connection(kAddress);
  for (auto _ : state) {
    road.printer.ClearRecords();
    if (!connection.Send(bytes) || !road.printer.WaitForMessages(messages, 10000)) {
      state.SkipWithError("send failed");
      return;
    }
  }
  CountLabels(state, bytes.size());
}

// The same bytes as a RAW job from the spooler on: the monitors and the
// transport without the application side and the driver.
void BM_RawJobRoad(benchmark::State& state) {
  host::cli::DrawingScript script;
  Road* const ready = ReadyRoad(state, &script);
  if (!ready) return;
  Road& road = *ready;
  const size_t messages = PrintOnce(road, script);
  const std::vector<uint8_t> printed = road.printer.JobBytes();
  if (messages == 0 || printed.size() < 4) {
    state.SkipWithError("the road printed nothing");
    return;
  }
  // Without the language monitor's start and end bytes, which it adds again.
  std::vector<BYTE> job(printed.begin() + 2, printed.end() - 2);
  std::u16string name = kPrinter, doc = u"raw";
  for (auto _ : state) {
    road.printer.ClearRecords();
    HANDLE h = nullptr;
    DOC_INFO_1W info{doc.data(), nullptr, nullptr};
    DWORD written = 0;
    const bool sent = OpenPrinterW(name.data(), &h, nullptr) && StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info)) &&
                      WritePrinter(h, job.data(), DWORD(job.size()), &written) && EndDocPrinter(h);
    if (h) ClosePrinter(h);
    if (!sent || !road.printer.WaitForMessages(messages, 10000)) {
      state.SkipWithError("the RAW job failed");
      return;
    }
  }
  CountLabels(state, printed.size());
}

BENCHMARK(BM_WholeRoad)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawJobRoad)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSocketLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
