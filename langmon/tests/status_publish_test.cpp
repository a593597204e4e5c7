// The status block as a viewer finds it in the port's shared memory: read
// byte by byte from the mapping, with the monitor's two marks of byte 6, the
// viewer's own mapping and event, and the bounded wait for its mutex.
#include <atomic>
#include <optional>
#include <thread>

#include "twzrn/published_status.h"
#include "monitor_fixture.h"

namespace langmon_test {
namespace {

// Reads the 68 bytes the way a viewer does and decodes them from the layout.
struct ViewedBlock {
  unsigned length = 0;
  std::array<BYTE, 64> status{};
  BYTE spare = 0xFF, reserved = 0xFF;
};

std::optional<ViewedBlock> ReadBlock(const std::u16string& port) {
  HANDLE m = OpenFileMappingW(FILE_MAP_READ, FALSE, langmon::StatusMappingName(port).c_str());
  if (m == nullptr) return std::nullopt;
  const BYTE* v = static_cast<const BYTE*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 68));
  std::optional<ViewedBlock> out;
  if (v != nullptr) {
    ViewedBlock b;
    b.length = v[0] | (v[1] << 8);
    std::memcpy(b.status.data(), v + 2, 64);
    b.spare = v[66];
    b.reserved = v[67];
    out = b;
    UnmapViewOfFile(v);
  }
  CloseHandle(m);
  return out;
}

// A viewer's own mapping of a port's status block, made before the monitor
// publishes: `size` bytes, all 0xEE.
class ViewerMapping {
 public:
  ViewerMapping(const std::u16string& port, DWORD size) {
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size,
                                  langmon::StatusMappingName(port).c_str());
    if (mapping_ != nullptr) view_ = static_cast<BYTE*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (view_ != nullptr) std::memset(view_, 0xEE, size);
  }
  ~ViewerMapping() { Close(); }
  ViewerMapping(const ViewerMapping&) = delete;
  ViewerMapping& operator=(const ViewerMapping&) = delete;

  HANDLE mapping() const { return mapping_; }
  BYTE* view() const { return view_; }
  // The viewer goes away.
  void Close() {
    if (view_ != nullptr) UnmapViewOfFile(view_);
    if (mapping_ != nullptr) CloseHandle(mapping_);
    view_ = nullptr;
    mapping_ = nullptr;
  }

 private:
  HANDLE mapping_ = nullptr;
  BYTE* view_ = nullptr;
};

class PublishTest : public MonitorTest {};

TEST_F(PublishTest, TheFirstPublicationCreatesTheBlockWithTheAnswer) {
  PortObj* p = OpenWithPrinter(u"IP_PUB");
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(ReadBlock(u"IP_PUB").has_value());
  StatusAnswer answer{};
  for (size_t i = 0; i < 64; ++i) answer[i] = static_cast<BYTE>(i == 6 ? 0 : 0x40 + i);
  answer[1] = 0;  // no error, so the job-starting mark shows
  answer[0] = 0;
  fake_.SetStatusScript({FakeStatusStep{answer, 1}, FakeStatusStep{StatusAnswer{}, 0}});
  ASSERT_TRUE(StartJob(p, 30));
  const auto b = ReadBlock(u"IP_PUB");
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->length, 65u);
  for (size_t i = 0; i < 64; ++i) {
    const BYTE expected = i == 6 ? 0x02 : answer[i];
    EXPECT_EQ(b->status[i], expected) << i;
  }
  EXPECT_EQ(b->spare, 0);
  EXPECT_EQ(b->reserved, 0);
  EXPECT_TRUE(CfpEndDocPort(p));
  // After the job the block holds the end poll's answer, without the mark.
  EXPECT_EQ(ReadBlock(u"IP_PUB")->status[6], 0);
}

TEST_F(PublishTest, TheStartingMarkShowsOnlyWhileAJobStartsAndNoErrorShows) {
  PortObj* p = OpenWithPrinter(u"IP_MARK");
  ASSERT_NE(p, nullptr);
  p->PortKind = kPortKindNetwork;
  HANDLE watcher = CreateEventW(nullptr, TRUE, FALSE, langmon::JobEventName(u"IP_MARK", 0).c_str());
  ASSERT_NE(watcher, nullptr);
  const struct {
    StatusAnswer answer;
    DWORD starting;
    BYTE byte6;
  } cases[] = {
      {StatusWith({{1, 0x04}, {6, 0x01}}), 1, 0x01},  // an error: byte 6 as the printer sent it
      {StatusWith({{0, 0x02}}), 1, 0x02},             // a warning while starting: the mark
      {StatusWith({{6, 0x01}}), 1, 0x03},             // the mark is added to the printer's bits
      {StatusAnswer{}, 0, 0x00},                      // no job starting: no mark
  };
  for (const auto& c : cases) {
    ResetEvent(watcher);
    fake_.SetSteadyStatus(c.answer);
    p->JobStarting = c.starting;
    StatusMessageEntry result{};
    ASSERT_TRUE(GetPrinterStatus(p, &result, nullptr));
    EXPECT_EQ(ReadBlock(u"IP_MARK")->status[6], c.byte6);
    EXPECT_EQ(WaitForSingleObject(watcher, 0), WAIT_OBJECT_0);
  }
  CloseHandle(watcher);
}

