// The settings library's printer information and data calls, the same in
// both builds: they hand over to the side's platform calls (kPrinterCalls).
#include "model/side_services.h"

namespace model_side {

BOOL GetPrinterLevel(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return kPrinterCalls.getPrinter(printer, level, buffer, size, needed);
}

DWORD GetPrinterData(HANDLE printer, LPCWSTR valueName, LPDWORD type, LPBYTE data, DWORD size, LPDWORD needed) {
  return kPrinterCalls.getPrinterData(printer, const_cast<LPWSTR>(valueName), type, data, size, needed);
}

DWORD SetPrinterData(HANDLE printer, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size) {
  return kPrinterCalls.setPrinterData(printer, const_cast<LPWSTR>(valueName), type, const_cast<LPBYTE>(data), size);
}

}  // namespace model_side
