// Whole jobs as the printer receives them, driven through the engine with
// this model's driver loaded from its file: the default job byte for byte,
// several pages and documents, a reset, a failed write, banded pages, two
// devices printing at once, and the job reaching the printer's file port.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "engine/surface_control.h"
#include "engine/write_control.h"
#include "graphics/core/testing/driver_test_support.h"

namespace {

using host::engine::DeviceSetup;
using host::engine::GraphicsDevice;

// The escape byte as a std::string, so that E + "CT" is string concatenation and not pointer
// arithmetic on two literals.
const std::string E = "\x1b";

// The printer's expected blocks for this model with the model defaults,
// written out per model (not derived from the profile the driver reads).
struct ModelBlocks {
  const char* jobStart;
  const char* pageStart;
  const char* jobEnd;
};
// The literals are split after \x1b wherever the next letter is a hex digit (A, C, E): "\x1bA"
// would be read as one oversized hex escape. Z, T, Q, N and # are not hex digits and can follow
// directly. Keep the splits when editing a row.
const ModelBlocks kBlocks[5] = {
    {"\x1b" "A\x1b" "EM2\x1bZ\x1b" "A\x1b#E95\x1bZ\x1b" "A\x1b" "CS6\x1bZ",
     "\x1b" "A\x1b" "CX960,1344\x1bZ\x1b" "A\x1bTM0\x1bQ1\x1bN\x1b" "CT0", "\x1b" "A\x1b" "EM0\x1bTM0\x1bZ"},
    {"\x1b" "A\x1b" "EM2\x1bZ\x1b" "A\x1b#E95\x1bZ\x1b" "A\x1b" "CS8\x1bZ",
     "\x1b" "A\x1b" "CX640,896\x1bZ\x1b" "A\x1bTM0\x1bQ1\x1bN\x1b" "CT0", "\x1b" "A\x1b" "EM0\x1bTM0\x1bZ"},
    {"\x1b" "A\x1b" "EM2\x1bZ\x1b" "A\x1b#E95\x1bZ\x1b" "A\x1b" "CS8\x1bZ",
     "\x1b" "A\x1b" "CX960,1344\x1bZ\x1b" "A\x1bQ1\x1bN\x1b" "CT0", "\x1b" "A\x1b" "EM0\x1bZ"},
    {"\x1b" "A\x1b" "EM2\x1bZ\x1b" "A\x1b#E5\x1bZ\x1b" "A\x1b" "CS3\x1bZ",
     "\x1b" "A\x1b" "CX1920,2688\x1bZ\x1b" "A\x1bQ1\x1bN\x1b" "CT0", "\x1b" "A\x1b" "EM0\x1bZ"},
    {"\x1b" "A\x1b" "EM2\x1bZ\x1b" "A\x1b#E95\x1bZ\x1b" "A\x1b" "CS10\x1bZ",
     "\x1b" "A\x1b" "CX640,896\x1bZ\x1b" "A\x1bQ1\x1bN\x1b" "CT0", "\x1b" "A\x1b" "EM0\x1bZ"},
};
// The model is fixed at build time, so one test binary checks one row; the index must lie in 0 to
// 4.
const ModelBlocks& Blocks() { return kBlocks[Q7_MODEL_INDEX]; }
// The same two bytes also occur inside the job start, the page start and the job end, and may turn
// up in raster data. A match therefore counts as a page end only when what follows it fits, which
// ParseJob checks.
const std::string kPageEnd = "\x1bZ";

// A job cut into its blocks: job start, then per page its start block, its
// raster and its end, then the job end. `ok` is false when the bytes are
// not of that shape.
struct Job {
  // Stays false on every early return, but the vectors keep what was parsed until then, and some
  // tests use those pages although the whole text is not one job.
  bool ok = false;
  // Entry i of the three vectors belongs to the same page. If no page end is found, this vector is
  // one entry longer than the other two.
  std::vector<std::string> pageStarts;
  std::vector<std::string> rasters;
  std::vector<size_t> pageEnds;  // offset just past each page's end block
};

// Consumes the text from the front, moving pos past each block it recognises. jobStarts must not
// be empty, because its first entry also serves as the sign that another job begins. A job start
// followed directly by the job end parses as ok with no pages, so callers check the page count as
// well.
Job ParseJob(const std::string& s, const std::vector<std::string>& jobStarts, const std::string& jobEnd) {
  Job job;
  size_t pos = 0;
  for (const auto& start : jobStarts) {
    if (s.compare(pos, start.size(), start) != 0) return job;
    pos += start.size();
  }
  // The job start and the job end also open with ESC A, so the CX that follows is what tells a
  // page from them.
  const std::string pagePrefix = E + "A" + E + "CX";
  while (pos < s.size() && s.compare(pos, pagePrefix.size(), pagePrefix) == 0) {
    // The page-start block runs to its cut command; the raster runs to the
    // page end that is followed by the next page or the job's end.
    const size_t cut = s.find(E + "CT", pos);
    if (cut == std::string::npos) return job;
    // Skips the three bytes ESC C T; the loop below then takes the digits of the argument, so
    // "CT0" ends just after its 0.
    size_t startEnd = cut + 3;
    while (startEnd < s.size() && std::isdigit(static_cast<unsigned char>(s[startEnd]))) ++startEnd;
    job.pageStarts.push_back(s.substr(pos, startEnd - pos));
    size_t end = std::string::npos;
    // Moves on by one byte after a rejected match, so an ESC Z within the raster is passed over. A
    // match is accepted before another page, before a job start, at the end of the text, or when
    // the entire remainder equals the job end.
    for (size_t at = s.find(kPageEnd, startEnd); at != std::string::npos; at = s.find(kPageEnd, at + 1)) {
      const size_t next = at + kPageEnd.size();
      if (s.compare(next, pagePrefix.size(), pagePrefix) == 0 || s.substr(next) == jobEnd ||
          s.compare(next, jobStarts.front().size(), jobStarts.front()) == 0 || next == s.size()) {
        end = at;
        break;
      }
    }
    if (end == std::string::npos) return job;
    job.rasters.push_back(s.substr(startEnd, end - startEnd));
    pos = end + kPageEnd.size();
    job.pageEnds.push_back(pos);
    // Returns with ok still false; the caller goes on from the last entry of pageEnds if it wants
    // the next job.
    if (s.compare(pos, jobStarts.front().size(), jobStarts.front()) == 0) return job;  // a second job follows
  }
  // The remainder must be the job end and nothing more, so trailing bytes or a missing end block
  // both leave ok false.
  job.ok = s.substr(pos) == jobEnd;
  return job;
}

// Offsets at which the engine's write calls ended.
std::vector<size_t> CallEnds() {
  std::vector<size_t> ends;
  size_t total = 0;
  // The running sum turns call sizes into offsets in the whole log. Calls are not separated by
  // printer, so the offsets match a parsed job only when a single device has written since the log
  // was cleared.
  for (const auto& c : host::engine::WriteLog()) ends.push_back(total += c.taken.size());
  return ends;
}

bool EndsACall(size_t offset) {
  const auto ends = CallEnds();
  return std::find(ends.begin(), ends.end(), offset) != ends.end();
}

// The tests share one pattern: enable a device, run documents through it, then cut the recorded
// bytes with ParseJob and compare the pieces with Blocks(). The write log, the failure setting and
// the bitmap budget belong to the engine and not to a device, so a test that runs several cases
// has to clear them itself.
class JobSequence : public gfxtest::LoadedDriverTest<> {
 protected:
  std::unique_ptr<GraphicsDevice> Enable(std::vector<BYTE> devmode = {}, HANDLE printer = nullptr) {
    // The 7 is the job id that the reset test expects to find in the device block afterwards.
    DeviceSetup setup = printer_.DirectSetup(std::move(devmode), 7);
    if (printer) setup.printer = printer;
    auto device = GraphicsDevice::Enable(*driver_, setup);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one. Callers must be ready for a null device.
    EXPECT_NE(device, nullptr);
    if (device) {
      EXPECT_TRUE(device->EnableSurface());
    }
    return device;
  }
  std::vector<BYTE> Devmode(const std::function<void(SelfDMode&)>& edit) {
    return gfxtest::DriverDevmode(printer_.handle(), printer_.name(), edit);
  }
  // "Gray -> Mono" with a bitmap budget of a little over a third of the
  // page's 1-bit bitmap, so that the engine can allocate it only in three bands.
  std::unique_ptr<GraphicsDevice> EnableInThreeBands(LONG orientation, LONG landscapeRotate) {
    std::vector<BYTE> gray = Devmode([&](SelfDMode& m) {
      m.PrivDModeArea.SurfaceToPrint = 1;
      m.PrivDModeArea.Orientation = orientation;
      m.CmnDModeArea.dmOrientation = SHORT(orientation);
      m.PrivDModeArea.LandscapeRotate = landscapeRotate;
    });
    // 254 tenths of a millimetre make an inch, so these are the dots of a 112 by 80 mm page. At
    // 300 dpi, w is 1322 and l is 944.
    const LONG w = 1120 * g_ModelProfile.ResolutionHorz / 254, l = 800 * g_ModelProfile.ResolutionVert / 254;
    // One bit per dot, with the longer side as the row, rounded up to 4 bytes. At 300 dpi that is
    // 168 bytes times 944 rows, 158592 bytes; the budget becomes 52864 + 3171 = 56035, enough for
    // a third of the page but not for half.
    const uint64_t pageBytes = uint64_t((std::max(w, l) + 31) / 32 * 4) * std::min(w, l);
    host::engine::SetBitmapByteBudget(pageBytes / 3 + pageBytes / 50);
    auto device = Enable(gray);
    // The budget is engine-wide, so it is set only around Enable, which also creates the surface.
    host::engine::SetBitmapByteBudget(0);
    return device;
  }
  // Static so that the captureless lambda run by the two printing threads can call it. Each page
  // gets the same drawing, which lets tests compare whole documents byte by byte.
  static void PrintPages(GraphicsDevice& device, int pages) {
    for (int i = 0; i < pages; ++i) {
      EXPECT_TRUE(device.StartPage());
      device.Draw(host::engine::SolidRect({10, 10, 60, 40}, 0));
      EXPECT_TRUE(device.EndPage());
    }
  }
  std::string Written() const { return gfxtest::Bytes(host::engine::WrittenBytes()); }
  // After every write from page two on failed (`callsAfterPageOne` engine
  // calls and `pageOne` written before): the document reports the failure,
  // only the failed call reached the engine, nothing past page one was
  // written and the job state is cleared; the next document, written again,
  // is a whole job of its own.
  void ExpectOnlyTheDocumentFailed(GraphicsDevice& device, size_t callsAfterPageOne, const std::string& pageOne) {
    EXPECT_FALSE(device.EndDoc()) << "the document's output failed";
    // The first failing call is still logged, hence the + 1; a driver that kept trying would add
    // more.
    EXPECT_EQ(host::engine::WriteLog().size(), callsAfterPageOne + 1) << "only the failed call reached the engine";
    EXPECT_EQ(Written(), pageOne);
    EXPECT_EQ(gfxtest::BlockOf(device)->PrivateDevice.JobState, 0u);

    // 0 ends the failures, while 1 makes the very next call fail, counted from the moment it is
    // set and not from the start of the log.
    host::engine::FailWritesFrom(0);
    // Without this, Written() would still begin with page one of the failed document and the parse
    // below would not see a single job.
    host::engine::ClearWriteLog();
    ASSERT_TRUE(device.StartDoc(u"again"));
    PrintPages(device, 1);
    EXPECT_TRUE(device.EndDoc());
    const Job job = ParseJob(Written(), {Blocks().jobStart}, Blocks().jobEnd);
    EXPECT_TRUE(job.ok) << Written();
    ASSERT_EQ(job.pageStarts.size(), 1u);
    EXPECT_EQ(job.pageStarts[0], Blocks().pageStart);
  }