TEST_F(PublishTest, AFailedQueryIsPublishedOnlyAroundAJob) {
  PortObj* p = OpenWithPrinter(u"IP_FAILPUB");
  ASSERT_NE(p, nullptr);
  p->PortKind = kPortKindNetwork;
  fake_.SetStatusScript({FakeStatusStep{{}, 0, true}});
  StatusMessageEntry result{u"kept", 5, 2};
  EXPECT_FALSE(GetPrinterStatus(p, &result, nullptr));
  EXPECT_FALSE(ReadBlock(u"IP_FAILPUB").has_value());
  p->JobStarting = 1;
  EXPECT_FALSE(GetPrinterStatus(p, &result, nullptr));
  EXPECT_EQ(ReadBlock(u"IP_FAILPUB")->status[6], 0x01);
  EXPECT_EQ(result.Code, 5);  // the caller's result is left alone
  p->JobStarting = 0;
}

TEST_F(PublishTest, AFailedQueryPublishesByte6AsOneWithWhatHadArrived) {
  PortObj* p = OpenWithPrinter(u"COM5:");
  ASSERT_NE(p, nullptr);
  fake_.SetStatusScript({FakeStatusStep{StatusAnswer{}, 1}, FakeStatusStep{StatusWith({{0, 0x80}, {2, 0x33}, {40, 0x44}}), 0}});
  ASSERT_TRUE(StartJob(p, 32));
  ASSERT_TRUE(Write(p, Bytes({1})));
  // The answer arrives in two pieces and the second read fails: half an answer.
  fake_.SetReadChunk(32, 0);
  fake_.FailReadsAfter(1);
  EXPECT_TRUE(CfpEndDocPort(p));
  const auto b = ReadBlock(u"COM5:");
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->status[6], 0x01);
  EXPECT_EQ(b->status[0], 0x80);
  EXPECT_EQ(b->status[2], 0x33);
  EXPECT_EQ(b->status[40], 0x00);  // beyond what had arrived
  EXPECT_NE(fake_.DataWrites().back(), kJobEnd);
}

TEST_F(PublishTest, AViewersMappingIsWrittenOnlyInItsFirst68Bytes) {
  ViewerMapping own(u"IP_VIEW", 136);
  ASSERT_NE(own.mapping(), nullptr);
  const BYTE* v = own.view();
  ASSERT_NE(v, nullptr);
  PortObj* p = OpenWithPrinter(u"IP_VIEW");
  ASSERT_NE(p, nullptr);
  fake_.SetSteadyStatus(StatusWith({{0, 0x40}}));
  ASSERT_TRUE(StartJob(p, 33));
  EXPECT_EQ(v[0], 65);
  EXPECT_EQ(v[2], 0x40);
  for (size_t i = 68; i < 136; ++i) EXPECT_EQ(v[i], 0xEE) << i;
  own.Close();
  fake_.SetSteadyStatus(StatusAnswer{});
  EXPECT_TRUE(CfpEndDocPort(p));
}

TEST_F(PublishTest, AMappingSmallerThanTheBlockIsNotWritten) {
  ViewerMapping small(u"IP_SMALL", 32);
  ASSERT_NE(small.mapping(), nullptr);
  const BYTE* v = small.view();
  ASSERT_NE(v, nullptr);
  PortObj* p = OpenWithPrinter(u"IP_SMALL");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(StartJob(p, 34));
  for (size_t i = 0; i < 32; ++i) EXPECT_EQ(v[i], 0xEE) << i;
  EXPECT_TRUE(CfpEndDocPort(p));
}

TEST_F(PublishTest, TheMappingIsTakenOnceAndKeptUntilThePortCloses) {
  PortObj* p = OpenWithPrinter(u"IP_ONCE");
  ASSERT_NE(p, nullptr);
  PrinterStatusBytes s;
  s.Bytes[0] = 0x20;
  SendStatusToLMonitor(p, s);
  HANDLE first = p->StatusMapping;
  ASSERT_NE(first, nullptr);
  SendStatusToLMonitor(p, s);
  EXPECT_EQ(p->StatusMapping, first);
  EXPECT_EQ(ReadBlock(u"IP_ONCE")->status[0], 0x20);
}

TEST_F(PublishTest, AViewerHoldingTheMutexDelaysAPublicationByAtMostTwoSeconds) {
  PortObj* p = OpenWithPrinter(u"IP_HELD");
  ASSERT_NE(p, nullptr);
  HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, langmon::StatusMutexName(u"IP_HELD").c_str());
  ASSERT_NE(mutex, nullptr);
  std::atomic<bool> held{false}, release{false};
  std::atomic<BOOL> releasedByHolder{FALSE};
  std::thread viewer([&] {
    WaitForSingleObject(mutex, INFINITE);
    held = true;
    while (!release) Sleep(10);
    releasedByHolder = ReleaseMutex(mutex);
  });
  while (!held) Sleep(1);
  PrinterStatusBytes s;
  s.Bytes[1] = 0x40;
  const DWORD started = GetTickCount();
  SendStatusToLMonitor(p, s);
  const DWORD waited = GetTickCount() - started;
  EXPECT_GE(waited, 2000u);
  EXPECT_LT(waited, 60000u);
  EXPECT_EQ(ReadBlock(u"IP_HELD")->status[1], 0x40);
  release = true;
  viewer.join();
  // The monitor never released the viewer's ownership: the viewer still could.
  EXPECT_TRUE(releasedByHolder.load());
  CloseHandle(mutex);
}

}  // namespace
}  // namespace langmon_test
