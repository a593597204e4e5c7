// The test sheet on every model: what the sheet draws and passes through at
// the application side, and the printer stream the model's graphics driver
// makes of it, decoded (the frame's dots, the ZK command at the page's end).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gdi/device_context.h"
#include "gdi/gdi_call_log.h"
#include "gdi/test_printer.h"
#include "kernel/os_version_setting.h"
#include "kernel/text.h"
#include "plat/kernel.h"
#include "testsheet/test_page_exports.h"
#include "testsheet/test_page_library.h"
#include "tests/support/printer_stream_decoder.h"
#include "ui/message_box_record.h"

namespace testsheet {
namespace {

using host::gdi::GdiCall;
using host::gdi::ModelNames;

// Prints the sheet through PageTest and looks at it from two sides: the recorded GDI calls, and
// the printer's output decoded into commands and dots. The TestSheet cases run for every name
// ModelNames() returns, and models whose name ends in "ZK" expect an extra command before the page
// closes. Later tests use single models for the pass-through blocks, the ways a printer name is
// tried, and the line with the system's name. Recorders and scoped versions must exist before
// PageTest is called, since they observe or shape that call.
bool ZkModel(const std::u16string& model) { return model.ends_with(u"ZK"); }

std::vector<std::u16string> Texts(const std::vector<GdiCall>& calls) {
  std::vector<std::u16string> texts;
  for (const GdiCall& c : calls) texts.push_back(c.text);
  return texts;
}

// Also checks that each recorded Escape was a PASSTHROUGH, so a test that reads the blocks fails
// if the sheet uses any other escape.
std::vector<std::vector<BYTE>> PassThroughBlocks(const host::gdi::GdiCallRecorder& recorder) {
  std::vector<std::vector<BYTE>> blocks;
  for (const GdiCall& c : recorder.Calls("Escape")) {
    EXPECT_EQ(c.args, (std::vector<LONG>{PASSTHROUGH, 0}));
    blocks.push_back(c.data);
  }
  return blocks;
}

// Built with the same locale, long date and time without seconds as the expected last line. The
// text changes with the minute, so callers take it before and after printing and accept either.
std::u16string Today() {
  WCHAR date[64], time[64];
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, date, 64);
  GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, time, 64);
  return u"Date : " + std::u16string(date) + u" " + time;
}

struct FrameCase {
  INT dpi;
  INT pen;
  INT inset;
};

class SheetFrames : public ::testing::TestWithParam<FrameCase> {};

// The pen is the density divided by 48 in whole numbers, and the inset is the pen plus 2: 203
// gives 4 and 6, 610 gives 12 and 14. A density of 0 still gives a pen of 3, and so an inset of 5.
// The right and bottom edges keep the same distance from the page's far sides.
TEST_P(SheetFrames, PenAndInsetFollowTheDensity) {
  const FrameCase& c = GetParam();
  const SheetFrame f = FrameOf(896, 640, c.dpi);
  EXPECT_EQ(f.pen, c.pen);
  EXPECT_EQ(f.rect.left, c.inset);
  EXPECT_EQ(f.rect.top, c.inset);
  EXPECT_EQ(f.rect.right, 896 - c.inset);
  EXPECT_EQ(f.rect.bottom, 640 - c.inset);
}

INSTANTIATE_TEST_SUITE_P(Table, SheetFrames,
                         ::testing::Values(FrameCase{0, 3, 5}, FrameCase{203, 4, 6}, FrameCase{305, 6, 8},
                                           FrameCase{610, 12, 14}),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param.dpi); });

class TestSheet : public ::testing::TestWithParam<std::u16string> {
 protected:
  // The command the interface driver passes for the print test of this model.
  const char* Command() const { return ZkModel(GetParam()) ? "TM1" : ""; }
  struct Caps {
    INT width, height, dpi;
  };
  // Reads the page from a device context of its own and deletes it before the sheet is printed.
  // Clear() comes after DeleteDC, so that nothing from this query is left in the output the test
  // decodes later.
  Caps DeviceCaps() const {
    HDC dc = printer_.Open();
    EXPECT_NE(dc, nullptr);
    Caps caps{GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT), GetDeviceCaps(dc, LOGPIXELSX)};
    DeleteDC(dc);
    printer_.Clear();
    return caps;
  }

  host::gdi::TestPrinter printer_{GetParam()};
  host::gdi::GdiCallRecorder calls_;
  host::ui::MessageBoxRecorder boxes_;
};

