// The model layer's small accessors that only the printer interface driver
// has: list counts, names and ids, size limits and fixed answers behind the
// capability queries, the pages and the print events. The list and
// capability accessors take the settings block first; only UduGetOrientation
// reads it. Names that answer alike share one body.
#pragma once

#include "model/model_tables.h"
#include "model/self_dmode.h"
#include "plat/interface_driver.h"
#include "plat/types.h"

// Bins.
LONG UduGetBinListCount(const SelfDMode* settings);
// Copies at most size - 1 units of row n's name and puts a NUL at unit
// size - 1; a row outside the list gives an empty name.
void UduGetBinListName(const SelfDMode* settings, LONG n, LPWSTR buffer, LONG size);
LONG UduGetBinListResource(const SelfDMode* settings, LONG n);

// Papers (the media list is the paper list).
LONG UduGetPaperListCount(const SelfDMode* settings);
BOOL UduGetPaperMinSize(const SelfDMode* settings, PaperSizePair* out);
BOOL UduGetPaperMaxSize(const SelfDMode* settings, PaperSizePair* out);
inline constexpr LONG (*UduGetMediaListCount)(const SelfDMode*) = UduGetPaperListCount;
inline constexpr void (*UduGetMediaListName)(const SelfDMode*, LONG, LPWSTR, LONG) = UduGetPaperListName;

// Media types.
LONG UduGetMediaTypeListCount(const SelfDMode* settings);
void UduGetMediaTypeListName(const SelfDMode* settings, LONG n, LPWSTR buffer, LONG size);
LONG UduGetMediaTypeListResource(const SelfDMode* settings, LONG n);

LONG UduGetCopiesMaxCount(const SelfDMode* settings);
// 270 when the settings turn landscape pages by 270 degrees, else 90.
LONG UduGetOrientation(const SelfDMode* settings);

// What the printer does not have: 0.
LONG UduSupportNone(const SelfDMode* settings);
inline constexpr LONG (*UduSupportStaple)(const SelfDMode*) = UduSupportNone;
inline constexpr LONG (*UduSupportCollate)(const SelfDMode*) = UduSupportNone;
inline constexpr LONG (*UduSupportColor)(const SelfDMode*) = UduSupportNone;
inline constexpr LONG (*UduSupportDuplex)(const SelfDMode*) = UduSupportNone;

// What the driver does not answer: -1.
LONG UduNotAnswered(const SelfDMode* settings);
inline constexpr LONG (*UduGetBinAdjust)(const SelfDMode*) = UduNotAnswered;
inline constexpr LONG (*UduGetFileDepListCount)(const SelfDMode*) = UduNotAnswered;
inline constexpr LONG (*UduGetMultiPageListCount)(const SelfDMode*) = UduNotAnswered;
inline constexpr LONG (*UduGetPersonalityListCount)(const SelfDMode*) = UduNotAnswered;
inline constexpr LONG (*UduGetPrinterManufacturer)(const SelfDMode*) = UduNotAnswered;
inline constexpr LONG (*UduGetPrinterMemory)(const SelfDMode*) = UduNotAnswered;
inline constexpr LONG (*UduGetPrinterModel)(const SelfDMode*) = UduNotAnswered;
inline constexpr LONG (*UduGetPrintRate)(const SelfDMode*) = UduNotAnswered;
inline constexpr LONG (*UduGetPrintRatePPM)(const SelfDMode*) = UduNotAnswered;

// Lists the driver has none of: nothing is written.
void UduNoListName(const SelfDMode* settings, LONG n, LPWSTR buffer, LONG size);
inline constexpr void (*UduGetFileDepListName)(const SelfDMode*, LONG, LPWSTR, LONG) = UduNoListName;
inline constexpr void (*UduGetPersonalityListName)(const SelfDMode*, LONG, LPWSTR, LONG) = UduNoListName;
void UduGetMultiPageListNumber(const SelfDMode* settings, LONG n, LONG* number);

// Events and queries of the entry points, with their arguments.
INT UduDocumentEvent(HANDLE printer, HDC hdc, INT escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
BOOL UduPrinterEventDelete(LPCWSTR printerName, INT event, DWORD flags, LPARAM lParam);
BOOL UduQueryPrintEx(PDEVQUERYPRINT_INFO info);
BOOL UduUpgradePrinter(DWORD level, LPBYTE info);
// Stores the model defaults' tail as "Private DevMode" and, for the model's
// " with UserMode" device name, names its user-mode rendering DLL; TRUE.
BOOL UduPrinterEventInitialize(LPCWSTR printerName);
