// Test controls of EngWritePrinter: a script of outcomes for the coming
// calls (short, zero-byte, over-reported or failed writes), the log of every
// call, and a capture mode that keeps the bytes here instead of the spool job.
#pragma once

#include <cstddef>
#include <vector>

#include "plat/types.h"

namespace host::engine {

enum class WriteOutcome {
  Normal,      // all bytes taken
  Short,       // only `count` bytes taken (at most the request)
  Zero,        // TRUE with 0 bytes written
  Overreport,  // all bytes taken, reported as request + `count`
  Fail,        // FALSE, ERROR_WRITE_FAULT, nothing taken
};

struct ScriptedWrite {
  WriteOutcome outcome = WriteOutcome::Normal;
  DWORD count = 0;
};

struct WriteCall {
  HANDLE printer = nullptr;
  DWORD requested = 0;
  DWORD reported = 0;  // *pcWritten as answered
  BOOL result = FALSE;
  std::vector<BYTE> taken;  // the bytes that reached the job (or the capture)
};

// Outcomes of the next calls, in order; later calls are Normal. Replaces any script left.
void ScriptWrites(std::vector<ScriptedWrite> script);
// Every call from the `n`-th from now (1 = the next) fails.
void FailWritesFrom(size_t n);

// The calls since the last ClearWriteLog, and all bytes taken in order.
std::vector<WriteCall> WriteLog();
std::vector<BYTE> WrittenBytes();
void ClearWriteLog();

// With capture on, the bytes stay in the log and no spool job is needed.
void SetWriteCapture(bool capture);

// Clears script, failure rule and log; with `capture` sets capture mode;
// restores everything (capture off) when it goes.
class WriteRecorder {
 public:
  explicit WriteRecorder(bool capture = true);
  ~WriteRecorder();
  WriteRecorder(const WriteRecorder&) = delete;
  WriteRecorder& operator=(const WriteRecorder&) = delete;
};

}  // namespace host::engine