TEST_P(TestSheet, DrawsTheFrameAndTheLinesCentredOnThePage) {
  const Caps caps = DeviceCaps();
  const std::u16string before = Today();
  EXPECT_EQ(PageTest(nullptr, printer_.name().c_str(), u"3.40", Command()), 1);
  const std::u16string after = Today();

  ASSERT_EQ(Texts(calls_.Calls("StartDoc")), std::vector<std::u16string>{u"Test"});
  const std::vector<GdiCall> frame = calls_.Calls("Rectangle");
  ASSERT_EQ(frame.size(), 1u);
  // The same rule as in FrameOf, without its lower limit: at 203 dpi the pen is 4 and the outline
  // starts at 6.
  const INT pen = caps.dpi / 48, inset = pen + 2;
  EXPECT_EQ(frame[0].args, (std::vector<LONG>{inset, inset, caps.width - inset, caps.height - inset, PS_SOLID, pen}));

  const std::vector<GdiCall> lines = calls_.Calls("TextOut");
  ASSERT_EQ(lines.size(), 5u);
  const std::vector<std::u16string> texts = Texts(lines);
  // The last line holds the date and time, so it is left out here and compared with both readings
  // below.
  EXPECT_EQ(std::vector(texts.begin(), texts.end() - 1),
            (std::vector<std::u16string>{u"Print Test", u"OS: Microsoft Windows XP", u"Label", u"Version:  3.40"}));
  EXPECT_TRUE(texts.back() == before || texts.back() == after) << host::Utf16ToUtf8(texts.back());
  EXPECT_EQ(lines[0].args[1], 25);
  // The line step depends on the font's measured height, so it is taken from the first two lines
  // and then required of all five.
  const LONG step = lines[1].args[1] - lines[0].args[1];
  EXPECT_GT(step, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].args[0], caps.width / 2);
    EXPECT_EQ(lines[i].args[1], 25 + LONG(i) * step);  // one font: every measured height is the same
    EXPECT_EQ(UINT(lines[i].args[2]), TA_CENTER | TA_TOP);
  }
  EXPECT_TRUE(boxes_.Boxes().empty());
  // Neither the capability query nor the sheet may leave a device context open.
  EXPECT_EQ(host::gdi::LiveDCCount(), 0u);
}

