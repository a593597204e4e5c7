// The monitor frame: its table, port objects and their list, handle checks,
// port kinds, the INI settings, the spooler-status services and forwarding.
#include <atomic>
#include <thread>

#include "kernel/handle_table.h"
#include "twzrn/published_status.h"
#include "monitor_fixture.h"

namespace langmon_test {
namespace {

TEST(MonitorTable, OffersTheSevenEntriesOfALanguageMonitor) {
  // A missing registry path is refused with an error instead of giving a table without a path.
  ASSERT_EQ(InitializePrintMonitorImpl(nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  LPMONITOREX ex = InitializePrintMonitorImpl(const_cast<LPWSTR>(u"SYSTEM\\Monitors\\TWZRN"));
  ASSERT_NE(ex, nullptr);
  // The size is that of the inner MONITOR, not of the MONITOREX around it, as the spooler's
  // interface defines it.
  EXPECT_EQ(ex->dwMonitorSize, sizeof(MONITOR));
  const MONITOR& m = ex->Monitor;
  // Ports belong to the port monitor, so the entries that list, add, configure or delete them stay
  // null. OpenPortEx stands in for OpenPort because it receives the port monitor's table, to which
  // the calls are forwarded.
  EXPECT_EQ(m.pfnEnumPorts, nullptr);
  EXPECT_EQ(m.pfnOpenPort, nullptr);
  EXPECT_NE(m.pfnOpenPortEx, nullptr);
  EXPECT_NE(m.pfnStartDocPort, nullptr);
  EXPECT_NE(m.pfnWritePort, nullptr);
  EXPECT_NE(m.pfnReadPort, nullptr);
  EXPECT_NE(m.pfnEndDocPort, nullptr);
  EXPECT_NE(m.pfnClosePort, nullptr);
  EXPECT_EQ(m.pfnAddPort, nullptr);
  EXPECT_EQ(m.pfnAddPortEx, nullptr);
  EXPECT_EQ(m.pfnConfigurePort, nullptr);
  EXPECT_EQ(m.pfnDeletePort, nullptr);
  EXPECT_NE(m.pfnGetPrinterDataFromPort, nullptr);
  EXPECT_EQ(m.pfnSetPortTimeOuts, nullptr);
  EXPECT_EQ(std::u16string(CfcRegistryPath()), u"SYSTEM\\Monitors\\TWZRN");
}

// The kind comes from a substring anywhere in the name, tried as USB, then LPT, then COM, with
// network for the rest. So "COMUSB" is USB, "xLPTxCOM" is parallel, "COMPANY_1" counts as serial,
// and lower-case "lpt1:" falls through to network.
TEST(PortKind, FollowsACaseSensitiveSearchInTheName) {
  const struct {
    const char16_t* name;
    PortKind kind;
  } cases[] = {
      {u"USB001", kPortKindUsb},       {u"Usb001", kPortKindNetwork},  {u"COMPANY_1", kPortKindSerial},
      {u"COM1:", kPortKindSerial},     {u"LPT1:", kPortKindParallel},  {u"xLPTxCOM", kPortKindParallel},
      {u"COMUSB", kPortKindUsb},       {u"lpt1:", kPortKindNetwork},   {u"IP_127.0.0.1", kPortKindNetwork},
  };
  // The failure message shows the first three characters, narrowed one by one; that works because
  // the names are ASCII and at least three long.
  for (const auto& c : cases) EXPECT_EQ(PortKindFromName(c.name), c.kind) << std::string(c.name, c.name + 3);
}

using PortOpenTest = MonitorTest;

TEST_F(PortOpenTest, OnePortObjectPerNameWhateverTheCase) {
  PortObj* first = Open(u"COM1:");
  ASSERT_NE(first, nullptr);
  // Set beforehand to show that the refused second open leaves the last error untouched: the
  // caller sees FALSE and a null handle, but no error code.
  SetLastError(ERROR_SUCCESS);
  // Starts as a non-null value, so the check below proves that the open itself cleared it.
  HANDLE second = reinterpret_cast<HANDLE>(1);
  std::u16string other = u"com1:";
  EXPECT_FALSE(CfpOpenPortEx(other.data(), nullptr, &second, fake_.Table()));
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // The duplicate is found before the port monitor is asked, so there is just the first open
  // below.
  EXPECT_EQ(CallsOf(CallKind::OpenPort).size(), 1u);
  EXPECT_EQ(RtcFindPortObjList(u"Com1:"), first);
  EXPECT_EQ(first->Signature, kPortObjSignature);
}

TEST_F(PortOpenTest, ConcurrentOpensOfOneNameLetExactlyOneWin) {
  std::atomic<int> wins{0};
  std::vector<std::thread> threads;
  // Sized before the threads start: each thread writes its own element, so the vector needs no
  // lock.
  std::vector<HANDLE> handles(8, nullptr);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      // Half the threads use the other case, so the race also covers the case-insensitive
      // comparison of names.
      std::u16string name = (i % 2) ? u"LPT2:" : u"lpt2:";
      if (CfpOpenPortEx(name.data(), nullptr, &handles[i], fake_.Table())) ++wins;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wins.load(), 1);
  // The winner's handle goes to the fixture, whose TearDown closes it.
  for (HANDLE h : handles)
    if (h) open_.push_back(h);
}

TEST_F(PortOpenTest, AFailedOpenAtThePortMonitorKeepsItsErrorAndListsNothing) {
  fake_.FailOpenPort(ERROR_ACCESS_DENIED);
  HANDLE h = nullptr;
  std::u16string name = u"IP_10";
  EXPECT_FALSE(CfpOpenPortEx(name.data(), nullptr, &h, fake_.Table()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // The failed port must not stay in the list, or the retry below would be refused as a duplicate.
  EXPECT_EQ(RtcFindPortObjList(u"IP_10"), nullptr);
  fake_.FailOpenPort(0);
  EXPECT_NE(Open(u"IP_10"), nullptr);
}

TEST_F(PortOpenTest, RefusesMissingArguments) {
  HANDLE h = nullptr;
  std::u16string empty;
  EXPECT_FALSE(CfpOpenPortEx(nullptr, nullptr, &h, fake_.Table()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  std::u16string name = u"COM3:";
  EXPECT_FALSE(CfpOpenPortEx(name.data(), nullptr, nullptr, fake_.Table()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CfpOpenPortEx(empty.data(), nullptr, &h, fake_.Table()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Null name, null handle pointer and empty name are all refused before anything reaches the port
  // monitor.
  EXPECT_TRUE(fake_.Calls().empty());
}

TEST_F(PortOpenTest, ALongPortNameOpensAndNamesItsMutexInFull) {
  // With "_MUTEX" the object's name is 206 characters long. Opening the mutex by that full name
  // succeeds only if the monitor did not shorten it.
  const std::u16string port(200, u'P');
  PortObj* p = Open(port);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->StatusMutex, nullptr);
  HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, (port + u"_MUTEX").c_str());
  EXPECT_NE(m, nullptr);
  if (m) CloseHandle(m);
  EXPECT_NE(p->IoEvent, nullptr);
}

TEST_F(PortOpenTest, OpenAndCloseLeaveNoHandleBehind) {
  const size_t before = host::HandleCount();
  for (int i = 0; i < 1000; ++i) {
    PortObj* p = Open(u"IP_LOOP");
    ASSERT_NE(p, nullptr);
    // Publishing once makes the port create its mapping handle, which it then keeps; closing must
    // release that too, not just the handles made by the open.
    SendStatusToLMonitor(p, PrinterStatusBytes{});
    // Without closing in every round, the next open of the same name would be refused.
    Close(p);
  }
  EXPECT_EQ(host::HandleCount(), before);
  EXPECT_EQ(fake_.OpenHandles(), 0u);
}

TEST_F(PortOpenTest, EveryEntryRefusesAForeignHandle) {
  // A block of memory that is no port object: its first word does not pass the signature check,
  // and the bytes behind it keep memory readable past that word.
  struct Foreign {
    DWORD word = 0x8941;
    BYTE rest[4096] = {};
  } foreign;
  HANDLE h = &foreign;
  BYTE buf[4] = {};
  DWORD n = 0;
  const std::function<BOOL()> calls[] = {
      [&] { return CfpClosePort(h); },
      [&] { return CfpStartDocPort(h, nullptr, 1, 1, nullptr); },
      [&] { return CfpWritePort(h, buf, 4, &n); },
      [&] { return CfpReadPort(h, buf, 4, &n); },
      [&] { return CfpEndDocPort(h); },
      [&] { return CfpGetPrinterDataFromPort(h, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(buf), 4, &n); },
      [&] { return CfpClosePort(nullptr); },
      [&] { return CfpEndDocPort(nullptr); },
  };
  for (const auto& call : calls) {
    // Reset in each round, so that every call has to set the error itself rather than inherit it
    // from the one before.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(call());
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_TRUE(fake_.Calls().empty());
}

TEST_F(PortOpenTest, IdlePortRefusesJobCallsAndZeroCounts) {
  PortObj* p = Open(u"IP_IDLE");
  ASSERT_NE(p, nullptr);
  // Removes the open from the record, so the empty list at the end shows that none of the refused
  // calls was forwarded.
  fake_.ClearCalls();
  BYTE buf[8] = {};
  DWORD n = 0;
  EXPECT_FALSE(CfpWritePort(p, buf, 0, &n));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CfpReadPort(p, buf, 0, &n));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CfpWritePort(p, nullptr, 8, &n));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Buffer and count are valid here; what is missing is an open job, and the error is the same.
  EXPECT_FALSE(CfpWritePort(p, buf, 8, &n));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CfpReadPort(p, buf, 8, &n));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CfpEndDocPort(p));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(fake_.Calls().empty());
}

TEST_F(PortOpenTest, GetPrinterDataReachesThePortMonitorWithItsOwnHandle) {
  PortObj* p = Open(u"IP_DATA");
  ASSERT_NE(p, nullptr);
  fake_.SetSteadyStatus(StatusWith({{0, 0x80}}));
  BYTE out[64] = {};
  DWORD n = 0;
  // Control 0 is refused by the monitor itself, as the empty call list below shows.
  EXPECT_FALSE(CfpGetPrinterDataFromPort(p, 0, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), 64, &n));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(CallsOf(CallKind::GetPrinterData).empty());
  EXPECT_TRUE(CfpGetPrinterDataFromPort(p, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), 64, &n));
  EXPECT_EQ(n, 64u);
  EXPECT_EQ(out[0], 0x80);
  const auto calls = CallsOf(CallKind::GetPrinterData);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].control, 1u);
  // The fake recorded the call under its own port, so the monitor passed the port monitor's handle
  // and not its own.
  EXPECT_EQ(calls[0].port, u"IP_DATA");
  // Taken out before the second port is opened, so that port gets a table without this entry. The
  // request must then fail instead of calling through a null pointer.
  fake_.RemoveGetPrinterData();
  PortObj* q = Open(u"IP_NODATA");
  ASSERT_NE(q, nullptr);
  EXPECT_FALSE(CfpGetPrinterDataFromPort(q, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), 64, &n));
}

