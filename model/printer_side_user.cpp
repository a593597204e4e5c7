// The printer interface driver's build of the settings library's services:
// fixed global memory, the spooler's printer data and information, its
// driver directory and the installed driver's record.
#include <cstring>
#include <string>

#include "model/printer_info_copy.h"
#include "model/printer_services.h"
#include "model/side_services.h"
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

// A record of a two-step sizing call, in fixed global memory.
template <typename Fetch>
class SizedRecord {
 public:
  explicit SizedRecord(Fetch fetch) {
    DWORD needed = 0;
    if (fetch(nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return;
    auto* block = static_cast<BYTE*>(model_side::AllocBlock(needed, kPrinterInfoTag));
    if (block == nullptr) return;
    DWORD again = 0;
    if (!fetch(block, needed, &again)) {
      model_side::FreeBlock(block);
      return;
    }
    data_ = block;
    size_ = needed;
  }
  ~SizedRecord() { model_side::FreeBlock(data_); }
  SizedRecord(const SizedRecord&) = delete;
  SizedRecord& operator=(const SizedRecord&) = delete;
  const BYTE* data() const { return data_; }
  DWORD size() const { return size_; }

 private:
  BYTE* data_ = nullptr;
  DWORD size_ = 0;
};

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
  if (buffer == nullptr || size == 0) return FALSE;
  std::memset(buffer, 0, size);
  return DriverDirectory(buffer, size);
}

BOOL GetPrinterDriverSubDir(HANDLE, PVOID buffer, DWORD size, DWORD, DWORD) {
  if (buffer == nullptr || size == 0) return FALSE;
  std::memset(buffer, 0, size);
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
  if (buffer == nullptr || size == 0) return FALSE;
  std::memset(buffer, 0, size);
  if (selector != PrinterInfoHelpFile && selector != PrinterInfoDataFile) return FALSE;
  SizedRecord record([printer](LPBYTE b, DWORD s, LPDWORD n) { return GetPrinterDriverW(printer, nullptr, 3, b, s, n); });
  if (record.data() == nullptr || record.size() < sizeof(DRIVER_INFO_3W)) return FALSE;
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(record.data());
  return RtcCopyInfoText(selector == PrinterInfoHelpFile ? info->pHelpFile : info->pDataFile, buffer, size);
}