TEST_P(TestSheet, PrintsThroughTheModelsDriverWithTheZkCommandBeforeThePageCloses) {
  const Caps caps = DeviceCaps();
  PageTest(nullptr, printer_.name().c_str(), u"3.40", Command());
  const q7::testing::PrinterStream stream = q7::testing::DecodePrinterStream(printer_.Written());
  ASSERT_TRUE(stream.ok()) << stream.error;

  // The job ends with "\eA\eEM0"; the page before it closes with "\eZ", and
  // on the ZK models the command and the quantity come just before that.
  const std::vector<std::string>& c = stream.commands;
  const auto jobEnd = std::find(c.begin(), c.end(), "EM0");
  ASSERT_NE(jobEnd, c.end());
  // Up to four commands before "EM0". The ZK models must match all four; the others are compared
  // on the last three, as what stands before those is not checked.
  const std::vector<std::string> pageEnd(std::max(c.begin(), jobEnd - 4), jobEnd);
  if (ZkModel(GetParam()))
    EXPECT_EQ(pageEnd, (std::vector<std::string>{"TM1", "Q1", "Z", "A"}));
  else
    EXPECT_EQ(std::vector(pageEnd.end() - 3, pageEnd.end()), (std::vector<std::string>{"CT0", "Z", "A"}));
  // The page start sends "Q1" on every model, and the ZK models send it again after the command,
  // hence 2 against 1.
  EXPECT_EQ(std::count(c.begin(), c.end(), "Q1"), ZkModel(GetParam()) ? 2 : 1);  // the page start's copies too

  // Half-way down, away from the text: the left and right edges of the frame,
  // each as wide as the pen and centred on the outline, and nothing else.
  const q7::testing::DotCanvas printed = stream.Paint();
  const INT pen = caps.dpi / 48, inset = pen + 2;
  const long y = caps.height / 2;
  std::vector<long> inked;
  // Collects every inked dot of one row, so a stray mark between the two edges fails the
  // comparison as well.
  for (long x = 0; x < caps.width; ++x)
    if (printed.Has(x, y)) inked.push_back(x);
  std::vector<long> expected;
  // With a pen of 4 and an inset of 6 the left edge covers dots 4 to 7. The right outline lies one
  // dot inside the rectangle's right value, because GDI leaves that edge out: on a page 896 wide
  // it is at 889 and covers 887 to 890.
  for (long x = inset - pen / 2; x < inset + pen / 2; ++x) expected.push_back(x);
  for (long x = caps.width - inset - 1 - pen / 2; x < caps.width - inset - 1 + pen / 2; ++x) expected.push_back(x);
  EXPECT_EQ(inked, expected);
  // A second row, a third of the way down, confirms that the margin left of the frame stays blank.
  for (long x = 0; x < inset - pen / 2; ++x) EXPECT_FALSE(printed.Has(x, caps.height / 3)) << x;
}

INSTANTIATE_TEST_SUITE_P(EveryModel, TestSheet, ::testing::ValuesIn(ModelNames()),
                         [](const auto& info) { return host::gdi::TestNameOf(info.param); });

class TestSheetCommands : public ::testing::Test {
 protected:
  // The recorder lives only for this call, so the blocks of one command never mix with those of
  // the case before.
  std::vector<std::vector<BYTE>> BlocksFor(const void* command) {
    host::gdi::GdiCallRecorder recorder;
    PageTest(nullptr, printer_.name().c_str(), u"3.40", command);
    return PassThroughBlocks(recorder);
  }
  host::gdi::TestPrinter printer_{u"Q-7700-12ZK"};
};