TEST_F(PortOpenTest, GetPrinterDataWaitsForAQueryInProgress) {
  PortObj* p = Open(u"IP_LOCK");
  ASSERT_NE(p, nullptr);
  // Stands in for a status query that is under way; the request runs on a thread of its own
  // because it has to block.
  ASSERT_TRUE(TakeIoLock(p, 0));
  BYTE out[64] = {};
  DWORD n = 0;
  std::atomic<bool> done{false};
  std::thread spooler([&] {
    CfpGetPrinterDataFromPort(p, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), 64, &n);
    done = true;
  });
  Sleep(5000);  // host time: 5 ms real
  EXPECT_FALSE(done.load());
  EXPECT_TRUE(CallsOf(CallKind::GetPrinterData).empty());
  GiveIoLock(p);
  // Joined before out and n are used again, since the thread writes to both.
  spooler.join();
  EXPECT_EQ(CallsOf(CallKind::GetPrinterData).size(), 1u);
  // A lock that is never given back fails the request after the write's bound, unsent.
  ASSERT_TRUE(TakeIoLock(p, 0));
  fake_.ClearCalls();
  // The thread that holds the lock asks for it again and times out: the lock is not recursive, so
  // code that holds it must not call an entry that takes it.
  EXPECT_FALSE(CfpGetPrinterDataFromPort(p, 1, nullptr, nullptr, 0, reinterpret_cast<LPWSTR>(out), 64, &n));
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_TRUE(CallsOf(CallKind::GetPrinterData).empty());
  // Given back so that the fixture closes the port with its lock free.
  GiveIoLock(p);
}

