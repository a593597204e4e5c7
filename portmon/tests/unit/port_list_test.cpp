// The monitor's ports: loading from the registry, enumeration at levels 1 and
// 2 (sizes and layout from our own structures), adding with AddPortEx and the
// dialog entries, deleting, configuring and a reload after a restart.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "portmon/monitor_texts.h"
#include "portmon/port_admin.h"
#include "spooler/monitor_port_admin.h"
#include "portmon/tests/unit/monitor_test_support.h"

namespace portmon::testing {
namespace {

// Turns a null pointer into visible text, because a string must not be built from null and a
// failed comparison should show which it was.
std::u16string Text(LPCWSTR p) { return p ? std::u16string(p) : u"(null)"; }

// Size of a string in an enumeration buffer, terminating null included: "P1" takes (2 + 1) * 2 = 6
// bytes.
DWORD Bytes(const std::u16string& s) { return static_cast<DWORD>((s.size() + 1) * sizeof(WCHAR)); }

// Does not start the monitor by itself: a test first stores the ports it wants loaded and then
// calls Start.
class PortListTest : public MonitorTest {
 protected:
  // The port names the monitor lists at level 1.
  std::vector<std::u16string> Listed() {
    DWORD needed = 0, returned = 0;
    // Asks for the size. The result is ignored because it depends on the list: FALSE for a buffer
    // too small, TRUE when there are no ports.
    Calls().pfnEnumPorts(nullptr, 1, nullptr, 0, &needed, &returned);
    // With no ports needed is 0, and the extra byte still gives the second call a real pointer.
    // That call is told the exact size, without the extra byte.
    std::vector<BYTE> buffer(needed + 1);
    EXPECT_TRUE(Calls().pfnEnumPorts(nullptr, 1, buffer.data(), needed, &needed, &returned));
    std::vector<std::u16string> names;
    // The names point into the buffer, so they are copied out before it goes away.
    for (DWORD i = 0; i < returned; ++i) names.push_back(Text(reinterpret_cast<PORT_INFO_1W*>(buffer.data())[i].pName));
    return names;
  }
  // Three different answers besides a real address: "-" for no record, "(null)" for a record
  // without an address, and an empty string for an empty one.
  std::u16string AddressOf(const std::u16string& name) {
    SplSemLock lock;
    IniPort* port = FindIniKey(name.c_str());
    return port ? Text(port->Address) : u"-";
  }
};

TEST_F(PortListTest, PortsLoadFromTheRegistryInItsOrder) {
  StorePort(u"LabelA", u"127.0.31.1");
  StorePort(u"LabelB", u"");  // its address key was removed by hand
  StorePort(u"LabelC", u"printer-c");
  ASSERT_EQ(Start(), &MonitorEx);
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"LabelA", u"LabelB", u"LabelC"}));
  // The lookup ignores case: the port was stored as LabelA.
  EXPECT_EQ(AddressOf(u"labela"), u"127.0.31.1");
  EXPECT_EQ(AddressOf(u"LabelB"), u"");
  EXPECT_EQ(AddressOf(u"LabelC"), u"printer-c");
}

TEST_F(PortListTest, FortyLongPortNamesAllLoad) {
  // Each name has 101 characters, and the last digit keeps the names distinct once the letters
  // repeat: port 0 is A...A0 and port 26 is A...A1. With terminators the names alone take 40 * 204
  // = 8160 bytes.
  for (int i = 0; i < 40; ++i) {
    std::u16string name(100, static_cast<char16_t>(u'A' + i % 26));
    name += static_cast<char16_t>(u'0' + i / 26);
    StorePort(name, u"addr");
  }
  ASSERT_EQ(Start(), &MonitorEx);
  EXPECT_EQ(Listed().size(), 40u);
}

