// The language monitor's handling of what a printer answers: any 64-byte
// status answer (reduced to a port status, published for a viewer, gating a
// job's start and end) and any firmware reply (parsed into the stored
// "FarmInformation"), on every kind of port, through whole jobs.
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/fuzz_root.h"
#include "fuzz/support/leak_check.h"
#include "kernel/clock_control.h"
#include "kernel/paths.h"
#include "langmon/farm_information.h"
#include "langmon/monitor_frame.h"
#include "twzrn/published_status.h"
#include "langmon/status_block.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "spooler/langmon_port_status.h"
#include "spooler/printer_store.h"
#include "testing/fake_port_monitor.h"

namespace {

using host::testing::FakePortMonitor;
using host::testing::FakeStatusStep;
using host::testing::StatusAnswer;

constexpr const char16_t* kPrinter = u"Label Printer";
constexpr const char16_t* kPorts[] = {u"COM1:", u"LPT1:", u"USB001", u"IP_FUZZ"};

struct Monitor {
  host::ScopedClockScale fast{20000.0};
  FakePortMonitor fake;
  std::array<HANDLE, 4> ports{};

  Monitor() {
    q7fuzz::FuzzRoot();
    host::EnsureDirectory(host::WindowsDirectory());
    // Bounded gates so that a printer stuck in an error ends the job quickly.
    std::ofstream(host::WindowsDirectory() + "/TWZRN.INI")
        << "[Time]\r\nStatusCheck=20\r\nStartGateLimit=3000\r\nEndPollLimit=3000\r\n";
    host::spooler::PrinterSetup setup;
    setup.name = kPrinter;
    setup.model = u"Q-7700-12";
    setup.port = kPorts[3];
    if (host::spooler::AddPrinter(setup) != ERROR_SUCCESS) std::abort();
    if (InitializePrintMonitorImpl(const_cast<LPWSTR>(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\TWZRN")) ==
        nullptr)
      std::abort();
    for (size_t i = 0; i < ports.size(); ++i) {
      std::u16string name = kPorts[i];
      if (!CfpOpenPortEx(name.data(), const_cast<LPWSTR>(kPrinter), &ports[i], fake.Table())) std::abort();
    }
  }
};

Monitor& TheMonitor() {
  static Monitor* monitor = new Monitor;  // lives as long as the process: its threads may outlast exit
  return *monitor;
}

StatusAnswer Answer(q7fuzz::ByteReader& in) {
  StatusAnswer a{};
  auto bytes = in.Bytes(a.size());
  std::copy(bytes.begin(), bytes.end(), a.begin());
  return a;
}

// The reduction of any answer is one of the table's rows (or nothing), with
// a port-status code the spooler knows.
void CheckReduction(const StatusAnswer& a) {
  const StatusMessageEntry r = ReduceStatus(a);
  if (r.Code < 0 || r.Code > 12 || r.Severity > kSeverityInfo) std::abort();
  if (r.Text == nullptr) return;
  bool found = false;
  for (const auto& row : splmsgtbl) found = found || row.Text == r.Text;
  if (!found) std::abort();
}

void CheckFirmwareFields(const std::vector<BYTE>& reply) {
  auto sjis = [](BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
  auto none = [](BYTE) { return false; };
  auto all = [](BYTE) { return true; };
  for (const std::function<bool(BYTE)>& lead : {std::function<bool(BYTE)>(sjis), std::function<bool(BYTE)>(none),
                                                std::function<bool(BYTE)>(all)}) {
    for (const auto& f : ParseFirmwareReply(reply, lead)) {
      if (f.size() > kFirmwareFieldChars) std::abort();
      if (f.find('\0') != std::string::npos || f.find(',') != std::string::npos) std::abort();
    }
  }
}

void CheckPublished(const char16_t* port) {
  const std::u16string name = langmon::StatusMappingName(port);
  HANDLE mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
  if (mapping == nullptr) return;  // no status published yet on this port
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(StatusMapBlock));
  if (view != nullptr) {
    StatusMapBlock block;
    std::memcpy(&block, view, sizeof block);
    if (block.Length != kStatusMapLength || block.Spare != 0) std::abort();
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
}

// The stored value is whole: 256 bytes, every slot ended within its 32 units.
void CheckAndClearFarmInformation() {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr)) std::abort();
  std::array<BYTE, 512> data{};
  DWORD type = 0, needed = 0;
  std::u16string value = u"FarmInformation";
  if (GetPrinterDataW(h, value.data(), &type, data.data(), DWORD(data.size()), &needed) == ERROR_SUCCESS) {
    if (needed != sizeof(FarmInformation)) std::abort();
    FarmInformation info;
    std::memcpy(&info, data.data(), sizeof info);
    for (const auto& slot : info.Slot) {
      bool ended = false;
      for (WCHAR c : slot) ended = ended || c == 0;
      if (!ended) std::abort();
    }
  } else {
    ClosePrinter(h);
    return;
  }
  ClosePrinter(h);
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, &all)) {
    DeletePrinterDataW(h, value.data());
    ClosePrinter(h);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  q7fuzz::CheckLeaksAtExitOnly(argc, argv);
  TheMonitor();
  return 0;
}

// Layout: port (0 COM, 1 LPT, 2 USB, 3 network), firmware job flag, read
// chunk (0 whole, else bytes per read), step count (1..6), then per step its
// query count, silence flag and 64 answer bytes; the rest is the firmware reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Monitor& m = TheMonitor();
  q7fuzz::ByteReader in(data, size);

  const size_t portIndex = in.Byte() % 4;
  const bool firmwareJob = in.Flag();
  const DWORD chunk = in.Byte() % 71;
  const size_t steps = 1 + in.Byte() % 6;
  std::vector<FakeStatusStep> script;
  for (size_t i = 0; i < steps; ++i) {
    FakeStatusStep s;
    s.queries = 1 + in.Byte() % 3;
    s.silent = in.Flag();
    s.answer = Answer(in);
    CheckReduction(s.answer);
    script.push_back(s);
  }
  std::vector<BYTE> reply = in.Rest();
  if (reply.size() > 512) reply.resize(512);
  CheckFirmwareFields(reply);

  m.fake.ClearCalls();
  host::spooler::ClearPortStatusCalls();
  m.fake.SetStatusScript(script);
  m.fake.SetFirmwareReply(reply);
  m.fake.SetReadChunk(chunk, 0);

  std::u16string doc = firmwareJob ? u"<<<<GetInfomation>>>>" : u"label";
  DOC_INFO_1W info{doc.data(), nullptr, const_cast<LPWSTR>(u"RAW")};
  HANDLE port = m.ports[portIndex];
  if (CfpStartDocPort(port, const_cast<LPWSTR>(kPrinter), 7, 1, reinterpret_cast<LPBYTE>(&info))) {
    BYTE label[16] = {'^', 'L', 'A', 'B', 'E', 'L'};
    DWORD written = 0;
    CfpWritePort(port, label, sizeof label, &written);
    CfpEndDocPort(port);
  }
  CheckPublished(kPorts[portIndex]);
  if (firmwareJob) CheckAndClearFarmInformation();
  return 0;
}
