// The printing user's security context around a monitor's privileged calls.
// The host runs everything as one user, so switching only follows which
// context the thread is in; the token handed out is checked for being given
// back, and a test can make the way back fail.
#include "spooler/monitor_client_context.h"

#include <atomic>

#include "plat/errors.h"
#include "plat/spooler.h"

namespace host::spooler {
namespace {
// A value that is no kernel handle: closing it is never needed.
HANDLE const kClientToken = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7C11E47));
std::atomic<bool> g_impersonationFails{false};
thread_local bool t_reverted = false;
}  // namespace

void SetImpersonationFails(bool fails) { g_impersonationFails = fails; }
bool ActingAsSpooler() { return t_reverted; }

}  // namespace host::spooler

using namespace host::spooler;

HANDLE RevertToPrinterSelf() {
  t_reverted = true;
  return kClientToken;
}

BOOL ImpersonatePrinterClient(HANDLE token) {
  if (token != kClientToken) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (g_impersonationFails) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  t_reverted = false;
  return TRUE;
}