  // As a member of the derived fixture it is constructed after the base part and destroyed before
  // it, once per test.
  host::engine::WriteRecorder recorder_;
};

TEST_F(JobSequence, TheDefaultJobByteForByte) {
  auto device = Enable();
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->Banding());
  ASSERT_TRUE(device->StartDoc(u"label"));
  // The job start goes out with the first page and not with StartDoc, which is also why a document
  // without pages leaves no bytes.
  EXPECT_TRUE(host::engine::WriteLog().empty()) << "nothing is written at document start";
  PrintPages(*device, 1);
  ASSERT_TRUE(device->EndDoc());
  const std::string s = Written();
  const Job job = ParseJob(s, {Blocks().jobStart}, Blocks().jobEnd);
  ASSERT_TRUE(job.ok) << s;
  ASSERT_EQ(job.pageStarts.size(), 1u);
  EXPECT_EQ(job.pageStarts[0], Blocks().pageStart);
  // Counts the bytes of one row by hand, as a check on the split literals above: a wrongly joined
  // escape would change the length.
  if (Q7_MODEL_INDEX == 0) {
    EXPECT_EQ(std::string(Blocks().jobStart).size(), 25u);
    EXPECT_EQ(std::string(Blocks().pageStart).size(), 30u);
  }
  // Removing the raster, the 2-byte page end and the job end from the tail must leave exactly the
  // two opening blocks, 25 + 30 = 55 bytes for model 0.
  EXPECT_EQ(s.substr(0, s.size() - job.rasters[0].size() - 2 - std::string(Blocks().jobEnd).size()),
            std::string(Blocks().jobStart) + Blocks().pageStart);
  // A write call has to end exactly here; if the page's last bytes waited in a buffer, they would
  // go out in the middle of a later call.
  EXPECT_TRUE(EndsACall(job.pageEnds[0])) << "the page end is flushed";
  EXPECT_TRUE(EndsACall(s.size())) << "the job end is flushed";
}

