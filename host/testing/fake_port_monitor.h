// A port monitor for tests of a language monitor stacked above it: its
// MONITOR table records every call, and a script of status answers serves the
// three status paths (ENQ written and the answer read on COM / LPT ports, the
// status request of control code 1 on network ports, the USB printing-class
// vendor request 0x22003C), plus the printer's firmware reply.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "plat/monitor.h"
#include "plat/types.h"

namespace host::testing {

using StatusAnswer = std::array<BYTE, 64>;
StatusAnswer StatusWith(std::initializer_list<std::pair<size_t, BYTE>> bytes);

// One step of the printer's status script: the answer given `queries` times
// (0: for ever), or for `forMs` host milliseconds from the step's first
// query when that is not 0; `silent`: no answer at all (the query fails).
struct FakeStatusStep {
  StatusAnswer answer{};
  size_t queries = 1;
  bool silent = false;
  DWORD forMs = 0;
};

enum class CallKind { OpenPort, StartDocPort, WritePort, ReadPort, EndDocPort, ClosePort, GetPrinterData };

struct MonitorCall {
  CallKind kind;
  std::u16string port;        // port name of the handle
  std::vector<BYTE> data;     // bytes written (WritePort) or the input (GetPrinterData)
  DWORD size = 0;             // bytes asked for (WritePort count, ReadPort / output size)
  DWORD control = 0;          // GetPrinterData control code
  std::u16string printer;     // StartDocPort printer name
  DWORD jobId = 0;            // StartDocPort job id
  BOOL result = FALSE;
};

class FakePortMonitor {
 public:
  FakePortMonitor();
  ~FakePortMonitor();
  FakePortMonitor(const FakePortMonitor&) = delete;
  FakePortMonitor& operator=(const FakePortMonitor&) = delete;

  // The table to hand to the language monitor's OpenPortEx. One fake is
  // active at a time (the table's functions reach it through a global).
  MONITOR* Table();

  // ---- Script ----
  void SetStatusScript(std::vector<FakeStatusStep> steps);
  // Answer every status query with the same bytes from now on.
  void SetSteadyStatus(const StatusAnswer& answer);
  void SetFirmwareReply(std::vector<BYTE> reply);  // read back in full by the next ReadPort
  void FailOpenPort(DWORD error);
  void FailStartDocPort(bool fail);
  // WritePort takes at most this many bytes a call (0: all).
  void SetWriteCap(DWORD cap);
  // ENQ answers arrive in pieces of this many bytes (0: whole), each read
  // sleeping `readDelayMs` of the host clock first.
  void SetReadChunk(DWORD chunk, DWORD readDelayMs);
  void FailReadPort(bool fail);
  // The next `okReads` reads succeed, every one after them fails.
  void FailReadsAfter(size_t okReads);
  void FailEnqWrite(bool fail);
  void RemoveGetPrinterData();  // the table has no GetPrinterDataFromPort

  // ---- Record ----
  std::vector<MonitorCall> Calls() const;
  void ClearCalls();
  // Bytes passed to WritePort that were job data: every write that was not a
  // status ENQ of a COM / LPT port, in order.
  std::vector<std::vector<BYTE>> DataWrites() const;
  size_t StatusQueries() const;
  size_t OpenHandles() const;

  // ---- Table entry points (static, forwarded to the active fake) ----
  static BOOL OpenPort(LPWSTR name, PHANDLE handle);
  static BOOL StartDocPort(HANDLE port, LPWSTR printer, DWORD jobId, DWORD level, LPBYTE docInfo);
  static BOOL WritePort(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD written);
  static BOOL ReadPort(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD read);
  static BOOL EndDocPort(HANDLE port);
  static BOOL ClosePort(HANDLE port);
  static BOOL GetPrinterDataFromPort(HANDLE port, DWORD control, LPWSTR valueName, LPWSTR in, DWORD inSize,
                                     LPWSTR out, DWORD outSize, LPDWORD returned);

 private:
  struct Port {
    std::u16string name;
    std::deque<BYTE> pending;  // answer bytes waiting to be read
    bool open = true;
  };
  Port* FindPort(HANDLE handle);
  // Next answer of the script, or false when the printer is silent.
  bool NextAnswer(StatusAnswer* answer);
  void Record(MonitorCall call);

  mutable std::mutex mutex_;
  MONITOR table_{};
  std::vector<Port*> ports_;
  std::vector<FakeStatusStep> script_;
  size_t step_ = 0;
  size_t servedInStep_ = 0;
  DWORD stepStarted_ = 0;
  size_t queries_ = 0;
  std::vector<BYTE> firmware_;
  DWORD openError_ = 0;
  bool failStart_ = false;
  DWORD writeCap_ = 0;
  DWORD readChunk_ = 0;
  DWORD readDelay_ = 0;
  bool failRead_ = false;
  long readsUntilFailure_ = -1;  // -1: no failure planned
  bool failEnqWrite_ = false;
  std::vector<MonitorCall> calls_;
};

}  // namespace host::testing
