// The cause of a failed job: the port's kind first, then for a network port
// what the printer does when it is asked again, then what its status said.
#include "cli/job_failure_cause.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "cli/port_address.h"
#include "cli/status_block_reader.h"
#include "kernel/text.h"
#include "net/net_control.h"
#include "plat/errors.h"
#include "plat/winsock.h"
#include "spooler/monitor_loader.h"
#include "spooler/port_route.h"
#include "spooler/kept_jobs.h"

namespace host::cli {
namespace {

namespace fs = std::filesystem;

constexpr u_short kPrinterTcpPort = 35;
// The port monitor has waited the platform's 21 s for a connection already:
// a printer that answers connects within moments.
constexpr int64_t kConnectWaitMs = 3000;
// A printer that refuses sends its refusal byte right after the connect; a
// printer that takes the connection sends nothing or a zero byte.
constexpr long kVerdictWaitMicroseconds = 300000;

enum class Probe { kUnknownName, kNoConnection, kRefused, kAccepted };

bool Resolve(const std::string& address, in_addr* out) {
  uint32_t a = inet_addr(address.c_str());
  if (a == INADDR_NONE) {
    const hostent* h = gethostbyname(address.c_str());
    if (h == nullptr || h->h_length != 4 || h->h_addr_list[0] == nullptr) return false;
    std::memcpy(&a, h->h_addr_list[0], 4);
  }
  out->s_addr = a;
  return true;
}

// One connection to the printer's port, ended the way the port monitor ends
// one (its end-of-connection message) when the printer took it.
Probe ProbePrinter(const std::string& address) {
  WSADATA data;
  if (WSAStartup(WS_VERSION_1_1, &data) != 0) return Probe::kNoConnection;
  Probe result = Probe::kNoConnection;
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(kPrinterTcpPort);
  const bool resolved = Resolve(address, &peer.sin_addr);
  if (!resolved) result = Probe::kUnknownName;
  SOCKET s = resolved ? socket(AF_INET, SOCK_STREAM, 0) : INVALID_SOCKET;
  if (s != INVALID_SOCKET) {
    if (net::ConnectWithin(s, reinterpret_cast<const sockaddr*>(&peer), sizeof peer, kConnectWaitMs) != SOCKET_ERROR) {
      result = Probe::kAccepted;
      WS_fd_set readable;
      FD_ZERO(&readable);
      FD_SET(s, &readable);
      timeval wait{0, kVerdictWaitMicroseconds};
      char verdict = 0;
      if (select(0, &readable, nullptr, nullptr, &wait) == 1) {
        const int n = recv(s, &verdict, 1, 0);
        if (n == 0 || (n == 1 && verdict != 0)) result = Probe::kRefused;
      }
      if (result == Probe::kAccepted) {
        const char end[12] = {0, 0, 0, 0, char(0xFF), char(0xFF), char(0xFF), char(0xFF), 0, 0, 0, 0};
        send(s, end, sizeof end, 0);
      }
    }
    closesocket(s);
  }
  WSACleanup();
  return result;
}

void DiagnoseNetworkPort(const std::u16string& port, const JobSnapshot& before, JobFailure* f) {
  f->address = NetworkAddress(port);
  const bool peerEnded = net::PeerEndCount() > before.peerEnds;
  switch (ProbePrinter(f->address)) {
    case Probe::kUnknownName: f->cause = JobFailureCause::kUnknownName; return;
    case Probe::kNoConnection: f->cause = JobFailureCause::kNotListening; return;
    case Probe::kRefused: f->cause = JobFailureCause::kRefused; return;
    case Probe::kAccepted: break;
  }
  // The printer takes connections: what it said to the language monitor
  // during the job, or how it ended the job's connection, is the cause. A
  // printer that drops the connection leaves the monitor without an answer
  // too, so the drop goes before the missing answer.
  const std::optional<StatusBlock> block = ReadPublishedStatus(port);
  if (std::string text = block ? StatusErrorText(*block) : ""; !text.empty()) {
    f->cause = JobFailureCause::kPrinterError;
    f->detail = text;
  } else if (peerEnded) {
    f->cause = JobFailureCause::kDropped;
  } else if (block && block->NoAnswer()) {
    f->cause = JobFailureCause::kNoStatusAnswer;
  }
}

}  // namespace

JobSnapshot SnapshotBeforeJob() {
  JobSnapshot snapshot;
  const auto kept = spooler::LastKeptJob();
  snapshot.lastKept = kept ? kept->id : 0;
  snapshot.peerEnds = net::PeerEndCount();
  return snapshot;
}

DWORD KeptSince(const JobSnapshot& before) {
  const auto kept = spooler::LastKeptJob();
  return kept && kept->id != before.lastKept ? (kept->error ? kept->error : ERROR_WRITE_FAULT) : 0;
}

JobFailure DiagnoseJobFailure(const std::u16string& printer, const std::u16string& port, DWORD code,
                              const JobSnapshot& before) {
  JobFailure f;
  f.printer = Utf16ToUtf8(printer);
  f.port = Utf16ToUtf8(port);
  f.code = code;
  const auto notice = spooler::LastKeptJob();
  const bool kept = notice && notice->id != before.lastKept;
  if (kept) {
    f.kept = true;
    f.jobId = notice->id;
    if (notice->error != 0) f.code = notice->error;
    f.detail = notice->portDetail;
  }
  std::error_code ec;
  if (!kept) {
    // A job its port did not take is always kept: one that is not never got
    // there (part of a job is no job, and the spooler drops it).
    f.cause = JobFailureCause::kNotSpooled;
  } else if (notice->interrupted) {
    f.cause = JobFailureCause::kInterrupted;
  } else if (spooler::IsFilePort(port)) {
    f.cause = JobFailureCause::kFileFailed;
    f.address = spooler::FilePortTarget(port, {});
  } else if (std::string device = spooler::DevicePortPath(port); !device.empty()) {
    f.address = device;
    f.cause = fs::exists(fs::symlink_status(device, ec)) ? JobFailureCause::kDeviceFailed : JobFailureCause::kNoDevice;
  } else if (const spooler::LoadedMonitor* monitor = spooler::MonitorForPort(port); monitor == nullptr) {
    f.cause = JobFailureCause::kUnknownPort;
  } else if (EqualsNoCase(monitor->name, spooler::kTcpPortMonitorName)) {
    DiagnoseNetworkPort(port, before, &f);
  }
  return f;
}

std::string JobFailureMessage(const std::u16string& printer, const std::u16string& port, DWORD code,
                              const JobSnapshot& before) {
  const JobFailure f = DiagnoseJobFailure(printer, port, code, before);
  if (f.jobId != 0) {
    if (auto record = spooler::ReadJobRecord(f.jobId)) {
      record->why = JobFailureCauseText(f);
      spooler::WriteJobRecord(*record);
    }
  }
  return JobFailureText(f);
}

}  // namespace host::cli
