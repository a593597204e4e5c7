// The recording, scriptable port monitor for language-monitor tests.
#include "testing/fake_port_monitor.h"

#include <algorithm>
#include <cstring>

#include "plat/errors.h"
#include "plat/kernel.h"

namespace host::testing {
namespace {

// Static table functions reach the test's fake through this pointer, take its mutex, look the
// handle up and record the call with its outcome. Status answers come from one script through
// NextAnswer: an ENQ write on a serial or parallel port queues the answer in that port for later
// ReadPort calls, while GetPrinterDataFromPort copies it straight to the caller. The setters
// change the script and the planned failures under the same mutex. The fake must outlive use of
// its table and handles, and the one constructed last is the active one.
FakePortMonitor* g_active = nullptr;

constexpr BYTE kEnq = 0x05;
constexpr DWORD kNetworkStatus = 1;
constexpr DWORD kUsbVendorGet = 0x22003C;

// USB is ruled out first, so a name holding both "USB" and "COM" does not count as serial. The
// match is case sensitive.
bool IsSerialOrParallel(const std::u16string& name) {
  return name.find(u"USB") == std::u16string::npos &&
         (name.find(u"LPT") != std::u16string::npos || name.find(u"COM") != std::u16string::npos);
}

// The result stays FALSE until a caller sets it, so failure paths can record the call as it is.
MonitorCall NewCall(CallKind kind, std::u16string port) {
  MonitorCall call;
  call.kind = kind;
  call.port = std::move(port);
  return call;
}

}  // namespace

// Unlisted positions stay zero, a repeated index keeps its last value, and an index of 64 or more
// throws through at().
StatusAnswer StatusWith(std::initializer_list<std::pair<size_t, BYTE>> bytes) {
  StatusAnswer a{};
  for (auto [i, v] : bytes) a.at(i) = v;
  return a;
}

FakePortMonitor::FakePortMonitor() {
  table_.pfnOpenPort = &OpenPort;
  table_.pfnStartDocPort = &StartDocPort;
  table_.pfnWritePort = &WritePort;
  table_.pfnReadPort = &ReadPort;
  table_.pfnEndDocPort = &EndDocPort;
  table_.pfnClosePort = &ClosePort;
  table_.pfnGetPrinterDataFromPort = &GetPrinterDataFromPort;
  // NextAnswer indexes the script without an emptiness check, so it must hold at least one step.
  // This one answers zeros without end.
  script_.push_back(FakeStatusStep{StatusAnswer{}, 0, false});
  g_active = this;
}

FakePortMonitor::~FakePortMonitor() {
  // A fake constructed later may have taken over the pointer, and it must stay active when this
  // one goes.
  if (g_active == this) g_active = nullptr;
  for (Port* p : ports_) delete p;
}

MONITOR* FakePortMonitor::Table() { return &table_; }

void FakePortMonitor::SetStatusScript(std::vector<FakeStatusStep> steps) {
  std::lock_guard lock(mutex_);
  script_ = std::move(steps);
  if (script_.empty()) script_.push_back(FakeStatusStep{StatusAnswer{}, 0, false});
  // Position and count restart together, so the new first step gets its full run. The total in
  // queries_ carries on.
  step_ = 0;
  servedInStep_ = 0;
}

void FakePortMonitor::SetSteadyStatus(const StatusAnswer& answer) { SetStatusScript({FakeStatusStep{answer, 0, false}}); }

void FakePortMonitor::SetFirmwareReply(std::vector<BYTE> reply) {
  std::lock_guard lock(mutex_);
  firmware_ = std::move(reply);
}

void FakePortMonitor::FailOpenPort(DWORD error) {
  std::lock_guard lock(mutex_);
  openError_ = error;
}

void FakePortMonitor::FailStartDocPort(bool fail) {
  std::lock_guard lock(mutex_);
  failStart_ = fail;
}

void FakePortMonitor::SetWriteCap(DWORD cap) {
  std::lock_guard lock(mutex_);
  writeCap_ = cap;
}

void FakePortMonitor::SetReadChunk(DWORD chunk, DWORD readDelayMs) {
  std::lock_guard lock(mutex_);
  readChunk_ = chunk;
  readDelay_ = readDelayMs;
}

void FakePortMonitor::FailReadPort(bool fail) {
  std::lock_guard lock(mutex_);
  failRead_ = fail;
}

void FakePortMonitor::FailReadsAfter(size_t okReads) {
  std::lock_guard lock(mutex_);
  // With 2, two reads count it down to 0 and the third fails. It then stays at 0, so reads keep
  // failing until it is set again.
  readsUntilFailure_ = static_cast<long>(okReads);
}

void FakePortMonitor::FailEnqWrite(bool fail) {
  std::lock_guard lock(mutex_);
  failEnqWrite_ = fail;
}

void FakePortMonitor::RemoveGetPrinterData() { table_.pfnGetPrinterDataFromPort = nullptr; }

std::vector<MonitorCall> FakePortMonitor::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void FakePortMonitor::ClearCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

std::vector<std::vector<BYTE>> FakePortMonitor::DataWrites() const {
  std::lock_guard lock(mutex_);
  std::vector<std::vector<BYTE>> out;
  for (const auto& c : calls_) {
    if (c.kind != CallKind::WritePort) continue;
    // An ENQ is dropped only on serial and parallel ports; on a USB port the same byte counts as
    // data. Results are not looked at, so refused data writes are listed too.
    if (IsSerialOrParallel(c.port) && c.data.size() == 1 && c.data[0] == kEnq) continue;
    out.push_back(c.data);
  }
  return out;
}

size_t FakePortMonitor::StatusQueries() const {
  std::lock_guard lock(mutex_);
  return queries_;
}

size_t FakePortMonitor::OpenHandles() const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(ports_.begin(), ports_.end(), [](const Port* p) { return p->open; }));
}

