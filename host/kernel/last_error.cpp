// The thread's last-error code: one per thread, shared by every module of
// the process because it lives in the platform library.
#include "plat/errors.h"

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

void SetLastError(DWORD code) { t_lastError = code; }
DWORD GetLastError() { return t_lastError; }
