// The printer interface driver's build of the settings library's services:
// fixed global memory, the spooler's printer data and information, its
// driver directory and the installed driver's record.
#include <cstring>
#include <string>

#include "model/printer_info_copy.h"
#include "model/printer_services.h"
#include "model/side_services.h"
#include "model/sized_record.h"
#include "plat/errors.h"
#include "plat/memory.h"
#include "plat/spooler.h"

namespace model_side {

void* AllocBlock(DWORD size, const char (&)[5]) { return GlobalAlloc(GMEM_FIXED, size); }
void FreeBlock(void* block) {
  if (block != nullptr) GlobalFree(block);
}

const PrinterCalls kPrinterCalls = {GetPrinterW, GetPrinterDataW, SetPrinterDataW};

// Programs learn of new settings through a broadcast WM_DEVMODECHANGE; the
// host offers no window messages, and no caller of this package asks for it.
void AnnounceSettingsChange(LPCWSTR) {}

}  // namespace model_side

namespace {

// The spooler's driver directory of the local machine, as a text copied into
// the caller's buffer.
BOOL DriverDirectory(PVOID buffer, DWORD size) {
  SizedRecord record([](LPBYTE b, DWORD s, LPDWORD n) {
    return GetPrinterDriverDirectoryW(nullptr, nullptr, DRIVER_DIRECTORY_LEVEL, b, s, n);
  });
  if (record.data() == nullptr || record.size() < sizeof(WCHAR)) return FALSE;
  // The spooler's text ends within its record; keep it so even if it did not.
  std::u16string text(reinterpret_cast<const WCHAR*>(record.data()), record.size() / sizeof(WCHAR));
  text.resize(std::char_traits<WCHAR>::length(text.c_str()));
  return RtcCopyInfoText(text.c_str(), buffer, size);
}

}  // namespace

BOOL GetPrinterDriverBaseDir(HANDLE, PVOID buffer, DWORD size, DWORD) {
  if (!RtcZeroInfoBuffer(buffer, size)) return FALSE;
  return DriverDirectory(buffer, size);
}

BOOL GetPrinterDriverSubDir(HANDLE, PVOID buffer, DWORD size, DWORD, DWORD) {
  if (!RtcZeroInfoBuffer(buffer, size)) return FALSE;
  if (!DriverDirectory(buffer, size)) return FALSE;
  auto* out = static_cast<WCHAR*>(buffer);
  DWORD n = size / sizeof(WCHAR);
  DWORD length = DWORD(std::char_traits<WCHAR>::length(out));
  // "\2" and the NUL must fit after the directory.
  if (length + 3 > n) {
    std::memset(buffer, 0, size);
    return FALSE;
  }
  out[length] = u'\\';
  out[length + 1] = u'2';
  out[length + 2] = 0;
  return TRUE;
}

BOOL GetPrinterDriver3W(HANDLE printer, PVOID buffer, DWORD size, DWORD selector) {
  if (!RtcZeroInfoBuffer(buffer, size)) return FALSE;
  if (selector != PrinterInfoHelpFile && selector != PrinterInfoDataFile) return FALSE;
  SizedRecord record([printer](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterDriverW(printer, nullptr, 3, b, s, n); });
  const auto* info = record.As<DRIVER_INFO_3W>();
  if (info == nullptr) return FALSE;
  return RtcCopyInfoText(selector == PrinterInfoHelpFile ? info->pHelpFile : info->pDataFile, buffer, size);
}