TEST_F(JobSequence, ThreePagesEachFlushedAtItsEnd) {
  auto device = Enable();
  ASSERT_TRUE(device->StartDoc(u"three"));
  PrintPages(*device, 3);
  ASSERT_TRUE(device->EndDoc());
  const Job job = ParseJob(Written(), {Blocks().jobStart}, Blocks().jobEnd);
  ASSERT_TRUE(job.ok) << Written();
  ASSERT_EQ(job.pageStarts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(job.pageStarts[i], Blocks().pageStart);
    EXPECT_TRUE(EndsACall(job.pageEnds[i])) << "page " << i;
  }
  const GraphicsPdev* block = gfxtest::BlockOf(*device);
  // The page counts of the document return to 0 at its end, while TotalPageCount runs on for the
  // device: 3 here, and 4 after two documents of two pages.
  EXPECT_EQ(block->PrivateDevice.PageCount, 0u);
  EXPECT_EQ(block->PrivateDevice.DocPageCount, 0u);
  EXPECT_EQ(block->PrivateDevice.TotalPageCount, 3u);
  EXPECT_EQ(block->PrivateDevice.JobState, 0u);
}

TEST_F(JobSequence, ADocumentWithoutPagesWritesNothing) {
  auto device = Enable();
  ASSERT_TRUE(device->StartDoc(u"empty"));
  EXPECT_TRUE(device->EndDoc());
  EXPECT_TRUE(host::engine::WriteLog().empty());
  // An aborted document that had started still gets its end-of-job block.
  ASSERT_TRUE(device->StartDoc(u"aborted"));
  PrintPages(*device, 1);
  EXPECT_TRUE(device->EndDoc(ED_ABORTDOC));
  EXPECT_TRUE(ParseJob(Written(), {Blocks().jobStart}, Blocks().jobEnd).ok);
}

