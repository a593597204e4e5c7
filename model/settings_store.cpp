// The printer's stored settings: the stored DEVMODE with the tail in
// "Private DevMode" when both are this driver's and whole, else the model
// defaults in all three areas, never a mixture.
#include "model/printer_services.h"
#include "model/settings_block.h"
#include "plat/registry.h"

LONG UdcQueryDriverInfo(WORD selector, DWORD) {
  // 1: the tail is stored as one value (-1); 2: 1.
  return selector == 2 ? 1 : -1;
}

BOOL RtcReadRegSelfDMode(SelfDMode* block, HANDLE printer, LPCWSTR printerName, DWORD, DWORD, DWORD) {
  if (block == nullptr) return FALSE;
  bool stored = RtcGetPrinterInfo(printer, printerName, block, kDevModeFormSize, PrinterInfoDevMode) &&
                CfcQueryMySelfDMode(&block->CmnDModeArea, printerName);
  if (stored && UdcQueryDriverInfo(1, 0) == -1) {
    DWORD needed = 0;
    if (RtcReadRegData(printer, printerName, kPrivateDevModeValue, &block->RegDModeArea, kRegDModeSize, &needed) &&
        needed == kRegDModeSize) {
      UdcSanitizeSelfDMode(block);
      return TRUE;
    }
  }
  UdcResetSelfDMode(block, printer, printerName);
  block->PrivDModeArea.Signature = kSelfDModeSignature;
  return TRUE;
}

BOOL RtcWriteRegSelfDMode(const SelfDMode* block, HANDLE printer, LPCWSTR printerName, DWORD, DWORD, DWORD) {
  if (block == nullptr) return FALSE;
  return RtcWriteRegData(printer, printerName, kPrivateDevModeValue, REG_BINARY, &block->RegDModeArea, kRegDModeSize);
}
