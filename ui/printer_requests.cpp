// Printer handles by purpose, printer-data reads and raw jobs for the
// interface driver. A raw job counts as submitted only when the spooler took
// every byte: a job cut short is a job the printer does not understand.
#include "ui/printer_requests.h"

#include <string>

#include "model/printer_services.h"
#include "plat/spooler.h"

BOOL RtcOpenPrinter(LPCWSTR printerName, INT purpose, HANDLE* handle) {
  if (!handle) return FALSE;
  *handle = nullptr;
  PRINTER_DEFAULTSW full{nullptr, nullptr, PRINTER_ALL_ACCESS};
  PRINTER_DEFAULTSW* defaults = nullptr;
  switch (purpose) {
    case RtcOpenPrinterEvent:
    case RtcOpenInformation: defaults = &full; break;
    case RtcOpenSettings:
    case RtcOpenRawJob: break;
    default: return FALSE;
  }
  std::u16string name = printerName ? printerName : u"";
  return OpenPrinterW(name.data(), handle, defaults);
}

BOOL RtcClosePrinter(HANDLE printer) { return ClosePrinter(printer); }

BOOL RtcReadPortData(HANDLE printer, LPCWSTR printerName, LPCWSTR valueName, PVOID buffer, DWORD size,
                     LPDWORD needed) {
  return RtcReadRegData(printer, printerName, valueName, buffer, size, needed);
}

BOOL RtcWritePrinter(LPCWSTR printerName, LPCWSTR documentName, LPVOID, LPCVOID data, DWORD size, LPDWORD written) {
  DWORD ignored = 0;
  if (!written) written = &ignored;
  *written = 0;
  HANDLE printer = nullptr;
  if (!RtcOpenPrinter(printerName, RtcOpenRawJob, &printer)) return FALSE;
  std::u16string document = documentName ? documentName : u"";
  std::u16string output;
  std::u16string datatype = u"RAW";
  DOC_INFO_1W info{document.data(), output.data(), datatype.data()};
  BOOL submitted = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info)) != 0;
  if (submitted) {
    const BOOL wrote = WritePrinter(printer, const_cast<LPVOID>(data), size, written) && *written == size;
    // The job is ended also after a failed write, so the spooler lets it go.
    submitted = EndDocPrinter(printer) && wrote;
  }
  RtcClosePrinter(printer);
  return submitted;
}
