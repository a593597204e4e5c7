// The printing user's security context around a monitor's privileged calls.
// The host runs everything as one user, so switching is a formality that
// succeeds; the token handed out is only checked for being given back.
#include "plat/errors.h"
#include "plat/spooler.h"

namespace {
// A value that is no kernel handle: closing it is never needed.
HANDLE const kClientToken = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7C11E47));
}  // namespace

HANDLE RevertToPrinterSelf() { return kClientToken; }

BOOL ImpersonatePrinterClient(HANDLE token) {
  if (token != kClientToken) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
