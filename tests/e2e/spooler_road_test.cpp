// The spooler with the built q7monnt loaded from the host root: the router's
// port list over every monitor, a RAW job on a network port through the
// language monitor and the port monitor to the loopback printer, the job
// marked sent, and a restart of the spooler that finds the ports again.
#include <cstring>

#include "plat/kernel.h"
#include "plat/spooler.h"
#include "tests/e2e/e2e_support.h"
#include "spooler/monitor_port_admin.h"
#include "spooler/printer_store.h"
#include "testing/test_printers.h"

namespace portmon::e2e {
namespace {

using host::testing::LoopbackPrinter;
using host::testing::MessageKind;

std::u16string Text(LPCWSTR p) { return p ? std::u16string(p) : u"(null)"; }
DWORD Bytes(const std::u16string& s) { return static_cast<DWORD>((s.size() + 1) * sizeof(WCHAR)); }

class SpoolerRoad : public EndToEndTest {
 protected:
  void AddNetworkPrinter(const std::u16string& printer, const std::u16string& port, const std::u16string& address) {
    ASSERT_TRUE(host::spooler::AddPortWithAddress(u"Q-7700 TCP/IP Port", port, address)) << GetLastError();
    ASSERT_EQ(host::testing::InstallTestPrinter(printer, u"Q-7700-24", port), ERROR_SUCCESS);
  }
  // A RAW job through the spooler; its id, or 0 when the port did not take it.
  DWORD PrintRaw(const std::u16string& printer, const std::vector<BYTE>& data) {
    std::u16string name = printer;
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
    std::u16string doc = u"raw job";
    DOC_INFO_1W info{doc.data(), nullptr, nullptr};
    DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&info));
    EXPECT_NE(id, 0u);
    DWORD written = 0;
    EXPECT_TRUE(WritePrinter(h, const_cast<BYTE*>(data.data()), static_cast<DWORD>(data.size()), &written));
    BOOL sent = EndDocPrinter(h);
    ClosePrinter(h);
    return sent ? id : 0;
  }
};

TEST_F(SpoolerRoad, RouterListsEveryMonitorsPortsAtBothLevels) {
  ASSERT_TRUE(host::spooler::AddPortWithAddress(u"Q-7700 TCP/IP Port", u"Q7Road", u"127.0.52.1"));
  // The monitors find the router's enumeration in the spooler library by name.
  HMODULE spoolss = LoadLibraryW(u"SPOOLSS.DLL");
  ASSERT_NE(spoolss, nullptr);
  using Enum = BOOL (*)(LPWSTR, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
  auto enumerate = reinterpret_cast<Enum>(GetProcAddress(spoolss, "EnumPortsW"));
  ASSERT_NE(enumerate, nullptr);

  DWORD needed = 0, returned = 0;
  EXPECT_FALSE(enumerate(nullptr, 2, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<std::u16string> local = {u"FILE:", u"COM1:", u"COM2:", u"COM3:", u"COM4:", u"LPT1:", u"LPT2:", u"LPT3:"};
  DWORD expected = 0;
  for (const auto& p : local) expected += sizeof(PORT_INFO_2W) + Bytes(p) + 2 * Bytes(u"Local Port");
  expected += sizeof(PORT_INFO_2W) + Bytes(u"Q7Road") + Bytes(u"Q-7700 TCP/IP Port Monitor") +
              Bytes(u"Q-7700 TCP/IP Port");
  EXPECT_EQ(needed, expected);
  std::vector<BYTE> buffer(needed);
  EXPECT_FALSE(enumerate(nullptr, 2, buffer.data(), needed - 1, &needed, &returned));
  ASSERT_TRUE(enumerate(nullptr, 2, buffer.data(), needed, &needed, &returned));
  ASSERT_EQ(returned, 9u);
  PORT_INFO_2W last;
  std::memcpy(&last, buffer.data() + 8 * sizeof(PORT_INFO_2W), sizeof last);
  EXPECT_EQ(Text(last.pPortName), u"Q7Road");
  EXPECT_EQ(Text(last.pMonitorName), u"Q-7700 TCP/IP Port Monitor");
  EXPECT_EQ(Text(last.pDescription), u"Q-7700 TCP/IP Port");
  EXPECT_EQ(last.fPortType, PORT_TYPE_WRITE);

  ASSERT_FALSE(enumerate(nullptr, 1, nullptr, 0, &needed, &returned));
  std::vector<BYTE> names(needed);
  ASSERT_TRUE(enumerate(nullptr, 1, names.data(), needed, &needed, &returned));
  auto* info = reinterpret_cast<PORT_INFO_1W*>(names.data());
  EXPECT_EQ(Text(info[0].pName), u"FILE:");
  EXPECT_EQ(Text(info[8].pName), u"Q7Road");
  EXPECT_FALSE(enumerate(nullptr, 3, names.data(), needed, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  FreeLibrary(spoolss);
}

TEST_F(SpoolerRoad, RawJobReachesThePrinterAndIsMarkedSent) {
  LoopbackPrinter printer("127.0.52.2");
  ASSERT_TRUE(printer.Start());
  AddNetworkPrinter(u"Road Printer", u"Q7Raw", u"127.0.52.2");
  std::vector<BYTE> data(10000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 31);
  DWORD id = PrintRaw(u"Road Printer", data);
  ASSERT_NE(id, 0u);
  auto controls = host::spooler::JobControls(u"Road Printer", id);
  EXPECT_NE(std::find(controls.begin(), controls.end(), JOB_CONTROL_SENT_TO_PRINTER), controls.end());

  ASSERT_TRUE(printer.WaitForJobBytes(data.size() + 4, 10000));
  std::vector<uint8_t> job = printer.JobBytes();
  ASSERT_EQ(job.size(), data.size() + 4);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), job.begin() + 2));
  // The language monitor passes at most 4096 bytes a call: each is one message.
  for (const auto& m : printer.Messages()) {
    if (m.kind == MessageKind::Data) {
      EXPECT_LE(m.data.size(), 4096u);
    }
  }
  printer.Stop();
}

TEST_F(SpoolerRoad, RestartEndsTheConnectionsAndFindsThePortsAgain) {
  LoopbackPrinter printer("127.0.52.3");
  ASSERT_TRUE(printer.Start());
  AddNetworkPrinter(u"Restart Printer", u"Q7Again", u"127.0.52.3");
  ASSERT_NE(PrintRaw(u"Restart Printer", {'o', 'n', 'e'}), 0u);
  host::spooler::UnloadMonitors();
  ASSERT_TRUE(printer.WaitForClosedConnections(1, 10000));
  EXPECT_TRUE(printer.Connections()[0].endMessage);

  // The monitor is loaded again and reads its ports from the registry.
  EXPECT_NE(host::spooler::MonitorForPort(u"Q7Again"), nullptr);
  ASSERT_NE(PrintRaw(u"Restart Printer", {'t', 'w', 'o'}), 0u);
  ASSERT_TRUE(printer.WaitForConnections(2, 10000));
  // The new connection can be counted before its messages are in: wait for
  // both jobs, each framed by two bytes at either end.
  ASSERT_TRUE(printer.WaitForJobBytes(2 * (3 + 4), 10000));
  auto job = printer.JobBytes();
  std::string text(job.begin(), job.end());
  EXPECT_NE(text.find("one"), std::string::npos);
  EXPECT_NE(text.find("two"), std::string::npos);
  printer.Stop();
}

}  // namespace
}  // namespace portmon::e2e