// Compares addresses only, so an unknown handle is not dereferenced. Closed ports stay in the
// list, which makes a stale handle fail here instead of matching a newer port at a reused address.
FakePortMonitor::Port* FakePortMonitor::FindPort(HANDLE handle) {
  for (Port* p : ports_)
    if (p == handle && p->open) return p;
  return nullptr;
}

// Needs mutex_ held. Silent answers use up their step and count as queries like others, and the
// last step repeats whatever its limits.
bool FakePortMonitor::NextAnswer(StatusAnswer* answer) {
  ++queries_;
  const DWORD now = GetTickCount();
  // A timed step that has run out hands over before it answers.
  while (script_[step_].forMs != 0 && servedInStep_ > 0 && now - stepStarted_ >= script_[step_].forMs &&
         step_ + 1 < script_.size()) {
    ++step_;
    servedInStep_ = 0;
  }
  FakeStatusStep& s = script_[step_];
  if (servedInStep_ == 0) stepStarted_ = now;
  const bool silent = s.silent;
  *answer = s.answer;
  ++servedInStep_;
  // The move comes after the answer is taken: with queries = 2, the second query still gets this
  // step and the third gets the next. A step with forMs set ignores its query count.
  if (s.forMs == 0 && s.queries != 0 && servedInStep_ >= s.queries && step_ + 1 < script_.size()) {
    ++step_;
    servedInStep_ = 0;
  }
  return !silent;
}

// Takes no lock itself: callers already hold mutex_, which is not recursive.
void FakePortMonitor::Record(MonitorCall call) { calls_.push_back(std::move(call)); }

