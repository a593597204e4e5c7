// Test controls of the printing user's security context (host-private).
#pragma once

namespace host::spooler {

// While set, ImpersonatePrinterClient fails (ERROR_ACCESS_DENIED), as when
// the client's token can no longer be taken on.
void SetImpersonationFails(bool fails);
// Whether the calling thread has reverted to the spooler's own context and
// not yet gone back to the client's.
bool ActingAsSpooler();

}  // namespace host::spooler