using SettingsTest = MonitorTest;

// StatusCheck is accepted from 1 to 60000; 0, 60001 and -5 fall back to the default of 10 ms. The
// two limits default to 600000 ms, ten minutes. A key in another section has no effect.
TEST_F(SettingsTest, PollIntervalAndBoundsFromTheIniFile) {
  struct Case {
    const char* ini;
    DWORD interval, gate, poll;
  } cases[] = {
      {nullptr, 10, 600000, 600000},
      {"[Time]\r\nStatusCheck=250\r\n", 250, 600000, 600000},
      {"[Time]\r\nStatusCheck=0\r\n", 10, 600000, 600000},
      {"[Time]\r\nStatusCheck=60000\r\n", 60000, 600000, 600000},
      {"[Time]\r\nStatusCheck=60001\r\n", 10, 600000, 600000},
      {"[Time]\r\nStatusCheck=-5\r\n", 10, 600000, 600000},
      {"[Time]\r\nStartGateLimit=2000\r\nEndPollLimit=3000\r\n", 10, 2000, 3000},
      {"[Other]\r\nStatusCheck=250\r\n", 10, 600000, 600000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini ? c.ini : "no file");
    // Removes the previous case's file, so the case without one really sees the defaults.
    std::filesystem::remove(host::WindowsDirectory() + "/TWZRN.INI");
    if (c.ini) WriteIni(c.ini);
    PortObj* p = Open(u"IP_INI");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PollInterval, c.interval);
    EXPECT_EQ(p->StartGateLimit, c.gate);
    EXPECT_EQ(p->EndPollLimit, c.poll);
    // Settings are taken when a port is opened, and a name can be open just once, so each case
    // needs a close and a new open.
    Close(p);
  }
}