TEST_F(JobSequence, TwoDocumentsEachBeginWithTheJobStart) {
  auto device = Enable();
  for (int doc = 0; doc < 2; ++doc) {
    ASSERT_TRUE(device->StartDoc(u"doc"));
    PrintPages(*device, 2);
    ASSERT_TRUE(device->EndDoc());
  }
  const std::string s = Written();
  const Job first = ParseJob(s, {Blocks().jobStart}, Blocks().jobEnd);
  // ok is not checked here, since a second job follows and the remainder is never just the job
  // end. The two halves are compared and the first is parsed on its own instead.
  ASSERT_EQ(first.pageStarts.size(), 2u);
  // Both documents print the same pages, so their jobs have equal length and the middle of the
  // output is the border between them.
  const std::string firstJob = s.substr(0, s.size() / 2);
  EXPECT_EQ(s.substr(s.size() / 2), firstJob);
  EXPECT_TRUE(ParseJob(firstJob, {Blocks().jobStart}, Blocks().jobEnd).ok);
  EXPECT_EQ(gfxtest::BlockOf(*device)->PrivateDevice.TotalPageCount, 4u);
}

TEST_F(JobSequence, AResetBetweenPagesStartsTheJobAgainWithTheNewSettings) {
  auto device = Enable();
  ASSERT_TRUE(device->StartDoc(u"reset"));
  PrintPages(*device, 1);
  const std::vector<BYTE> three = Devmode([](SelfDMode& m) {
    m.PrivDModeArea.Copies = 3;
    m.CmnDModeArea.dmCopies = 3;
  });
  ASSERT_TRUE(device->Reset(three));
  PrintPages(*device, 1);
  ASSERT_TRUE(device->EndDoc());
  std::string pageStart3 = Blocks().pageStart;
  pageStart3.replace(pageStart3.find(E + "Q1"), 3, E + "Q3");
  const Job job = ParseJob(Written(), {Blocks().jobStart}, Blocks().jobEnd);
  ASSERT_EQ(job.pageStarts.size(), 1u) << "the old block's job gets no end block";
  // The first parse stopped at the new job start, so the offset after page one is where the second
  // job begins.
  const std::string rest = Written().substr(job.pageEnds[0]);
  const Job second = ParseJob(rest, {Blocks().jobStart}, Blocks().jobEnd);
  ASSERT_TRUE(second.ok) << rest;
  ASSERT_EQ(second.pageStarts.size(), 1u);
  EXPECT_EQ(second.pageStarts[0], pageStart3);
  // Fetched only after the reset, which gives the device a new block. The total page count, job id
  // and document name must have been carried over into it.
  const GraphicsPdev* block = gfxtest::BlockOf(*device);
  EXPECT_EQ(block->PrivateDevice.TotalPageCount, 2u);
  EXPECT_EQ(block->PrivateDevice.JobId, 7u);
  EXPECT_EQ(std::u16string(block->PrivateDevice.DocumentName), u"reset");
}

