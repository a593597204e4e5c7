// Items of the printer's information by selector number: texts, attributes
// and the stored DEVMODE from PRINTER_INFO_2 / 4 / 5, the driver directories
// and the installed driver's files. Every answer goes into a caller's buffer
// that is zeroed first.
#include <cstring>

#include "model/printer_services.h"
#include "model/printer_info_copy.h"
#include "model/side_services.h"
#include "model/sized_record.h"
#include "plat/devmode.h"
#include "plat/errors.h"
#include "plat/spooler.h"

namespace {

// The fetched PRINTER_INFO record of one level.
SizedRecord PrinterLevel(HANDLE printer, DWORD level) {
  return SizedRecord([printer, level](LPBYTE buffer, DWORD size, LPDWORD needed) {
    return model_side::GetPrinterLevel(printer, level, buffer, size, needed);
  });
}

BOOL CopyAttributes(DWORD attributes, PVOID buffer, DWORD size) {
  if (size < sizeof(DWORD)) return FALSE;
  std::memcpy(buffer, &attributes, sizeof attributes);
  return TRUE;
}

// The stored DEVMODE: at most dmSize + dmDriverExtra bytes, and never more
// than the spooler really handed back. A DEVMODE whose sizes claim more than
// was stored ends where the record's next item (or the buffer) begins.
BOOL CopyDevMode(const SizedRecord& info, const PRINTER_INFO_2W& p2, PVOID buffer, DWORD size) {
  const DEVMODEW* devmode = p2.pDevMode;
  if (devmode == nullptr) return FALSE;
  DWORD available = info.BytesFrom(devmode);
  const void* items[] = {p2.pServerName, p2.pPrinterName, p2.pShareName,  p2.pPortName,
                         p2.pDriverName, p2.pComment,     p2.pLocation,   p2.pSepFile,
                         p2.pPrintProcessor, p2.pDatatype, p2.pParameters, p2.pSecurityDescriptor};
  for (const void* item : items) {
    auto* b = static_cast<const BYTE*>(item);
    auto* d = reinterpret_cast<const BYTE*>(devmode);
    if (b > d && DWORD(b - d) < available) available = DWORD(b - d);
  }
  if (available < offsetof(DEVMODEW, dmFields)) return FALSE;
  DWORD declared = DWORD(devmode->dmSize) + devmode->dmDriverExtra;
  DWORD count = declared < available ? declared : available;
  if (count > size) count = size;
  std::memcpy(buffer, devmode, count);
  return TRUE;
}

}  // namespace

BOOL RtcZeroInfoBuffer(PVOID buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return FALSE;
  std::memset(buffer, 0, size);
  return TRUE;
}

BOOL RtcCopyInfoText(LPCWSTR text, PVOID buffer, DWORD size) {
  if (text == nullptr) return FALSE;
  DWORD n = size / sizeof(WCHAR);
  if (n == 0) return FALSE;
  auto* out = static_cast<WCHAR*>(buffer);
  DWORD i = 0;
  for (; i + 1 < n && text[i] != 0; ++i) out[i] = text[i];
  out[i] = 0;
  return TRUE;
}

BOOL GetPrinter2W(HANDLE printer, PVOID buffer, DWORD size, DWORD selector) {
  if (!RtcZeroInfoBuffer(buffer, size)) return FALSE;
  SizedRecord info = PrinterLevel(printer, 2);
  const auto* p2 = info.As<PRINTER_INFO_2W>();
  if (p2 == nullptr) return FALSE;
  switch (selector) {
    case PrinterInfoDriverName:
    case PrinterInfoDriverName2:
      return RtcCopyInfoText(p2->pDriverName, buffer, size);
    case PrinterInfoPrintProcessor:
      return RtcCopyInfoText(p2->pPrintProcessor, buffer, size);
    case PrinterInfoDevMode:
      return CopyDevMode(info, *p2, buffer, size);
    case PrinterInfoPortName:
      return RtcCopyInfoText(p2->pPortName, buffer, size);
    case PrinterInfoAttributes2:
      return CopyAttributes(p2->Attributes, buffer, size);
    case PrinterInfoPrinterName:
      return RtcCopyInfoText(p2->pPrinterName, buffer, size);
    default:
      return FALSE;
  }
}

