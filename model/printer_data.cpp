// One printer data value read or written for the settings library; the
// handle names the printer, the printer name rides along unused.
#include "model/printer_services.h"
#include "model/side_services.h"
#include "plat/errors.h"

BOOL RtcReadRegData(HANDLE printer, LPCWSTR, LPCWSTR valueName, PVOID buffer, DWORD size, LPDWORD needed) {
  DWORD type = 0;
  DWORD count = 0;
  DWORD result = model_side::GetPrinterData(printer, valueName, &type, static_cast<LPBYTE>(buffer), size, &count);
  if (needed != nullptr) *needed = count;
  return result == ERROR_SUCCESS ? TRUE : FALSE;
}

BOOL RtcWriteRegData(HANDLE printer, LPCWSTR, LPCWSTR valueName, DWORD type, const void* data, DWORD size) {
  DWORD result = model_side::SetPrinterData(printer, valueName, type, static_cast<const BYTE*>(data), size);
  return result == ERROR_SUCCESS ? TRUE : FALSE;
}