TEST_F(JobSequence, AResetInsideAPageClosesItWithoutItsRaster) {
  auto device = Enable();
  ASSERT_TRUE(device->StartDoc(u"reset"));
  ASSERT_TRUE(device->StartPage());
  device->Draw(host::engine::SolidRect({0, 0, 100, 100}, 0));
  ASSERT_TRUE(device->Reset({}));
  EXPECT_FALSE(device->InPage());
  PrintPages(*device, 1);
  ASSERT_TRUE(device->EndDoc());
  const std::string s = Written();
  // The page end directly after the page start shows that the rectangle drawn before the reset was
  // dropped.
  const std::string closed = std::string(Blocks().jobStart) + Blocks().pageStart + kPageEnd;
  ASSERT_EQ(s.substr(0, closed.size()), closed);
  const Job second = ParseJob(s.substr(closed.size()), {Blocks().jobStart}, Blocks().jobEnd);
  EXPECT_TRUE(second.ok) << s;
  EXPECT_EQ(second.pageStarts.size(), 1u);
}

TEST_F(JobSequence, AFailedWriteOnPageTwoSilencesTheRestOfTheDocument) {
  auto device = Enable();
  ASSERT_TRUE(device->StartDoc(u"fails"));
  PrintPages(*device, 1);
  const size_t callsAfterPageOne = host::engine::WriteLog().size();
  const std::string pageOne = Written();
  host::engine::FailWritesFrom(1);
  for (int page = 2; page <= 3; ++page) {
    ASSERT_TRUE(device->StartPage());
    // StartPage still succeeds after the failure; the lost output is reported when the page ends.
    EXPECT_FALSE(device->EndPage()) << "page " << page;
  }
  ExpectOnlyTheDocumentFailed(*device, callsAfterPageOne, pageOne);
}

TEST_F(JobSequence, AFailureIsCarriedOverAReset) {
  auto device = Enable();
  ASSERT_TRUE(device->StartDoc(u"fails"));
  host::engine::FailWritesFrom(1);
  ASSERT_TRUE(device->StartPage());
  EXPECT_FALSE(device->EndPage());
  ASSERT_TRUE(device->Reset({}));
  ASSERT_TRUE(device->StartPage());
  EXPECT_FALSE(device->EndPage());
  EXPECT_FALSE(device->EndDoc());
  // One call in total, across both blocks: if the reset forgot the failure, the new block would
  // try to write its own job start.
  EXPECT_EQ(host::engine::WriteLog().size(), 1u);
}

