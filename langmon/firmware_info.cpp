// The firmware request of a "<<<<GetInfomation>>>>" job: the request goes out
// through the monitor's own write path, the reply comes back through its read
// path, and its fields are stored as the printer data "FarmInformation".
#include <cstring>

#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "langmon/farm_information.h"
#include "langmon/monitor_frame.h"
#include "langmon/status_query.h"

namespace {

constexpr DWORD kReplyPause = 200;

// First bytes of two-byte characters in the double-byte ANSI code pages.
bool IsAnsiLeadByte(BYTE b) {
  switch (GetACP()) {
    case 932:
      return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
      return b >= 0x81 && b <= 0xFE;
    default:
      return false;
  }
}

void ConvertField(const std::string& field, WCHAR (&slot)[32]) {
  std::memset(slot, 0, sizeof slot);
  if (field.empty()) return;
  const int n = MultiByteToWideChar(CP_ACP, 0, field.data(), static_cast<int>(field.size()), slot, 31);
  slot[(n > 0 && n < 32) ? n : 0] = 0;
}

}  // namespace

BOOL GetPrinterInfoEx(PortObj* port, const char* command, BYTE* reply, DWORD size, DWORD* received) {
  *received = 0;
  const DWORD length = static_cast<DWORD>(std::strlen(command));
  BYTE request[16];
  if (length == 0 || length > sizeof request) return FALSE;
  std::memcpy(request, command, length);
  DWORD written = 0;
  if (!UdpWritePort(port, request, length, &written)) return FALSE;
  Sleep(kReplyPause);
  return UdpReadPort(port, reply, size, received);
}

void GetPrinterVersionInfo(PortObj* port, const WCHAR* printerName) {
  // Without a printer name there is nowhere to store the answer.
  if (printerName == nullptr || printerName[0] == 0) return;
  FarmInformation info{};
  BYTE reply[kFirmwareReplySize] = {};
  DWORD received = 0;
  if (!GetPrinterInfoEx(port, kFirmwareRequest, reply, sizeof reply, &received)) return;

  const auto fields = ParseFirmwareReply(reply, IsAnsiLeadByte);
  for (size_t f = 0; f < fields.size(); ++f) ConvertField(fields[f], info.Slot[kSlotOfField[f]]);

  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, &defaults)) return;
  SetPrinterDataW(printer, const_cast<LPWSTR>(u"FarmInformation"), REG_BINARY, reinterpret_cast<LPBYTE>(&info),
                  sizeof info);
  ClosePrinter(printer);
}
