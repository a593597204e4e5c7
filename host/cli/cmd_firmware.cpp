// q7host firmware NAME: asks the printer for its model and firmware text the
// way the Information page does (an empty RAW job named
// "<<<<GetInfomation>>>>"), then shows the printer data "FarmInformation".
#include <cstdio>
#include <string>

#include "cli/command.h"
#include "cli/job_failure_cause.h"
#include "cli/terminal_text.h"
#include "kernel/text.h"
#include "plat/errors.h"
#include "plat/kernel.h"
#include "plat/spooler.h"
#include "spooler/printer_store.h"

namespace host::cli {
namespace {

constexpr DWORD kReadDelay = 2000;  // as the Information page waits
constexpr DWORD kFarmInformationBytes = 256;

// One slot of the value: 32 little-endian UTF-16 units, ended by a zero.
std::string Slot(const BYTE* data, int slot) {
  std::u16string text;
  for (int u = 0; u < 32; ++u) {
    const char16_t c = static_cast<char16_t>(data[slot * 64 + 2 * u] | data[slot * 64 + 2 * u + 1] << 8);
    if (c == 0) break;
    text.push_back(c);
  }
  return Utf16ToUtf8(text);
}

int Firmware(const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail("usage: firmware NAME");
  std::u16string name = Utf8ToUtf16(args[0]);
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return Fail("no printer named " + args[0]);

  std::u16string doc = u"<<<<GetInfomation>>>>";
  DOC_INFO_1W info{doc.data(), nullptr, const_cast<LPWSTR>(u"RAW")};
  const JobSnapshot before = SnapshotBeforeJob();
  const DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
  BOOL sent = job != 0;
  if (sent) sent = EndDocPrinter(printer);
  const DWORD jobError = GetLastError();
  int rc = kExitOk;
  const auto record = spooler::FindPrinter(name);
  if (!sent && job != 0 && record) {
    rc = Fail("the firmware request did not reach the printer: " + JobFailureMessage(record->name, record->port,
                                                                                       jobError, before));
  } else if (!sent) {
    rc = Fail("the firmware request did not reach the printer (error " + std::to_string(jobError) + ")");
  } else {
    Sleep(kReadDelay);
    BYTE data[kFarmInformationBytes] = {};
    DWORD type = 0, needed = 0;
    const DWORD r = GetPrinterDataW(printer, const_cast<LPWSTR>(u"FarmInformation"), &type, data, sizeof data, &needed);
    if (r != ERROR_SUCCESS || needed != kFarmInformationBytes) {
      rc = Fail("the printer gave no firmware information");
    } else {
      // The texts are the printer's: shown escaped where they are not text.
      std::printf("printer name: %s\n", TerminalText(Slot(data, 0)).c_str());
      std::printf("firmware:     %s\n", TerminalText(Slot(data, 1)).c_str());
      std::printf("OS:           %s\n", TerminalText(Slot(data, 2)).c_str());
      std::printf("resolution:   %s\n", TerminalText(Slot(data, 3)).c_str());
    }
  }
  ClosePrinter(printer);
  return rc;
}

Registrar g_firmware({"firmware", "firmware NAME", "fetch and show the printer's model and firmware information",
                      Firmware});

}  // namespace
}  // namespace host::cli
