// Module state of the monitor: its instance handle, the section that guards
// the port list and the registry-path copy, and the monitor table.
#include <new>
#include <string>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "langmon/monitor_frame.h"

namespace {

HINSTANCE s_hDllInst = nullptr;
CRITICAL_SECTION s_MonitorSection;
bool s_SectionReady = false;
// Static storage: released with the module when the spooler unloads it.
std::u16string s_lpRegistryPath;

}  // namespace

MONITOREX s_MonitorEx = {
    sizeof(MONITOR),
    {
        nullptr,                    // EnumPorts
        nullptr,                    // OpenPort
        CfpOpenPortEx,              // OpenPortEx
        CfpStartDocPort,            // StartDocPort
        CfpWritePort,               // WritePort
        CfpReadPort,                // ReadPort
        CfpEndDocPort,              // EndDocPort
        CfpClosePort,               // ClosePort
        nullptr,                    // AddPort
        nullptr,                    // AddPortEx
        nullptr,                    // ConfigurePort
        nullptr,                    // DeletePort
        CfpGetPrinterDataFromPort,  // GetPrinterDataFromPort
        nullptr,                    // SetPortTimeOuts
    },
};

void CfcSetMonitorInst(HINSTANCE module) { s_hDllInst = module; }
HINSTANCE RtcGetMonitorInst() { return s_hDllInst; }

void CfcInitSection() {
  if (s_SectionReady) return;
  InitializeCriticalSection(&s_MonitorSection);
  s_SectionReady = true;
}

void RtcEnterSection() {
  // Tests and hosts that skip the module entry still get a working section.
  if (!s_SectionReady) CfcInitSection();
  EnterCriticalSection(&s_MonitorSection);
}

void RtcLeaveSection() { LeaveCriticalSection(&s_MonitorSection); }

BOOL CfcCreateRegistryPath(const WCHAR* registryPath) {
  if (registryPath == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string copy;
  try {
    copy = registryPath;
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  RtcEnterSection();
  s_lpRegistryPath.swap(copy);
  RtcLeaveSection();
  return TRUE;
}

const WCHAR* CfcRegistryPath() { return s_lpRegistryPath.c_str(); }

void UdcProcessEntry(HINSTANCE /*module*/, DWORD /*reason*/) {}

BOOL UdcInitMonitor() { return TRUE; }

BOOL DllEntryPointImpl(HINSTANCE module, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    CfcSetMonitorInst(module);
    CfcInitSection();
    DisableThreadLibraryCalls(module);
  }
  UdcProcessEntry(module, reason);
  return TRUE;
}

LPMONITOREX InitializePrintMonitorImpl(LPWSTR registryPath) {
  if (!CfcCreateRegistryPath(registryPath)) return nullptr;
  CfcCreatePortObjList(0);
  if (!UdcInitMonitor()) {
    CfcDeletePortObjList();
    return nullptr;
  }
  return &s_MonitorEx;
}
