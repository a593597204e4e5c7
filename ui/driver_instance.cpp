// The module entry of the printer interface driver and the module handle it
// keeps; the handle is written once at process attach and only read after.
#include "ui/driver_instance.h"

#include "plat/kernel.h"

namespace {
HMODULE s_DriverInst = nullptr;
}  // namespace

void CfcSetDriverInst(HMODULE module) { s_DriverInst = module; }

HMODULE RtcGetDriverInst() { return s_DriverInst; }

Q7_EXPORT BOOL DllInitialize(HMODULE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) CfcSetDriverInst(module);
  return TRUE;
}
