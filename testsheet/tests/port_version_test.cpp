// The port monitor's version text from the monitors in the system directory,
// and the library loaded as the interface driver binds it: by ordinal.
#include <gtest/gtest.h>

#include <string>

#include "gdi/gdi_call_log.h"
#include "gdi/test_printer.h"
#include "plat/kernel.h"
#include "spooler/printer_store.h"
#include "testsheet/test_page_exports.h"
#include "tests/support/printer_stream_decoder.h"
#include "ui/message_box_record.h"

namespace testsheet {
namespace {

// Asks GetTCPPortVersion for the version text of files in the system directory and checks both the
// answer, 1 or 0, and what happened to the output buffer. The buffer starts with this marker, so a
// call that should write nothing can be told from one that writes an empty text. Ask() goes
// through a function pointer, which lets the last test repeat the questions against the library
// loaded at run time.
constexpr char kUntouched[] = "untouched";

class PortVersion : public ::testing::Test {
 protected:
  // The assertion ends the set-up on failure, and googletest then skips the test body.
  void SetUp() override { ASSERT_EQ(host::spooler::LinkSystemLibraries(), ERROR_SUCCESS); }
  // The export's answer and the output buffer after it.
  std::pair<INT, std::string> Ask(LPCVOID fileName, DWORD size = 128) {
    // Zeros go in before the marker, so the rest of the buffer is zero and the text read back ends
    // even where the call writes nothing.
    char out[128];
    std::fill(std::begin(out), std::end(out), '\0');
    std::copy(std::begin(kUntouched), std::end(kUntouched), out);
    const INT result = version_(fileName, out, size, nullptr);
    return {result, std::string(out)};
  }

  host::gdi::TestPrinter printer_{u"Q-7700-12ZK"};
  HMODULE library_ = nullptr;
  // Starts as the directly linked function; the ordinal test replaces it, and Ask() then calls
  // into the loaded library.
  GetTCPPortVersionFunction version_ = GetTCPPortVersion;
};

TEST_F(PortVersion, ReadsTheUsEnglishProductVersionOfTheFile) {
  const std::pair<INT, std::string> expected{1, "TCP/IP Port Monitor Version 1.1.0.3"};
  EXPECT_EQ(Ask(u"q7monnt.dll"), expected);
  EXPECT_EQ(Ask("Q7MONNT.DLL"), expected);
  // Eleven bytes take ten characters and the terminator. With size 0 the answer is still 1, but
  // the marker stays.
  EXPECT_EQ(Ask(u"q7monnt.dll", 11), std::make_pair(1, std::string("TCP/IP Por")));
  EXPECT_EQ(Ask(u"q7monnt.dll", 0), std::make_pair(1, std::string(kUntouched)));
}

TEST_F(PortVersion, AnswersZeroAndLeavesTheOutputAloneWithoutAVersion) {
  for (const char16_t* name : {u"TWZRN.dll",     // a version resource without the US-English block
                               u"quirn.dll",     // no version resource
                               u"nothere.dll",   // no file
                               u"..\\system32\\q7monnt.dll", u"C:\\WINDOWS\\system32\\q7monnt.dll",
                               u"../system32/q7monnt.dll", u"..", u""})
    EXPECT_EQ(Ask(name), std::make_pair(0, std::string(kUntouched))) << host::Utf16ToUtf8(name);
  // A name that does not fit is not read cut.
  const std::u16string longName = std::u16string(200, u'x') + u"q7monnt.dll";
  EXPECT_EQ(Ask(longName.c_str()), std::make_pair(0, std::string(kUntouched)));
  // 116 fillers and the 11 characters of the file name make 127, which with the terminator is
  // exactly 128 units. The name is whole but no such file exists, so the answer is 0 here too.
  const std::u16string cutToFit = std::u16string(127 - 11, u'x') + u"q7monnt.dll";
  EXPECT_EQ(Ask(cutToFit.c_str()), std::make_pair(0, std::string(kUntouched)));
  EXPECT_EQ(Ask(nullptr), std::make_pair(0, std::string(kUntouched)));
}

TEST_F(PortVersion, TheLoadedLibraryAnswersByOrdinal) {
  library_ = LoadLibraryW(u"quirn.dll");
  ASSERT_NE(library_, nullptr) << GetLastError();
  version_ = reinterpret_cast<GetTCPPortVersionFunction>(GetProcAddress(library_, MAKEINTRESOURCEA(kGetTCPPortVersionOrdinal)));
  ASSERT_NE(version_, nullptr);
  EXPECT_EQ(Ask(u"q7monnt.dll"), std::make_pair(1, std::string("TCP/IP Port Monitor Version 1.1.0.3")));
  EXPECT_EQ(Ask(u"TWZRN.dll"), std::make_pair(0, std::string(kUntouched)));

  // The printing export is fetched by ordinal as well, and its command must reach the printer
  // stream exactly once.
  const auto pageTest = reinterpret_cast<PageTestFunction>(GetProcAddress(library_, MAKEINTRESOURCEA(kPageTestOrdinal)));
  ASSERT_NE(pageTest, nullptr);
  host::ui::MessageBoxRecorder boxes;
  EXPECT_EQ(pageTest(nullptr, printer_.name().c_str(), u"3.40", "TM2"), 1);
  EXPECT_TRUE(boxes.Boxes().empty());
  const q7::testing::PrinterStream stream = q7::testing::DecodePrinterStream(printer_.Written());
  ASSERT_TRUE(stream.ok()) << stream.error;
  EXPECT_EQ(std::count(stream.commands.begin(), stream.commands.end(), "TM2"), 1);
  // From here version_ points into a released library, so Ask() must not be called again in this
  // test.
  EXPECT_TRUE(FreeLibrary(library_));
}

}  // namespace
}  // namespace testsheet