BOOL FakePortMonitor::OpenPort(LPWSTR name, PHANDLE handle) {
  FakePortMonitor* f = g_active;
  if (f == nullptr || name == nullptr || handle == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(f->mutex_);
  MonitorCall call = NewCall(CallKind::OpenPort, name);
  if (f->openError_ != 0) {
    f->Record(call);
    SetLastError(f->openError_);
    return FALSE;
  }
  auto* p = new Port{name, {}, true};
  f->ports_.push_back(p);
  *handle = p;
  call.result = TRUE;
  f->Record(call);
  return TRUE;
}

BOOL FakePortMonitor::StartDocPort(HANDLE port, LPWSTR printer, DWORD jobId, DWORD, LPBYTE) {
  FakePortMonitor* f = g_active;
  std::lock_guard lock(f->mutex_);
  Port* p = f->FindPort(port);
  MonitorCall call = NewCall(CallKind::StartDocPort, p ? p->name : u"");
  call.printer = printer ? printer : u"";
  call.jobId = jobId;
  call.result = (p != nullptr && !f->failStart_) ? TRUE : FALSE;
  f->Record(call);
  if (!call.result) SetLastError(p ? ERROR_WRITE_FAULT : ERROR_INVALID_HANDLE);
  return call.result;
}

BOOL FakePortMonitor::WritePort(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD written) {
  FakePortMonitor* f = g_active;
  std::lock_guard lock(f->mutex_);
  Port* p = f->FindPort(port);
  MonitorCall call = NewCall(CallKind::WritePort, p ? p->name : u"");
  call.size = size;
  // With a cap of 100, a write of 250 records size 250 but only 100 data bytes, and reports 100 as
  // written.
  const DWORD taken = (f->writeCap_ != 0 && size > f->writeCap_) ? f->writeCap_ : size;
  if (buffer != nullptr) call.data.assign(buffer, buffer + taken);
  if (p == nullptr) {
    f->Record(call);
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const bool enq = IsSerialOrParallel(p->name) && size == 1 && buffer[0] == kEnq;
  if (enq && f->failEnqWrite_) {
    f->Record(call);
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  if (enq) {
    StatusAnswer a{};
    // A new answer replaces unread bytes of an earlier one. When the script is silent the write
    // still succeeds and nothing is queued, so the silence shows up in the read.
    if (f->NextAnswer(&a)) p->pending.assign(a.begin(), a.end());
  } else if (size == 4 && std::memcmp(buffer, "\x1CVG\x1A", 4) == 0 && !f->firmware_.empty()) {
    p->pending.assign(f->firmware_.begin(), f->firmware_.end());
  }
  if (written != nullptr) *written = taken;
  call.result = TRUE;
  f->Record(call);
  return TRUE;
}

BOOL FakePortMonitor::ReadPort(HANDLE port, LPBYTE buffer, DWORD size, LPDWORD read) {
  FakePortMonitor* f = g_active;
  DWORD delay = 0;
  {
    // The delay is copied under the lock and slept without it, so other threads can use the fake
    // meanwhile. The handle is looked up afterwards, so a port closed during the sleep fails the
    // read.
    std::lock_guard lock(f->mutex_);
    delay = f->readDelay_;
  }
  if (delay != 0) Sleep(delay);
  std::lock_guard lock(f->mutex_);
  Port* p = f->FindPort(port);
  MonitorCall call = NewCall(CallKind::ReadPort, p ? p->name : u"");
  call.size = size;
  bool planned = false;
  // The countdown runs before the handle check, so a read on a bad handle uses up one of the
  // allowed reads.
  if (f->readsUntilFailure_ == 0) planned = true;
  else if (f->readsUntilFailure_ > 0) --f->readsUntilFailure_;
  if (p == nullptr || f->failRead_ || planned) {
    f->Record(call);
    if (read != nullptr) *read = 0;
    SetLastError(p ? ERROR_READ_FAULT : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // With nothing pending the read succeeds with 0 bytes. A 64-byte answer in chunks of 20 arrives
  // as 20, 20, 20 and 4.
  DWORD n = static_cast<DWORD>(std::min<size_t>(size, p->pending.size()));
  if (f->readChunk_ != 0) n = std::min(n, f->readChunk_);
  for (DWORD i = 0; i < n; ++i) {
    buffer[i] = p->pending.front();
    p->pending.pop_front();
  }
  if (read != nullptr) *read = n;
  call.data.assign(buffer, buffer + n);
  call.result = TRUE;
  f->Record(call);
  return TRUE;
}

BOOL FakePortMonitor::EndDocPort(HANDLE port) {
  FakePortMonitor* f = g_active;
  std::lock_guard lock(f->mutex_);
  Port* p = f->FindPort(port);
  MonitorCall call = NewCall(CallKind::EndDocPort, p ? p->name : u"");
  call.result = p != nullptr ? TRUE : FALSE;
  f->Record(call);
  return call.result;
}

BOOL FakePortMonitor::ClosePort(HANDLE port) {
  FakePortMonitor* f = g_active;
  std::lock_guard lock(f->mutex_);
  Port* p = f->FindPort(port);
  MonitorCall call = NewCall(CallKind::ClosePort, p ? p->name : u"");
  // Only marks the port closed; the destructor frees it. A second close finds no open port and
  // returns FALSE.
  if (p != nullptr) p->open = false;
  call.result = p != nullptr ? TRUE : FALSE;
  f->Record(call);
  return call.result;
}

BOOL FakePortMonitor::GetPrinterDataFromPort(HANDLE port, DWORD control, LPWSTR, LPWSTR in, DWORD inSize, LPWSTR out,
                                             DWORD outSize, LPDWORD returned) {
  FakePortMonitor* f = g_active;
  std::lock_guard lock(f->mutex_);
  Port* p = f->FindPort(port);
  MonitorCall call = NewCall(CallKind::GetPrinterData, p ? p->name : u"");
  call.control = control;
  call.size = outSize;
  if (in != nullptr) call.data.assign(reinterpret_cast<BYTE*>(in), reinterpret_cast<BYTE*>(in) + inSize);
  const bool known = control == kNetworkStatus || (control == kUsbVendorGet && inSize == 1 && call.data[0] == kEnq);
  StatusAnswer a{};
  // NextAnswer stands last so that a bad handle or an unknown request neither advances the script
  // nor counts as a status query.
  if (p == nullptr || !known || !f->NextAnswer(&a)) {
    if (returned != nullptr) *returned = 0;
    f->Record(call);
    SetLastError(p == nullptr ? ERROR_INVALID_HANDLE : ERROR_GEN_FAILURE);
    return FALSE;
  }
  // A smaller output buffer gets the start of the answer: 16 bytes of room return 16 of the 64,
  // and the rest is not kept for another call.
  const DWORD n = std::min<DWORD>(outSize, static_cast<DWORD>(a.size()));
  std::memcpy(out, a.data(), n);
  if (returned != nullptr) *returned = n;
  call.result = TRUE;
  f->Record(call);
  return TRUE;
}

}  // namespace host::testing