// A block is a 16-bit count, low byte first, and then that many bytes of data. "TM1" therefore
// becomes 3, 0, 'T', 'M', '1', and the quantity follows as a block of its own.
TEST_F(TestSheetCommands, PassTheCommandAndTheQuantityAsTwoBlocks) {
  struct Case {
    const void* command;
    std::vector<std::vector<BYTE>> blocks;  // count, data
  };
  const std::vector<BYTE> q1{2, 0, 'Q', '1'};
  // Percent signs must go through as they are, not as a format. The 20-character command is cut to
  // 15, "TM2" and the letters A to L. An empty, one-character or null command sends no block at
  // all, not even the quantity.
  const Case cases[] = {
      {"TM1", {{3, 0, 'T', 'M', '1'}, q1}},
      {"TM%d", {{4, 0, 'T', 'M', '%', 'd'}, q1}},
      {"%d", {{2, 0, '%', 'd'}, q1}},
      {"TM2ABCDEFGHIJKLMNOPQ", {{15, 0, 'T', 'M', '2', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L'}, q1}},
      {u"TM2", {{3, 0, 'T', 'M', '2'}, q1}},  // the same command as UTF-16
      {"", {}},
      {"A\0", {}},
      {nullptr, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(BlocksFor(c.command), c.blocks);
}

TEST(TestSheetOpen, AMissingPrinterShowsOneOpenErrorWithTheFirstCharacter) {
  host::testing::TempRoot root;
  host::ui::MessageBoxRecorder boxes;
  host::gdi::GdiCallRecorder calls;
  // An arbitrary value, used only to see that the message box gets the owner the caller passed.
  HWND owner = reinterpret_cast<HWND>(0x5150);
  // The answer is 1 even though nothing opened, so the failure shows only in the message box and
  // in the missing StartDoc.
  EXPECT_EQ(PageTest(owner, u"Nobody", u"3.40", "TM1"), 1);
  const std::vector<host::ui::ShownMessageBox> shown = boxes.Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].owner, owner);
  EXPECT_EQ(shown[0].text, u"N");  // the name's bytes read as 8-bit text
  EXPECT_EQ(shown[0].caption, u"Open Error");
  EXPECT_EQ(shown[0].type, MB_OK);
  // The whole name, the narrowed name, then the name's bytes as 8-bit text.
  EXPECT_EQ(Texts(calls.Calls("CreateDC")), (std::vector<std::u16string>{u"Nobody", u"Nobody", u"N"}));
  EXPECT_TRUE(calls.Calls("StartDoc").empty());
  // A null name, version and command must end in the same way, with one more box and no open
  // device context.
  EXPECT_EQ(PageTest(owner, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(host::gdi::LiveDCCount(), 0u);
}

TEST(TestSheetOpen, APrinterNamedInJapaneseOpensByItsWholeName) {
  host::gdi::TestPrinter printer(u"Q-7700-12", u"ラベル印刷機");
  host::ui::MessageBoxRecorder boxes;
  host::gdi::GdiCallRecorder calls;
  // The name has characters outside Latin-1, which narrowing would not keep, so the job and the
  // absence of a box show that the whole name was used.
  EXPECT_EQ(PageTest(nullptr, printer.name().c_str(), u"3.40", ""), 1);
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(Texts(calls.Calls("StartDoc")), std::vector<std::u16string>{u"Test"});
  EXPECT_TRUE(q7::testing::DecodePrinterStream(printer.Written()).ok());
}

TEST(TestSheetOpen, AnAsciiPrinterNamePassedAsEightBitTextOpensByTheNarrowedName) {
  host::gdi::TestPrinter printer(u"Q-7700-8");
  host::ui::MessageBoxRecorder boxes;
  host::gdi::GdiCallRecorder calls;
  // "Label" as 8-bit bytes, ended by zeros up to a whole UTF-16 unit: read
  // as UTF-16 it names no printer.
  const char name[] = "Label\0\0";
  // As UTF-16 the bytes are 0x614C, 0x6562, 0x006C and a zero unit, which is why the padding is
  // needed. The version is passed as 8-bit text too and must print the same as the UTF-16 one.
  EXPECT_EQ(PageTest(nullptr, reinterpret_cast<LPCWSTR>(name), "3.40", ""), 1);
  EXPECT_TRUE(boxes.Boxes().empty());
  const std::vector<std::u16string> texts = Texts(calls.Calls("TextOut"));
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[2], u"Label");
  EXPECT_EQ(texts[3], u"Version:  3.40");
}

TEST(TestSheetOs, TheOsLineFollowsTheSystemAndIsLeftOutWhenUnread) {
  host::gdi::TestPrinter printer(u"Q-7700-24");
  struct Case {
    host::PlatformVersion version;
    std::vector<std::u16string> first;
  };
  host::PlatformVersion unread;
  unread.answersBasic = unread.answersExtended = false;
  // A version that is read but has no name, 6.0, keeps the line as a bare "OS: ". When no record
  // is answered the line is dropped, and the version line moves up to third place.
  const Case cases[] = {
      {{.major = 5, .minor = 0}, {u"Print Test", u"OS: Microsoft Windows 2000 ", u"Label"}},
      {{.major = 6, .minor = 0}, {u"Print Test", u"OS: ", u"Label"}},
      {unread, {u"Print Test", u"Label", u"Version:  3.40"}},
  };
  for (const Case& c : cases) {
    host::ScopedPlatformVersion scoped(c.version);
    host::gdi::GdiCallRecorder calls;
    PageTest(nullptr, printer.name().c_str(), u"3.40", "");
    const std::vector<std::u16string> texts = Texts(calls.Calls("TextOut"));
    // Guards the iterator range below, which needs at least three lines.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(std::vector(texts.begin(), texts.begin() + 3), c.first);
  }
}

}  // namespace
}  // namespace testsheet