using SpoolerStatusTest = MonitorTest;

TEST_F(SpoolerStatusTest, PortStatusNeedsAJobsPrinterAndACodeUpTo12) {
  InstallPrinter(u"IP_ST");
  PortObj* p = Open(u"IP_ST");
  ASSERT_NE(p, nullptr);
  // The port is open but has no job and so no printer handle; both services refuse it.
  EXPECT_FALSE(RtpSetPortStatus(p, u"x", 1, 1));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(RtpSetJobStatus(p, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Opens the printer by hand, in place of a job start, to reach the range check of the code.
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &p->PrinterHandle, nullptr));
  // The nearest values outside the accepted range of 0 to 12.
  for (LONG bad : {13, -1}) {
    EXPECT_FALSE(RtpSetPortStatus(p, u"x", bad, 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_TRUE(StatusCalls(u"IP_ST").empty());
  EXPECT_TRUE(RtpSetPortStatus(p, u"Head Up", 6, 1));
  ASSERT_TRUE(host::spooler::GetPortStatus(u"IP_ST").has_value());
  EXPECT_EQ(*host::spooler::GetPortStatus(u"IP_ST"), Shown(u"Head Up", 6, 1));
  // Null text with code 0 and severity 0 removes the status altogether, which is how a clear
  // answer empties the port.
  EXPECT_TRUE(RtpSetPortStatus(p, nullptr, 0, 0));
  EXPECT_FALSE(host::spooler::GetPortStatus(u"IP_ST").has_value());
  ClosePrinter(p->PrinterHandle);
  // The test opened this handle itself, so it closes it and leaves no stale value in the port
  // object for TearDown.
  p->PrinterHandle = nullptr;
}

}  // namespace
}  // namespace langmon_test
