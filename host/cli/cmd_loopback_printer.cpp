// q7host loopback-printer --address 127.x.y.z [--log FILE] [--data FILE]
// [--status STEP]... [--silent] [--firmware TEXT]: runs the loopback printer
// in the foreground until interrupted (SIGINT or SIGTERM). Every message it
// receives is shown on one line (on stdout, or appended to the log file);
// --data appends the job data it receives to FILE, the bytes the printer would
// print. The status steps (see testing/loopback_status_script.h) are the
// answers to status requests in turn, the last one for ever; --silent answers
// no request; --firmware is the text of the firmware reply.
#include <signal.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cli/command.h"
#include "testing/loopback_printer.h"
#include "testing/loopback_status_script.h"

namespace host::cli {
namespace {

constexpr const char* kUsage =
    "loopback-printer --address 127.x.y.z [--log FILE] [--data FILE] [--status STEP]... [--silent] "
    "[--firmware TEXT]";

std::string Describe(const testing::ReceivedMessage& m) {
  std::string line = "connection " + std::to_string(m.connection) + ": " + testing::KindName(m.kind);
  if (m.kind == testing::MessageKind::Data) {
    line += ", " + std::to_string(m.data.size()) + " bytes:";
    char hex[4];
    for (size_t i = 0; i < m.data.size() && i < 16; ++i) {
      std::snprintf(hex, sizeof hex, " %02x", m.data[i]);
      line += hex;
    }
    if (m.data.size() > 16) line += " ...";
  } else if (m.kind == testing::MessageKind::Unknown) {
    char words[48];
    std::snprintf(words, sizeof words, " %08x %08x %08x", m.header.words[0], m.header.words[1], m.header.words[2]);
    line += words;
  }
  return line;
}

int LoopbackPrinterCommand(const std::vector<std::string>& args) {
  ParsedArgs a;
  std::string error;
  if (!ParseArgs(args, {"address", "log", "data", "status...", "firmware"}, {"silent"}, &a, &error)) return Fail(error);
  const std::string* address = a.Get("address");
  if (!a.positional.empty() || address == nullptr) return Fail(std::string("usage: ") + kUsage);
  std::vector<testing::StatusStep> steps;
  for (const std::string& text : a.GetAll("status")) {
    testing::StatusStep step;
    if (!testing::ParseStatusStep(text, &step, &error)) return Fail("--status " + error);
    steps.push_back(step);
  }

  auto open = [](const std::string* path) -> std::unique_ptr<FILE, int (*)(FILE*)> {
    return {path ? std::fopen(path->c_str(), "ab") : nullptr, [](FILE* f) { return f ? std::fclose(f) : 0; }};
  };
  auto log = open(a.Get("log"));
  auto data = open(a.Get("data"));
  if (a.Get("log") && !log) return Fail("cannot write the log file " + *a.Get("log"));
  if (a.Get("data") && !data) return Fail("cannot write the data file " + *a.Get("data"));
  FILE* out = log ? log.get() : stdout;

  // The printer's threads must not take the signals: they are waited for here.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  testing::LoopbackPrinter printer(*address);
  if (!steps.empty()) printer.SetStatusSequence(steps);
  if (a.Get("silent") != nullptr) {
    testing::AnswerScript silent;
    silent.withhold = true;
    printer.SetAnswerScript(silent);
  }
  if (const std::string* firmware = a.Get("firmware")) printer.SetFirmwareText(*firmware);
  std::mutex writing;
  printer.SetMessageObserver([&](const testing::ReceivedMessage& m) {
    std::lock_guard lock(writing);
    std::fprintf(out, "%s\n", Describe(m).c_str());
    std::fflush(out);
    if (data && m.kind == testing::MessageKind::Data) {
      std::fwrite(m.data.data(), 1, m.data.size(), data.get());
      std::fflush(data.get());
    }
  });
  if (!printer.Start(&error)) return Fail("loopback printer: " + error);
  std::fprintf(out, "loopback printer listening on %s:35\n", address->c_str());
  std::fflush(out);
  int signal = 0;
  sigwait(&stop, &signal);
  printer.Stop();
  std::lock_guard lock(writing);
  std::fprintf(out, "loopback printer stopped: %zu messages, %zu job bytes\n", printer.MessageCount(),
               printer.JobBytes().size());
  return kExitOk;
}

Registrar g_loopbackPrinter({"loopback-printer", kUsage, "run a printer on a loopback address until interrupted",
                             LoopbackPrinterCommand});

}  // namespace
}  // namespace host::cli