TEST_F(PortListTest, TheTableHasTheMonitorsSlotsInThePlatformsOrder) {
  LPMONITOREX table = Start();
  ASSERT_NE(table, nullptr);
  // The size is that of the inner MONITOR, not of the MONITOREX around it.
  EXPECT_EQ(table->dwMonitorSize, sizeof(MONITOR));
  const MONITOR& m = table->Monitor;
  EXPECT_NE(m.pfnEnumPorts, nullptr);
  EXPECT_NE(m.pfnOpenPort, nullptr);
  // A slot the monitor does not serve is null, so a caller has to test it before calling.
  EXPECT_EQ(m.pfnOpenPortEx, nullptr);
  EXPECT_NE(m.pfnStartDocPort, nullptr);
  EXPECT_NE(m.pfnWritePort, nullptr);
  EXPECT_NE(m.pfnReadPort, nullptr);
  EXPECT_NE(m.pfnEndDocPort, nullptr);
  EXPECT_NE(m.pfnClosePort, nullptr);
  EXPECT_NE(m.pfnAddPort, nullptr);
  EXPECT_NE(m.pfnAddPortEx, nullptr);
  EXPECT_NE(m.pfnConfigurePort, nullptr);
  EXPECT_NE(m.pfnDeletePort, nullptr);
  EXPECT_NE(m.pfnGetPrinterDataFromPort, nullptr);
  EXPECT_EQ(m.pfnSetPortTimeOuts, nullptr);
  // A path that cannot be the monitor's key (too long to keep whole) is refused.
  std::u16string longPath(300, u'k');
  EXPECT_EQ(InitializePrintMonitor(longPath.data()), nullptr);
  EXPECT_EQ(InitializePrintMonitor(nullptr), nullptr);
}

