// The idle close: a one-shot ten-second multimedia timer per connection that
// ends the connection left open after a job. It runs on the timer thread that
// all timers of the process share, so it never waits for a busy connection.
#include "plat/kernel.h"
#include "portmon/p35_connection.h"

namespace portmon {

UINT StartTimer(P35Connection* c) {
  EnterCriticalSection(&c->Lock);
  // A pending close of an earlier job is replaced, never left running twice.
  if (c->IdleTimer != 0) timeKillEvent(c->IdleTimer);
  c->IdleTimer = timeSetEvent(kIdleCloseMs, 1000, MyTimer, reinterpret_cast<DWORD_PTR>(c), TIME_ONESHOT);
  UINT id = c->IdleTimer;
  LeaveCriticalSection(&c->Lock);
  return id;
}

void StopTimer(P35Connection* c) {
  EnterCriticalSection(&c->Lock);
  UINT id = c->IdleTimer;
  c->IdleTimer = 0;
  // A callback running now finds the lock taken or IdleTimer changed and does
  // nothing; timeKillEvent returns once it has returned.
  if (id != 0) timeKillEvent(id);
  LeaveCriticalSection(&c->Lock);
}

void MyTimer(UINT timerId, UINT /*message*/, DWORD_PTR user, DWORD_PTR /*reserved1*/, DWORD_PTR /*reserved2*/) {
  auto* c = reinterpret_cast<P35Connection*>(user);
  if (!TryEnterCriticalSection(&c->Lock)) return;  // busy: the connection is in use
  // A timer stopped or replaced in the meantime has no say any more.
  if (c->IdleTimer == timerId) {
    p35Close(c);
    c->IdleTimer = 0;
  }
  LeaveCriticalSection(&c->Lock);
}

}  // namespace portmon
