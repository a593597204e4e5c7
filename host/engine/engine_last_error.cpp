// The engine's last-error calls: the same per-thread code as GetLastError,
// so a driver's EngSetLastError is what its caller's GetLastError reads.
#include "plat/engine_services.h"
#include "plat/errors.h"

void EngSetLastError(ULONG code) { SetLastError(code); }
ULONG EngGetLastError() { return GetLastError(); }