TEST_F(JobSequence, EndingTheDocumentInsideAPageClosesThePage) {
  auto device = Enable();
  ASSERT_TRUE(device->StartDoc(u"open"));
  ASSERT_TRUE(device->StartPage());
  ASSERT_TRUE(device->EndDoc());
  EXPECT_EQ(Written(), std::string(Blocks().jobStart) + Blocks().pageStart + kPageEnd + Blocks().jobEnd);
}

TEST_F(JobSequence, CopyCountEscapeReachesTheNextPage) {
  auto device = Enable();
  ASSERT_TRUE(device->StartDoc(u"copies"));
  const LONG five = 5;
  LONG reported = 0;
  EXPECT_EQ(device->Escape(SETCOPYCOUNT, sizeof five, &five, sizeof reported, &reported), 1u);
  EXPECT_EQ(reported, 5);
  PrintPages(*device, 1);
  ASSERT_TRUE(device->EndDoc());
  const Job job = ParseJob(Written(), {Blocks().jobStart}, Blocks().jobEnd);
  ASSERT_EQ(job.pageStarts.size(), 1u);
  // Including the ESC N that follows makes sure the count is exactly 5 and not the first digit of
  // a longer number.
  EXPECT_NE(job.pageStarts[0].find(E + "Q5" + E + "N"), std::string::npos);
}

// "Gray -> Mono" with a bitmap budget that holds a third of the page: the
// page is rendered in bands and its blocks frame all of them.
TEST_F(JobSequence, ABandedPage) {
  struct Case {
    const char* name;
    LONG orientation, landscapeRotate;
  } cases[] = {{"portrait", 1, 0}, {"landscape by 90 degrees", 2, 0}, {"landscape by 270 degrees", 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three cases run in one test body and share the log, so the previous case's job must be
    // removed before this one is parsed.
    host::engine::ClearWriteLog();
    auto device = EnableInThreeBands(c.orientation, c.landscapeRotate);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->Banding());
    const GraphicsPdev* block = gfxtest::BlockOf(*device);
    const LONG bands = block->PrivateDevice.BandCount;
    EXPECT_EQ(bands, 3);
    ASSERT_TRUE(device->StartDoc(u"banded"));
    PrintPages(*device, 2);
    ASSERT_TRUE(device->EndDoc());
    const auto& walk = device->LastBandWalk();
    ASSERT_EQ(LONG(walk.size()), bands);
    for (LONG i = 0; i < bands; ++i) {
      // The engine must visit the bands in the order of the driver's table, since the strips are
      // sent in that order and a different one would misplace them on paper.
      EXPECT_EQ(walk[i].x, block->PrivateDevice.BandTable[i].X);
      EXPECT_EQ(walk[i].y, block->PrivateDevice.BandTable[i].Y);
    }
    if (c.orientation == 2 && c.landscapeRotate == 0) {
      EXPECT_GT(walk[0].x, walk[1].x) << "right strip first";
    }
    if (c.orientation == 2 && c.landscapeRotate == 1) {
      EXPECT_LT(walk[0].x, walk[1].x) << "left strip first";
    }
    const Job job = ParseJob(Written(), {Blocks().jobStart}, Blocks().jobEnd);
    EXPECT_TRUE(job.ok) << Written();
    EXPECT_EQ(job.pageStarts.size(), 2u);
    for (size_t p = 0; p < job.pageEnds.size(); ++p) EXPECT_TRUE(EndsACall(job.pageEnds[p]));
  }
}