TEST_F(PortListTest, EnumerationAtLevel1PacksNamesAtTheBufferEnd) {
  StorePort(u"P1", u"a1");
  StorePort(u"Port22", u"a2");
  ASSERT_NE(Start(), nullptr);
  DWORD needed = 0, returned = 99;
  EXPECT_FALSE(Calls().pfnEnumPorts(nullptr, 1, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // With 8-byte pointers this is 16 + 6 + 14 = 36 bytes: the two structures at 0, Port22 at 16 and
  // P1 at 30.
  const DWORD expected = 2 * sizeof(PORT_INFO_1W) + Bytes(u"P1") + Bytes(u"Port22");
  EXPECT_EQ(needed, expected);

  std::vector<BYTE> buffer(expected);
  ASSERT_TRUE(Calls().pfnEnumPorts(nullptr, 1, buffer.data(), expected, &needed, &returned));
  EXPECT_EQ(returned, 2u);
  auto* info = reinterpret_cast<PORT_INFO_1W*>(buffer.data());
  // First port's name last in the buffer, the second's just below it.
  EXPECT_EQ(reinterpret_cast<BYTE*>(info[0].pName), buffer.data() + expected - Bytes(u"P1"));
  EXPECT_EQ(reinterpret_cast<BYTE*>(info[1].pName), buffer.data() + expected - Bytes(u"P1") - Bytes(u"Port22"));
  EXPECT_EQ(Text(info[0].pName), u"P1");
  EXPECT_EQ(Text(info[1].pName), u"Port22");
}

TEST_F(PortListTest, EnumerationAtLevel2GivesTheMonitorsTextsAndNeedsTheExactSize) {
  StorePort(u"Q7Port", u"127.0.31.2");
  ASSERT_NE(Start(), nullptr);
  // With 8-byte pointers the structure takes 32 bytes and the strings 14, 54 and 38, which makes
  // 138.
  const DWORD expected =
      sizeof(PORT_INFO_2W) + Bytes(u"Q7Port") + Bytes(u"Q-7700 TCP/IP Port Monitor") + Bytes(u"Q-7700 TCP/IP Port");
  DWORD needed = 0, returned = 0;
  std::vector<BYTE> buffer(expected);
  // One byte short is already a failure, and the size reported is still the full one, so the
  // caller can retry with it.
  EXPECT_FALSE(Calls().pfnEnumPorts(nullptr, 2, buffer.data(), expected - 1, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(needed, expected);
  ASSERT_TRUE(Calls().pfnEnumPorts(nullptr, 2, buffer.data(), expected, &needed, &returned));
  EXPECT_EQ(returned, 1u);
  PORT_INFO_2W info;
  // Copies just the structure. Its pointers still lead into buffer, which has to stay alive and
  // unmoved for the checks below.
  std::memcpy(&info, buffer.data(), sizeof info);
  EXPECT_EQ(Text(info.pPortName), u"Q7Port");
  EXPECT_EQ(Text(info.pMonitorName), u"Q-7700 TCP/IP Port Monitor");
  EXPECT_EQ(Text(info.pDescription), u"Q-7700 TCP/IP Port");
  EXPECT_EQ(info.fPortType, PORT_TYPE_WRITE);
  EXPECT_EQ(info.Reserved, 0u);
  // Strings in field order, each just below the one before, from the end.
  BYTE* end = buffer.data() + expected;
  EXPECT_EQ(reinterpret_cast<BYTE*>(info.pPortName), end - Bytes(u"Q7Port"));
  EXPECT_EQ(reinterpret_cast<BYTE*>(info.pMonitorName),
            reinterpret_cast<BYTE*>(info.pPortName) - Bytes(u"Q-7700 TCP/IP Port Monitor"));
  EXPECT_EQ(reinterpret_cast<BYTE*>(info.pDescription),
            reinterpret_cast<BYTE*>(info.pMonitorName) - Bytes(u"Q-7700 TCP/IP Port"));
  // The last string ends up directly behind the structure, so there is no gap. In the sizes above:
  // 138 - 14 - 54 - 38 = 32.
  EXPECT_EQ(reinterpret_cast<BYTE*>(info.pDescription), buffer.data() + sizeof(PORT_INFO_2W));
}

TEST_F(PortListTest, OtherLevelsFailOnlyWhenThereArePorts) {
  ASSERT_NE(Start(), nullptr);
  // The 7s show that both counts are really written, even when there is nothing to list.
  DWORD needed = 7, returned = 7;
  EXPECT_TRUE(Calls().pfnEnumPorts(nullptr, 3, nullptr, 0, &needed, &returned));
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(returned, 0u);
  ASSERT_TRUE(AddPortEx(u"Q7Lonely"));
  BYTE buffer[64];
  // The same level that succeeded on the empty list fails now that there is one port.
  EXPECT_FALSE(Calls().pfnEnumPorts(nullptr, 3, buffer, sizeof buffer, &needed, &returned));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

TEST_F(PortListTest, AddPortExChecksItsArguments) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(AddPortEx(u"Q7Existing"));
  // One of the names refused for its form; the others are the empty name and the one with a
  // backslash.
  std::u16string longName(256, u'n');
  struct Case {
    // Spelled in lower case in two rows: these get past the monitor check, as the
    // ERROR_INVALID_LEVEL row shows, so the comparison ignores case.
    const char16_t* monitor;
    // 1 and 0xFFFFFFFF are both accepted, and both take the data as a PORT_INFO_1; level 2 is
    // refused.
    DWORD level;
    const char16_t* name;  // nullptr: no PORT_INFO_1 name
    BOOL result;
    DWORD error;
  } cases[] = {
      {u"Some Other Monitor", 1, u"Q7New1", FALSE, ERROR_INVALID_PARAMETER},
      {u"q-7700 tcp/ip port", 2, u"Q7New2", FALSE, ERROR_INVALID_LEVEL},
      {u"q-7700 tcp/ip port", 1, nullptr, FALSE, ERROR_INVALID_PARAMETER},
      {u"Q-7700 TCP/IP Port", 1, u"COM1:", FALSE, ERROR_INVALID_PARAMETER},  // the local monitor's port
      {u"Q-7700 TCP/IP Port", 1, u"FILE:", FALSE, ERROR_INVALID_PARAMETER},
      {u"Q-7700 TCP/IP Port", 1, u"q7existing", FALSE, ERROR_INVALID_PARAMETER},
      {u"Q-7700 TCP/IP Port", 1, u"Q7\\Nested", FALSE, ERROR_INVALID_PARAMETER},
      {u"Q-7700 TCP/IP Port", 1, longName.c_str(), FALSE, ERROR_INVALID_PARAMETER},
      {u"Q-7700 TCP/IP Port", 1, u"", FALSE, ERROR_INVALID_PARAMETER},
      {u"Q-7700 TCP/IP Port", 1, u"127.0.31.3", TRUE, 0},
      {u"Q-7700 TCP/IP Port", 0xFFFFFFFF, u"Q7AnyLevel", TRUE, 0},
  };
  for (const Case& c : cases) {
    // The entry takes a writable string, so the constant is copied first.
    std::u16string monitor = c.monitor;
    std::u16string name = c.name ? c.name : u"";
    // A null name in the table reaches the monitor as a null pName. The empty string in name then
    // serves just the failure text.
    PORT_INFO_1W info{c.name ? name.data() : nullptr};
    SetLastError(0);
    EXPECT_EQ(Calls().pfnAddPortEx(nullptr, c.level, reinterpret_cast<LPBYTE>(&info), monitor.data()), c.result)
        << std::string(name.begin(), name.end());
    // The error is compared after failures alone; the success rows make no statement about it.
    if (!c.result) {
      EXPECT_EQ(GetLastError(), c.error) << std::string(name.begin(), name.end());
    }
  }
  // The address of a port added this way is its name.
  EXPECT_EQ(AddressOf(u"127.0.31.3"), u"127.0.31.3");
  EXPECT_EQ(StoredAddresses(u"127.0.31.3"), u"127.0.31.3");
  EXPECT_EQ(StoredAddresses(u"Q7AnyLevel"), u"Q7AnyLevel");
  // New ports go to the end in the order they were added, and none of the refused names appears.
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"Q7Existing", u"127.0.31.3", u"Q7AnyLevel"}));
}

TEST_F(PortListTest, AFailedRegistryWriteIsReportedAndLeavesNoPort) {
  // A monitor key that does not exist: nothing can be stored under it.
  std::u16string missing = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Missing";
  // Initialising succeeds even though the key does not exist. The failure shows up at the first
  // attempt to store something.
  ASSERT_NE(InitializePrintMonitor(missing.data()), nullptr);
  EXPECT_FALSE(AddPortEx(u"Q7Homeless"));
  // The registry's own error reaches the caller, and the list check below shows that no record
  // stays behind in memory.
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(Listed().empty());
}

TEST_F(PortListTest, DeletePortRemovesTheRecordAndBothKeys) {
  StorePort(u"Q7OnlyInRegistry", u"x");
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(AddPortEx(u"Q7Gone"));
  // Lower case on purpose: deleting has to find Q7Gone whatever the case.
  std::u16string gone = u"q7gone";
  EXPECT_TRUE(Calls().pfnDeletePort(nullptr, nullptr, gone.data()));
  EXPECT_EQ(StoredAddresses(u"Q7Gone"), u"-");
  // A marker value: deleting an unknown port returns FALSE without setting an error, so a caller
  // must not expect a reason there.
  SetLastError(1234);
  EXPECT_FALSE(Calls().pfnDeletePort(nullptr, nullptr, gone.data()));
  EXPECT_EQ(GetLastError(), 1234u);  // not touched
  // A port key left without its record is not the monitor's to delete now.
  DllEntryPoint(nullptr, DLL_PROCESS_DETACH, nullptr);
  std::u16string stale = u"Q7OnlyInRegistry";
  // Detaching dropped the record that Start had loaded, but not the registry key. Deleting goes by
  // the record, so the key stays.
  EXPECT_FALSE(Calls().pfnDeletePort(nullptr, nullptr, stale.data()));
  EXPECT_EQ(StoredAddresses(stale), u"x");
}

TEST_F(PortListTest, PortsComeBackAfterARestartOfTheMonitor) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(AddPortEx(u"Q7Kept1"));
  ASSERT_TRUE(AddPortEx(u"Q7Kept2"));
  std::u16string kept = u"Q7Kept1";
  // Deleted between two adds, so the list after the restart shows that the removal was stored as
  // well as the additions.
  ASSERT_TRUE(Calls().pfnDeletePort(nullptr, nullptr, kept.data()));
  ASSERT_TRUE(AddPortEx(u"Q7Kept3"));
  // A restart: the module lets go of everything, the spooler initialises it again.
  DllEntryPoint(nullptr, DLL_PROCESS_DETACH, nullptr);
  host::registry::CloseStore();
  // No ports after the detach, and enumeration still works and returns an empty list.
  EXPECT_TRUE(Listed().empty());
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"Q7Kept2", u"Q7Kept3"}));
  // A second initialisation in the same process does not list a port twice.
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(PortListTest, PortAdministrationNeedsAnAdministrator) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_TRUE(AddPortEx(u"Q7Guarded"));
  // From here to the reset the checks are EXPECT on purpose of flow: an ASSERT that failed would
  // return early and skip the reset.
  host::spooler::SetCallerIsAdministrator(false);
  std::u16string name = u"Q7Other";
  std::u16string monitor = kMonitorName;
  PORT_INFO_1W info{name.data()};
  // These calls go through host::spooler instead of the monitor's table, because the administrator
  // check is tested at that level.
  EXPECT_FALSE(host::spooler::AddPortEx(nullptr, 1, reinterpret_cast<LPBYTE>(&info), monitor.data()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(host::spooler::AddPortWithAddress(kMonitorName, u"Q7Other", u"127.0.31.8"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(host::spooler::ConfigurePortAddress(u"Q7Guarded", u"127.0.31.8"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(host::spooler::DeletePort(u"Q7Guarded"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // None of the four refused calls changed the list.
  EXPECT_EQ(Listed(), std::vector<std::u16string>{u"Q7Guarded"});
  host::spooler::SetCallerIsAdministrator(std::nullopt);
  // The same add that was refused above, with the same data, so the caller's rights are the one
  // difference.
  EXPECT_TRUE(host::spooler::AddPortEx(nullptr, 1, reinterpret_cast<LPBYTE>(&info), monitor.data()));
  EXPECT_TRUE(host::spooler::DeletePort(u"Q7Guarded"));
  EXPECT_EQ(Listed(), std::vector<std::u16string>{u"Q7Other"});
}

TEST_F(PortListTest, PortNamesOfTheSystemsPortsNeedTheColon) {
  struct Case {
    const char16_t* name;
    BOOL com;
    BOOL lpt;
  } cases[] = {{u"COM3:", TRUE, FALSE}, {u"com10:", TRUE, FALSE}, {u"COM3", FALSE, FALSE},
               {u"LPT1:", FALSE, TRUE}, {u"lpt:", FALSE, TRUE},    {u"CO:", FALSE, FALSE}};
  // The colon is required but a number is not: "COM3" is no COM port, while "lpt:" is an LPT port.
  // "CO:" has the colon but not the full prefix.
  for (const Case& c : cases) {
    // The failure text takes the first three characters, so a name in this table needs at least
    // three; "CO:" has just that many.
    EXPECT_EQ(IsCOMPort(c.name), c.com) << std::string(c.name, c.name + 3);
    EXPECT_EQ(IsLPTPort(c.name), c.lpt) << std::string(c.name, c.name + 3);
  }
}

}  // namespace
}  // namespace portmon::testing
