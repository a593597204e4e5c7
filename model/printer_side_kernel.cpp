// The graphics driver's build of the settings library's services: engine
// memory under pool tags, the engine's printer data and information, and the
// driver directories taken from the driver's own file path.
#include "model/printer_info_copy.h"
#include "model/printer_services.h"
#include "model/side_services.h"
#include "plat/engine_services.h"

namespace model_side {

void* AllocBlock(DWORD size, const char (&tag)[5]) { return EngAllocMem(0, size, PoolTag(tag)); }
void FreeBlock(void* block) { EngFreeMem(block); }

const PrinterCalls kPrinterCalls = {EngGetPrinter, EngGetPrinterData, EngSetPrinterData};

// The graphics driver never tells anyone about settings: it does not write them.
void AnnounceSettingsChange(LPCWSTR) {}

}  // namespace model_side

// The engine knows the driver's file by the device, so here `printer` is the
// engine's device handle.
BOOL GetPrinterDriverBaseDir(HANDLE device, PVOID buffer, DWORD size, DWORD selector) {
  return RtcDriverDirFromPath(EngGetDriverName(static_cast<HDEV>(device)), buffer, size, selector);
}

BOOL GetPrinterDriverSubDir(HANDLE device, PVOID buffer, DWORD size, DWORD, DWORD) {
  return RtcDriverDirFromPath(EngGetDriverName(static_cast<HDEV>(device)), buffer, size, PrinterInfoDriverSubDir);
}

// The engine offers no driver information record.
BOOL GetPrinterDriver3W(HANDLE, PVOID, DWORD, DWORD) { return FALSE; }