TEST_F(JobSequence, AFailedWriteOnABandedPageSilencesTheRestOfTheDocument) {
  auto device = EnableInThreeBands(1, 0);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->Banding());
  ASSERT_TRUE(device->StartDoc(u"banded fails"));
  PrintPages(*device, 1);
  // One result per band of the page just printed; all of them must be good before failures are
  // switched on.
  for (BOOL result : device->LastPageResults()) EXPECT_TRUE(result);
  const size_t callsAfterPageOne = host::engine::WriteLog().size();
  const std::string pageOne = Written();
  host::engine::FailWritesFrom(1);
  for (int page = 2; page <= 3; ++page) {
    ASSERT_TRUE(device->StartPage());
    device->Draw(host::engine::SolidRect({10, 10, 60, 40}, 0));
    EXPECT_FALSE(device->EndPage()) << "page " << page << ": the band walk reports the lost output";
    // Only the last band is checked, so the test does not depend on which band's output was the
    // first to fail.
    EXPECT_FALSE(device->LastPageResults().back()) << "page " << page;
  }
  ExpectOnlyTheDocumentFailed(*device, callsAfterPageOne, pageOne);
}

TEST_F(JobSequence, TwoDevicesOfOneDriverPrintAtOnce) {
  // Device B asks for 4 labels and turns its pages; both print many pages
  // on their own threads, and neither's commands leak into the other's.
  HANDLE second = printer_.OpenAnother();
  auto a = Enable();
  auto b = Enable(Devmode([](SelfDMode& m) {
                    m.PrivDModeArea.Copies = 4;
                    m.CmnDModeArea.dmCopies = 4;
                    m.PrivDModeArea.PrinterSet[0].RotateCount = 2;
                  }),
                  second);
  ASSERT_TRUE(a && b);
  constexpr int kPages = 40;
  // Return values are ignored inside the threads; a lost page or document shows up later in the
  // parse and in the page counts.
  auto print = [](GraphicsDevice* d) {
    d->StartDoc(u"busy");
    PrintPages(*d, kPages);
    d->EndDoc();
  };
  std::thread ta(print, a.get()), tb(print, b.get());
  // Both threads must have finished before the log is read, and before the devices they use go out
  // of scope.
  ta.join();
  tb.join();
  std::string forA, forB;
  // The log mixes the calls of both printers. Sorting them by handle keeps each printer's own
  // order, so each string must parse as one complete job.
  for (const auto& call : host::engine::WriteLog())
    (call.printer == second ? forB : forA).append(call.taken.begin(), call.taken.end());
  std::string pageStartB = Blocks().pageStart;
  pageStartB.replace(pageStartB.find(E + "Q1"), 3, E + "Q4");
  // A rotate count of 2 appears as two ESC R commands just before the cut command.
  pageStartB.insert(pageStartB.find(E + "CT"), E + "R" + E + "R");
  const Job jobA = ParseJob(forA, {Blocks().jobStart}, Blocks().jobEnd);
  const Job jobB = ParseJob(forB, {Blocks().jobStart}, Blocks().jobEnd);
  ASSERT_TRUE(jobA.ok && jobB.ok);
  ASSERT_EQ(jobA.pageStarts.size(), size_t(kPages));
  ASSERT_EQ(jobB.pageStarts.size(), size_t(kPages));
  for (int i = 0; i < kPages; ++i) {
    EXPECT_EQ(jobA.pageStarts[i], Blocks().pageStart);
    EXPECT_EQ(jobB.pageStarts[i], pageStartB);
  }
}

TEST_F(JobSequence, TheJobReachesThePrintersFilePort) {
  // Lets the writes go through to the port. The recorder still keeps the bytes, which is what the
  // file is compared with below.
  host::engine::SetWriteCapture(false);
  DeviceSetup setup;
  setup.printer = printer_.handle();
  setup.port = printer_.port();
  auto device = GraphicsDevice::Enable(*driver_, setup);
  ASSERT_NE(device, nullptr);
  ASSERT_TRUE(device->EnableSurface());
  ASSERT_TRUE(device->StartDoc(u"to the port"));
  // No job id is given in this setup, unlike in Enable, so a nonzero value must come from starting
  // the document.
  EXPECT_NE(device->JobId(), 0u);
  PrintPages(*device, 2);
  ASSERT_TRUE(device->EndDoc());
  // Read after EndDoc, once the job end has been written, and in binary mode so that no byte of
  // the raster is translated.
  std::ifstream in(printer_.PortFile(), std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(file, Written());
  const Job job = ParseJob(file, {Blocks().jobStart}, Blocks().jobEnd);
  EXPECT_TRUE(job.ok);
  EXPECT_EQ(job.pageStarts.size(), 2u);
}

}  // namespace
