// The monitor as the spooler loads it: the deliverable's exports, and its log
// beside the module, which is written only when the file exists.
#include <algorithm>
#include <regex>

#include "plat/files.h"
#include "monitor_fixture.h"

namespace langmon_test {
namespace {

// Lines of a UTF-16LE file, each with its "\r\n" cut off; a last piece
// without a line end is returned as it is.
std::vector<std::string> LogLines(const std::string& path, bool* wellFormed) {
  // Binary mode keeps the bytes as they are, so the size and the line ends can be judged exactly.
  std::ifstream in(path, std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *wellFormed = raw.size() % 2 == 0;
  std::u16string text;
  // Two bytes make one unit, low byte first: 5B 00 becomes "[". The casts to BYTE stop a byte of
  // 0x80 or more from being sign-extended into the other half. An odd last byte is skipped here
  // and reported through wellFormed.
  for (size_t i = 0; i + 1 < raw.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<BYTE>(raw[i]) | static_cast<BYTE>(raw[i + 1]) << 8));
  std::vector<std::string> lines;
  size_t start = 0;
  // Moving on by pos + 2 steps over the line end, so two line ends in a row give an empty line.
  for (size_t pos; (pos = text.find(u"\r\n", start)) != std::u16string::npos; start = pos + 2)
    lines.push_back(host::Utf16ToUtf8(text.substr(start, pos - start)));
  if (start < text.size()) lines.push_back(host::Utf16ToUtf8(text.substr(start)));
  return lines;
}

// Runs its tests against the built module through the table it hands out, not against functions
// linked into the test. table_ comes from the module and is used only while the module is loaded.
class LoadedMonitorTest : public MonitorTest {
 protected:
  // The base SetUp comes first because LinkBuiltMonitor needs its directories before LoadLibraryW
  // can find the module by its bare name.
  void SetUp() override {
    MonitorTest::SetUp();
    LinkBuiltMonitor();
    module_ = LoadLibraryW(u"TWZRN.DLL");
    ASSERT_NE(module_, nullptr) << GetLastError();
    auto init = reinterpret_cast<PFN_InitializePrintMonitor>(GetProcAddress(module_, "InitializePrintMonitor"));
    ASSERT_NE(init, nullptr);
    table_ = init(const_cast<LPWSTR>(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\TWZRN"));
    ASSERT_NE(table_, nullptr);
  }

  void TearDown() override {
    // The module goes before the fixture it worked in. It may be null here, since a failed ASSERT
    // ends SetUp early and TearDown still runs.
    if (module_ != nullptr) FreeLibrary(module_);
    MonitorTest::TearDown();
  }

  // Runs one job with data on the port through the loaded monitor.
  void RunJob(const std::u16string& port, DWORD jobId) {
    HANDLE h = nullptr;
    // The entry takes a writable string, so it gets a copy and not the caller's constant.
    std::u16string name = port;
    // A failed ASSERT leaves RunJob only; the calling test goes on with its own checks.
    ASSERT_TRUE(table_->Monitor.pfnOpenPortEx(name.data(), const_cast<LPWSTR>(kPrinter), &h, fake_.Table()));
    std::u16string doc = u"label";
    DOC_INFO_1W info{doc.data(), nullptr, nullptr};
    ASSERT_TRUE(table_->Monitor.pfnStartDocPort(h, const_cast<LPWSTR>(kPrinter), jobId, 1,
                                                reinterpret_cast<LPBYTE>(&info)));
    BYTE data[3] = {1, 2, 3};
    DWORD n = 0;
    EXPECT_TRUE(table_->Monitor.pfnWritePort(h, data, 3, &n));
    EXPECT_TRUE(table_->Monitor.pfnEndDocPort(h));
    EXPECT_TRUE(table_->Monitor.pfnClosePort(h));
  }

  std::string LogPath() const { return host::SystemDirectory() + "/TWZRN.log"; }

  HMODULE module_ = nullptr;
  LPMONITOREX table_ = nullptr;
};

TEST_F(LoadedMonitorTest, ExportsTheEntryAndTheInitialisation) {
  EXPECT_NE(GetProcAddress(module_, "DllEntryPoint"), nullptr);
  WCHAR path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(module_, path, MAX_PATH), 0u);
  EXPECT_EQ(std::u16string(path), u"C:\\WINDOWS\\system32\\TWZRN.DLL");
}

TEST_F(LoadedMonitorTest, WritesNoLogUnlessTheFileExists) {
  InstallPrinter(u"IP_NOLOG");
  RunJob(u"IP_NOLOG", 1);
  EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

TEST_F(LoadedMonitorTest, AnExistingLogGetsEntriesInUtf16) {
  InstallPrinter(u"IP_LOG");
  // An empty file is enough to switch logging on, and it is closed at once so that the monitor can
  // open it.
  std::ofstream(LogPath()).close();
  fake_.SetSteadyStatus(StatusWith({{0, 0x20}, {1, 0x00}}));
  // The dumps below show which answers are used: 20 followed by zeros at the start of the job, all
  // zeros at its end.
  fake_.SetStatusScript({FakeStatusStep{StatusWith({{0, 0x20}}), 1}, FakeStatusStep{StatusAnswer{}, 0}});
  RunJob(u"IP_LOG", 12);
  bool wellFormed = false;
  const auto lines = LogLines(LogPath(), &wellFormed);
  EXPECT_TRUE(wellFormed);
  // A header holds the time stamp, the port and the job number, then either two spaces and a
  // message or nothing. One without a message introduces a status dump.
  const std::regex header(R"(\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\]  IP_LOG, 12(  .*)?)");
  const std::string expectedOrder[] = {
      " Status check (StartDoc).  ", "<dump>", "2000000000000000", " Copy status data to share memory.  ",
      " Status check (EndDoc).  ", "<dump>", "0000000000000000", " Copy status data to share memory.  ",
  };
  std::vector<std::string> seen;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (std::regex_match(lines[i], header)) {
      // The message starts four characters after the job number's position: "12" and two spaces. A
      // 12 inside the time stamp cannot match, because two spaces never follow it directly there.
      const size_t at = lines[i].find("12  ");
      seen.push_back(at == std::string::npos ? "<dump>" : lines[i].substr(at + 4));
    } else {
      // 64 status bytes as hex digits give 128 characters; the first 16, that is 8 bytes, are
      // enough to tell the two answers apart.
      EXPECT_EQ(lines[i].size(), 128u) << lines[i];
      seen.push_back(lines[i].substr(0, 16));
    }
  }
  EXPECT_EQ(seen, std::vector<std::string>(std::begin(expectedOrder), std::end(expectedOrder)));
}

// Each failed start must leave the port ready for the next one, as the three jobs run on the same
// handle. A failed write and a failed read are logged once each, under their own texts.
TEST_F(LoadedMonitorTest, QueryFailuresAndTheViewersEventAreLogged) {
  InstallPrinter(u"COM9:");
  std::ofstream(LogPath()).close();
  HANDLE h = nullptr;
  std::u16string name = u"COM9:";
  ASSERT_TRUE(table_->Monitor.pfnOpenPortEx(name.data(), nullptr, &h, fake_.Table()));
  std::u16string doc = u"label";
  DOC_INFO_1W info{doc.data(), nullptr, nullptr};
  auto start = [&](DWORD job) {
    return table_->Monitor.pfnStartDocPort(h, const_cast<LPWSTR>(kPrinter), job, 1, reinterpret_cast<LPBYTE>(&info));
  };
  fake_.FailEnqWrite(true);
  EXPECT_FALSE(start(1));
  fake_.FailEnqWrite(false);
  fake_.FailReadPort(true);
  EXPECT_FALSE(start(2));
  fake_.FailReadPort(false);
  // Created before the third job because the monitor signals an event that a viewer already holds.
  // The name joins the port and the job number, so start(3) is the call that must set it. It is a
  // manual-reset event and stays set until it is checked.
  HANDLE viewerEvent = CreateEventW(nullptr, TRUE, FALSE, u"COM9:_JOBEVENT_3");
  ASSERT_NE(viewerEvent, nullptr);
  EXPECT_TRUE(start(3));
  // A zero timeout means that the event must be set by the time StartDocPort returns.
  EXPECT_EQ(WaitForSingleObject(viewerEvent, 0), WAIT_OBJECT_0);
  CloseHandle(viewerEvent);
  EXPECT_TRUE(table_->Monitor.pfnEndDocPort(h));
  EXPECT_TRUE(table_->Monitor.pfnClosePort(h));
  bool wellFormed = false;
  std::vector<std::string> messages;
  for (const auto& line : LogLines(LogPath(), &wellFormed)) {
    // Dump lines hold no ", " and are skipped, as are headers without a message. The search for
    // two spaces starts behind the port name, which passes over the two that follow the time
    // stamp.
    const size_t at = line.find(", ");
    if (at != std::string::npos && line.find("  ", at) != std::string::npos)
      messages.push_back(line.substr(line.find("  ", at) + 2));
  }
  auto count = [&](const std::string& m) { return std::count(messages.begin(), messages.end(), m); };
  EXPECT_EQ(count(" RtpWritePort Error "), 1);
  EXPECT_EQ(count(" RtpReadPort Error "), 1);
  EXPECT_GE(count(" SetEvent "), 1);
}

TEST_F(LoadedMonitorTest, ALongLogLineIsCutButKeepsItsLineEnd) {
  // With 303 units the port name alone is longer than a log line may be, so the cut falls inside
  // the name.
  const std::u16string port = u"IP_" + std::u16string(300, u'x');
  InstallPrinter(port, u"Long Port Printer");
  std::ofstream(LogPath()).close();
  HANDLE h = nullptr;
  std::u16string name = port;
  ASSERT_TRUE(table_->Monitor.pfnOpenPortEx(name.data(), nullptr, &h, fake_.Table()));
  std::u16string doc = u"label";
  DOC_INFO_1W info{doc.data(), nullptr, nullptr};
  ASSERT_TRUE(table_->Monitor.pfnStartDocPort(h, const_cast<LPWSTR>(u"Long Port Printer"), 2, 1,
                                              reinterpret_cast<LPBYTE>(&info)));
  EXPECT_TRUE(table_->Monitor.pfnEndDocPort(h));
  EXPECT_TRUE(table_->Monitor.pfnClosePort(h));
  bool wellFormed = false;
  const auto lines = LogLines(LogPath(), &wellFormed);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(wellFormed);
  // Headers are cut to 255 units with their line end; the dump still has lines of its own.
  EXPECT_EQ(host::Utf8ToUtf16(lines[0]).size(), 253u);
  EXPECT_NE(lines[0].find("[", 0), std::string::npos);
  EXPECT_EQ(host::Utf8ToUtf16(lines[1]).size(), 253u);
  // An all-zero answer of 64 bytes, on a line of its own although the header before it was cut.
  EXPECT_EQ(lines[2], std::string(128, '0'));
}

}  // namespace
}  // namespace langmon_test
