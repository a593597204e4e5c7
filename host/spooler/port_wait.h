// What the job this process is sending waits for at its port, for the user
// to see while it waits (the command line polls it from a thread of its own),
// and the user's order to stop: once given, the job's wait at its port ends,
// its connection is closed and the job is kept for a later resend.
#pragma once

#include <cstdint>
#include <string>

#include "plat/types.h"

namespace host::spooler {

enum class PortPhase {
  Idle,     // no job at a port
  Queued,   // behind another job of the same port (another process's, mostly)
  Opening,  // the port is being opened and the job started there (connect, start gate)
  Sending,  // the job's bytes go to the port
  Ending,   // the job is being ended at the port (the printer's status at the end)
};

struct PortWait {
  DWORD jobId = 0;
  std::u16string port;
  PortPhase phase = PortPhase::Idle;
  std::string detail;         // what is waited for, when more is known ("job 7 of process 120")
  uint64_t sinceMs = 0;       // host clock when the phase began, or the last byte was taken
  int64_t sinceSeconds = 0;   // wall clock (seconds since 1970) of the same moment
  uint64_t bytesSent = 0;
};

// The job being sent now (phase Idle when none).
PortWait CurrentPortWait();

// Marks of the send, made by the spooler as the job goes.
void BeginPortWait(DWORD jobId, const std::u16string& port);
void EnterPortPhase(PortPhase phase, const std::string& detail = {});
// Bytes taken so far; a change restarts the time the job waits for the port.
void NotePortProgress(uint64_t bytesSent);
void EndPortWait();

// The user's order to stop: ends every connection of the process (a blocked
// connect, send or status query returns) and makes every later job start
// fail at once with ERROR_CANCELLED. For the signal watcher of a command.
void InterruptPortJobs();
bool PortJobsInterrupted();

}  // namespace host::spooler
