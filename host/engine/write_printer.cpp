// EngWritePrinter: the driver's bytes into the spooler's current job of the
// printer handle, with the test script and call log of write_control.h.
#include <algorithm>
#include <deque>
#include <mutex>

#include "engine/write_control.h"
#include "plat/ddi.h"
#include "plat/errors.h"
#include "spooler/spool_jobs.h"

namespace host::engine {
namespace {

// Passes a driver's bytes to the spool job, or keeps them in memory when capture is on, and logs
// the outcome of each call. The control functions and EngWritePrinter share this one state under
// its mutex. A call first settles its outcome from the failure rule or the next script step, then
// moves the bytes, then reports and logs. What was reported and what was taken are kept apart,
// because a scripted outcome can make them differ.
struct WriteState {
  std::mutex lock;
  std::deque<ScriptedWrite> script;
  size_t failFrom = 0;  // 0: no rule; else calls left until failures start, counting this one
  std::vector<WriteCall> log;
  bool capture = false;
};

WriteState& State() {
  static WriteState state;
  return state;
}

}  // namespace

void ScriptWrites(std::vector<ScriptedWrite> script) {
  auto& s = State();
  std::lock_guard guard(s.lock);
  s.script.assign(script.begin(), script.end());
}

void FailWritesFrom(size_t n) {
  auto& s = State();
  std::lock_guard guard(s.lock);
  s.failFrom = n;
}

std::vector<WriteCall> WriteLog() {
  auto& s = State();
  std::lock_guard guard(s.lock);
  return s.log;
}

std::vector<BYTE> WrittenBytes() {
  auto& s = State();
  std::lock_guard guard(s.lock);
  std::vector<BYTE> all;
  for (const auto& call : s.log) all.insert(all.end(), call.taken.begin(), call.taken.end());
  return all;
}

void ClearWriteLog() {
  auto& s = State();
  std::lock_guard guard(s.lock);
  s.log.clear();
}

void SetWriteCapture(bool capture) {
  auto& s = State();
  std::lock_guard guard(s.lock);
  s.capture = capture;
}

WriteRecorder::WriteRecorder(bool capture) {
  auto& s = State();
  std::lock_guard guard(s.lock);
  s.script.clear();
  s.failFrom = 0;
  s.log.clear();
  s.capture = capture;
}

// Puts back the defaults, not the settings found at construction, so an inner recorder would also
// end the capture of an outer one.
WriteRecorder::~WriteRecorder() {
  auto& s = State();
  std::lock_guard guard(s.lock);
  s.script.clear();
  s.failFrom = 0;
  s.log.clear();
  s.capture = false;
}

}  // namespace host::engine

using namespace host::engine;

BOOL EngWritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  auto& s = State();
  std::unique_lock guard(s.lock);
  ScriptedWrite step;
  // The rule stays at 1 once reached, so failures go on until it is changed, and no script step is
  // used up meanwhile. After FailWritesFrom(3) two calls count it down to 1 and the third fails.
  if (s.failFrom == 1) {
    step.outcome = WriteOutcome::Fail;
  } else {
    if (s.failFrom > 1) --s.failFrom;
    if (!s.script.empty()) {
      step = s.script.front();
      s.script.pop_front();
    }
  }
  WriteCall call;
  call.printer = hPrinter;
  call.requested = cbBuf;
  if (pcWritten) *pcWritten = 0;
  // A null buffer with a nonzero size overrides the script, whose step has already been consumed;
  // null with size 0 may still succeed.
  if (!pBuf && cbBuf) step.outcome = WriteOutcome::Fail;

  DWORD take = cbBuf;
  switch (step.outcome) {
    case WriteOutcome::Normal: break;
    case WriteOutcome::Short: take = std::min(step.count, cbBuf); break;
    case WriteOutcome::Zero: take = 0; break;
    case WriteOutcome::Overreport: break;
    case WriteOutcome::Fail: take = 0; break;
  }
  BOOL ok = step.outcome != WriteOutcome::Fail;
  DWORD reported = take;
  const auto* bytes = static_cast<const BYTE*>(pBuf);
  // With nothing to take the spooler is not called, so a zero-byte write needs no job.
  if (ok && take) {
    if (s.capture) {
      call.taken.assign(bytes, bytes + take);
    } else {
      // The spooler may take fewer bytes than offered; what it took is what counts.
      guard.unlock();
      // The lock is released during the spooler call so that it does not hold up other threads.
      // Concurrent calls are therefore logged in the order they finish.
      DWORD spooled = 0;
      ok = host::spooler::WriteJobBytes(hPrinter, bytes, take, &spooled);
      guard.lock();
      // Capped at take so that the copied range cannot run past the bytes offered.
      if (ok) call.taken.assign(bytes, bytes + std::min(spooled, take));
      reported = ok ? std::min(spooled, take) : 0;
    }
  }
  if (!ok) {
    reported = 0;
    // Only a failure decided here sets the error; after a spooler failure the last error is not
    // overwritten.
    if (step.outcome == WriteOutcome::Fail) SetLastError(ERROR_WRITE_FAULT);
  } else if (step.outcome == WriteOutcome::Overreport) {
    // A request of 100 with count 5 reports 105, while the log holds at most the 100 bytes taken.
    reported = take + step.count;
  }
  if (pcWritten) *pcWritten = reported;
  call.reported = reported;
  call.result = ok;
  s.log.push_back(std::move(call));
  return ok;
}