namespace {

// The attributes of the PRINTER_INFO record `Info` of `level`, the one item
// that level answers (`itsSelector`).
template <typename Info>
BOOL GetLevelAttributes(HANDLE printer, DWORD level, DWORD itsSelector, PVOID buffer, DWORD size, DWORD selector) {
  if (!RtcZeroInfoBuffer(buffer, size)) return FALSE;
  if (selector != itsSelector) return FALSE;
  SizedRecord info = PrinterLevel(printer, level);
  const auto* record = info.As<Info>();
  return record != nullptr ? CopyAttributes(record->Attributes, buffer, size) : FALSE;
}

}  // namespace

BOOL GetPrinter4W(HANDLE printer, PVOID buffer, DWORD size, DWORD selector) {
  return GetLevelAttributes<PRINTER_INFO_4W>(printer, 4, PrinterInfoAttributes4, buffer, size, selector);
}

BOOL GetPrinter5W(HANDLE printer, PVOID buffer, DWORD size, DWORD selector) {
  return GetLevelAttributes<PRINTER_INFO_5W>(printer, 5, PrinterInfoAttributes5, buffer, size, selector);
}

BOOL RtcGetPrinterInfo(HANDLE printer, LPCWSTR, PVOID buffer, DWORD size, DWORD selector) {
  if (!RtcZeroInfoBuffer(buffer, size)) return FALSE;
  switch (selector) {
    case PrinterInfoDriverName:
    case PrinterInfoDriverName2:
    case PrinterInfoPrintProcessor:
    case PrinterInfoDevMode:
    case PrinterInfoPortName:
    case PrinterInfoAttributes2:
    case PrinterInfoPrinterName:
      return GetPrinter2W(printer, buffer, size, selector);
    case PrinterInfoAttributes4:
      return GetPrinter4W(printer, buffer, size, selector);
    case PrinterInfoAttributes5:
      return GetPrinter5W(printer, buffer, size, selector);
    case PrinterInfoDriverDir1:
    case PrinterInfoDriverDir2:
    case PrinterInfoDriverDir100:
      return GetPrinterDriverBaseDir(printer, buffer, size, selector);
    case PrinterInfoDriverSubDir:
      return GetPrinterDriverSubDir(printer, buffer, size, selector, 102);
    case PrinterInfoHelpFile:
    case PrinterInfoDataFile:
      return GetPrinterDriver3W(printer, buffer, size, selector);
    default:
      return FALSE;
  }
}

BOOL RtcDriverDirFromPath(LPCWSTR driverPath, PVOID buffer, DWORD size, DWORD selector) {
  if (!RtcZeroInfoBuffer(buffer, size)) return FALSE;
  if (driverPath == nullptr) return FALSE;
  // Positions of the last and last-but-one backslash.
  long last = -1, before = -1;
  for (long i = 0; driverPath[i] != 0; ++i) {
    if (driverPath[i] == u'\\') {
      before = last;
      last = i;
    }
  }
  // 3: the file's directory, without a trailing backslash; other selectors:
  // its parent, ending in a backslash.
  long keep = selector == PrinterInfoDriverSubDir ? (last < 0 ? 0 : last) : (before < 0 ? 0 : before + 1);
  DWORD n = size / sizeof(WCHAR);
  if (n == 0) return FALSE;
  auto* out = static_cast<WCHAR*>(buffer);
  DWORD i = 0;
  for (; i + 1 < n && long(i) < keep; ++i) out[i] = driverPath[i];
  out[i] = 0;
  return TRUE;
}
