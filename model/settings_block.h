// The settings-block functions: model defaults, the public DEVMODE rebuilt
// from the private fields, acceptance and merge of a caller's DEVMODE, the
// stored settings and their tail, and the one conversion both drivers use.
#pragma once

#include "model/self_dmode.h"
#include "plat/devmode.h"
#include "plat/types.h"

// Flags of CfcConvertSelfDMode (bit set; 0 asks for the block's size only).
inline constexpr DWORD CFC_WRITE_TAIL = 0x0001;    // store RegDModeArea as "Private DevMode"
inline constexpr DWORD CFC_OUT_DEVMODE = 0x0002;   // copy the DEVMODE form (kDevModeFormSize bytes) out
inline constexpr DWORD CFC_MERGE = 0x0008;         // merge the caller's DEVMODE
inline constexpr DWORD CFC_OUT_BLOCK = 0x1000;     // copy the whole block (kSelfDModeSize bytes) out
inline constexpr DWORD CFC_MERGE_DEVICE = 0x2000;  // merge (the graphics driver's bit)
// Caller codes: they reach only UdcNormalizeSelfDMode and UdcMergeSelfDMode.
enum CfcCallerCode : DWORD {
  CfcCallerEnablePDEV = 1,            // flags 0x3000; the copy count is always merged
  CfcCallerDocumentSheet = 11,        // 0x1008 with a DEVMODE, 0x1000 without
  CfcCallerPrinterSheet = 12,         // 0x1000
  CfcCallerDeviceCapabilities = 13,   // 0x1008
  CfcCallerDocumentProperties = 14,   // 0x000A
  CfcCallerConvertDevMode = 15,       // 0x000A
  CfcCallerDriverDefault = 16,        // 0x0002
};

// ---- settings_convert.cpp ----
// Pool tag of the conversion's work block in the graphics driver.
inline constexpr const char kSettingsWorkTag[5] = "Dad0";
// Flags 0: the block size (kSelfDModeSize). Otherwise builds a block from the
// printer's stored settings (or the model defaults), merges the caller's
// DEVMODE as the flags ask and copies it out; TRUE, or FALSE when no work block
// could be had (nothing written then). `out` receives kDevModeFormSize bytes
// (CFC_OUT_DEVMODE) or kSelfDModeSize bytes (CFC_OUT_BLOCK).
LONG CfcConvertSelfDMode(void* out, const DEVMODEW* caller, HANDLE printer, LPCWSTR printerName, DWORD reserved,
                         DWORD flags, DWORD callerCode);

// ---- settings_accept.cpp ----
// TRUE when the DEVMODE is this driver's own: versions, sizes and signature,
// and a device name that does not differ from the printer's within the
// shorter of the two. The caller's buffer must hold dmSize + dmDriverExtra bytes.
BOOL CfcQueryMySelfDMode(const DEVMODEW* devmode, LPCWSTR printerName);

// ---- settings_defaults.cpp ----
// The model defaults in all three areas (Signature not set), public area rebuilt.
BOOL UdcResetSelfDMode(SelfDMode* block, HANDLE printer, LPCWSTR printerName);
// Sets the operation fields 0 to 15 of one printer-operation record to the model defaults.
void UdcResetPrinterSetOperation(PrinterSetData& record);
// Rebuilds CmnDModeArea from the private fields; printerName may be NULL.
void UdcUpdateCmnDModeArea(SelfDMode* block, HANDLE printer, LPCWSTR printerName);

// ---- settings_merge.cpp ----
// Merges the caller's public fields by its dmFields, then rebuilds the public
// area. Fields beyond the caller's dmSize are absent.
void UdcMergeSelfDMode(SelfDMode* block, const DEVMODEW* caller, HANDLE printer, LPCWSTR printerName,
                       DWORD callerCode);
// Model hook before a merge (does nothing in every model).
void UdcNormalizeSelfDMode(SelfDMode* block, HANDLE printer, LPCWSTR printerName, DWORD callerCode);

// ---- settings_store.cpp ----
// 1: -1 (the tail is stored as one value); 2: 1; any other: -1.
LONG UdcQueryDriverInfo(WORD selector, DWORD reserved);
// Fills the block from the printer's stored DEVMODE and tail when both are
// this driver's and the tail reads back whole, else from the model defaults
// (with Signature); TRUE.
BOOL RtcReadRegSelfDMode(SelfDMode* block, HANDLE printer, LPCWSTR printerName, DWORD reserved1, DWORD reserved2,
                         DWORD reserved3);
// Stores RegDModeArea as "Private DevMode" (REG_BINARY, 416 bytes); TRUE when written.
BOOL RtcWriteRegSelfDMode(const SelfDMode* block, HANDLE printer, LPCWSTR printerName, DWORD reserved1,
                          DWORD reserved2, DWORD reserved3);

// ---- settings_sanitize.cpp ----
// Replaces private values outside their tables by the defaults, so that no
// list or record is read out of bounds; valid values stay. Applied to every
// accepted caller's private part and every stored block that passed the check.
void UdcSanitizeSelfDMode(SelfDMode* block);

// Name of the printer data value that holds the tail.
inline constexpr const WCHAR* kPrivateDevModeValue = u"Private DevMode";
