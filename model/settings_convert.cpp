// The one conversion through which both drivers obtain a settings block: the
// stored settings (or defaults), a caller's DEVMODE merged as asked, the
// result copied out as a DEVMODE form or a whole block.
#include <cstring>

#include "model/settings_block.h"
#include "model/side_services.h"

LONG CfcConvertSelfDMode(void* out, const DEVMODEW* caller, HANDLE printer, LPCWSTR printerName, DWORD,
                         DWORD flags, DWORD callerCode) {
  if (flags == 0) return LONG(kSelfDModeSize);

  auto* work = static_cast<SelfDMode*>(model_side::AllocBlock(kSelfDModeSize, kSettingsWorkTag));
  if (work == nullptr) return FALSE;

  RtcReadRegSelfDMode(work, printer, printerName, 0, 0, 0);
  if ((flags & (CFC_MERGE | CFC_MERGE_DEVICE)) && caller != nullptr) {
    if (CfcQueryMySelfDMode(caller, printerName)) {
      // The caller's private part and its Signature replace the stored ones;
      // the tail always stays the printer's.
      std::memcpy(&work->PrivDModeArea, reinterpret_cast<const BYTE*>(caller) + kPrivDModeOffset, kPrivDModeSize);
      UdcSanitizeSelfDMode(work);
    }
    UdcNormalizeSelfDMode(work, printer, printerName, callerCode);
    UdcMergeSelfDMode(work, caller, printer, printerName, callerCode);
  } else {
    UdcNormalizeSelfDMode(work, printer, printerName, callerCode);
  }

  if (flags & CFC_WRITE_TAIL) {
    if (RtcWriteRegSelfDMode(work, printer, printerName, 0, 0, 0)) model_side::AnnounceSettingsChange(printerName);
  }
  if ((flags & CFC_OUT_DEVMODE) && out != nullptr) std::memcpy(out, work, kDevModeFormSize);
  if ((flags & CFC_OUT_BLOCK) && out != nullptr) std::memcpy(out, work, kSelfDModeSize);

  model_side::FreeBlock(work);
  return TRUE;
}
