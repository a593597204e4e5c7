// The printer information selectors against a real installed printer, in the
// build's own flavour (engine services or spooler services), and the printer
// data reads that the stored settings rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_device.h"
#include "engine/pool_control.h"
#include "model/printer_services.h"
#include "model/self_dmode.h"
#include "model/tests/printer_fixture.h"
#include "spooler/driver_paths.h"
#include "model/tests/case_names.h"

namespace {

using model_test::PrinterFixture;

// Reads the printer information selectors back as raw bytes and checks the text, number, DEVMODE
// or directory they give. The fixture first installs and opens a printer; Get then fills a buffer
// with 0xEE and passes it to RtcGetPrinterInfo, so that a test can tell written zeros from
// untouched bytes. kKernel picks the expectations where the two builds differ: which selectors are
// refused, which allocation is made to fail and where driver directories come from. The last tests
// leave the selectors and call the path cutter and the printer data functions directly.
constexpr bool kKernel =
#if defined(Q7_SIDE_KERNEL)
    true;
#else
    false;
#endif

// Joins byte pairs low byte first and stops at the first NUL, so 43 00 3A 00 00 00 gives "C:". An
// odd last byte is left out, and a buffer without a NUL is read to its end.
std::u16string TextOf(const std::vector<BYTE>& b) {
  std::u16string s;
  for (size_t i = 0; i + 1 < b.size(); i += 2) {
    char16_t c = char16_t(b[i] | b[i + 1] << 8);
    if (c == 0) break;
    s += c;
  }
  return s;
}
// With `from` at the end of the buffer there is nothing to check and the result is true; the
// DEVMODE case that fills its whole buffer relies on this.
bool AllZero(const std::vector<BYTE>& b, size_t from = 0) {
  for (size_t i = from; i < b.size(); ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

class PrinterInfo : public PrinterFixture {
 protected:
  // The selector's answer into a buffer of `size` bytes filled with 0xEE.
  bool Get(DWORD selector, DWORD size, std::vector<BYTE>* out, HANDLE handle = nullptr) {
    // Refilling on every call keeps an earlier answer from passing for a new one when a test
    // reuses its vector.
    out->assign(size, 0xEE);
    return RtcGetPrinterInfo(handle ? handle : printer_, kName, out->data(), size, selector) == TRUE;
  }
  std::u16string Text(DWORD selector) {
    std::vector<BYTE> b;
    // 520 bytes hold 260 UTF-16 units, NUL included. A refusal is recorded as a failure but does
    // not stop the test, so the remaining selectors are still tried.
    EXPECT_TRUE(Get(selector, 520, &b)) << "selector " << selector;
    return TextOf(b);
  }
  DWORD Dword(DWORD selector) {
    std::vector<BYTE> b;
    EXPECT_TRUE(Get(selector, 4, &b)) << "selector " << selector;
    DWORD v = 0;
    std::memcpy(&v, b.data(), 4);
    return v;
  }
};

TEST_F(PrinterInfo, TextsAndAttributesOfThePrinter) {
  std::u16string driver(host::spooler::FindModel(model_test::ModelName())->driverName);
  EXPECT_EQ(Text(PrinterInfoDriverName), driver);
  EXPECT_EQ(Text(PrinterInfoDriverName2), driver);
  EXPECT_EQ(Text(PrinterInfoPrintProcessor), u"WinPrint");
  EXPECT_EQ(Text(PrinterInfoPortName), u"/tmp/q7-model-test.prn");
  EXPECT_EQ(Text(PrinterInfoPrinterName), kName);
  for (DWORD selector : {13u, 20u, 30u}) EXPECT_EQ(Dword(selector), PRINTER_ATTRIBUTE_LOCAL) << selector;
}

TEST_F(PrinterInfo, RefusalsLeaveTheBufferZeroed) {
  struct Case {
    DWORD selector;
    DWORD size;
  };
  // Selectors 13, 20 and 30 answer with a four-byte value, so 2, 3 and 1 bytes are too few for
  // them. The first five are refused although 64 bytes are offered.
  std::vector<Case> cases = {{5, 64}, {9, 64}, {15, 64}, {99, 64}, {112, 64}, {13, 2}, {20, 3}, {30, 1},
                             {10, 64}};  // no stored DEVMODE yet
  if (kKernel) {
    cases.push_back({110, 64});
    cases.push_back({111, 64});
  }
  for (const Case& c : cases) {
    std::vector<BYTE> b;
    EXPECT_FALSE(Get(c.selector, c.size, &b)) << c.selector;
    EXPECT_TRUE(AllZero(b)) << c.selector;
  }
}

TEST_F(PrinterInfo, SizeZeroWritesNothing) {
  // A refusal normally zeroes the buffer, but with size 0 not even the first byte belongs to the
  // call. The guard byte must therefore keep its 0xEE.
  BYTE guard = 0xEE;
  EXPECT_FALSE(RtcGetPrinterInfo(printer_, kName, &guard, 0, PrinterInfoPrinterName));
  EXPECT_EQ(guard, 0xEE);
}

// The information buffer of the platform record cannot be had: every item
// that needs one is refused with the caller's buffer zeroed, and nothing leaks.
TEST_F(PrinterInfo, NoInformationBufferRefusesWithoutALeak) {
  DEVMODEW stored{};
  stored.dmSpecVersion = 0x0401;
  // dmDriverExtra stays 0, so the declared size equals the bytes handed to StoreDevMode.
  stored.dmSize = sizeof stored;
  StoreDevMode(&stored);
  std::vector<BYTE> b;
  ASSERT_TRUE(Get(PrinterInfoDevMode, 520, &b));  // there is something to refuse
  std::vector<DWORD> selectors = {0, 4, 10, 11, 12, 13, 14, 20, 30};
  if (!kKernel) {
    for (DWORD s : {1u, 3u, 110u, 111u}) selectors.push_back(s);
  }
  for (DWORD selector : selectors) {
    // A new scope for each selector ties a leaked block to the selector that left it.
    host::pool::Scope scope;
    // The two builds take the information buffer from different allocators, so the tag to fail
    // differs too.
    host::pool::FailTag(kKernel ? PoolTag(kPrinterInfoTag) : host::pool::kUserGlobalTag);
    EXPECT_FALSE(Get(selector, 520, &b)) << selector;
    // The failure is lifted right after the call so that it cannot reach later allocations. The
    // check before it is an EXPECT, which lets this line run even when that check fails.
    host::pool::ClearFailures();
    EXPECT_TRUE(AllZero(b)) << selector;
    EXPECT_EQ(scope.LeakedBlocks(), 0) << selector;
  }
}

TEST_F(PrinterInfo, LongNameCutToTheBuffer) {
  std::u16string longName(40, u'L');
  ASSERT_EQ(host::testing::InstallTestPrinter(longName, model_test::ModelName(), u"/tmp/q7-model-test.prn"),
            ERROR_SUCCESS);
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(longName.data(), &h, nullptr));
  std::vector<BYTE> b;
  // Get still passes kName, so the run of L's shows that the name comes from the handle. 64 bytes
  // are 32 units: 31 letters of the 40 and the NUL.
  EXPECT_TRUE(Get(PrinterInfoPrinterName, 64, &b, h));
  EXPECT_EQ(TextOf(b), std::u16string(31, u'L'));
  EXPECT_EQ(b[62], 0);
  EXPECT_EQ(b[63], 0);
  ClosePrinter(h);
}

// The expected count is the smallest of declared size, stored size and buffer size. 220 + 2780 =
// 3000 bytes into a buffer of 2920 give 2920; 2920 declared with 250 stored give 250.
struct DevModeCase {
  const char* what;
  WORD dmSize;
  WORD dmDriverExtra;
  size_t storedBytes;  // bytes of the stored value (fewer than declared: a damaged store)
  DWORD bufferSize;
  size_t expectedCopied;
};
class StoredDevMode : public PrinterInfo, public testing::WithParamInterface<DevModeCase> {};

TEST_P(StoredDevMode, CopiesAtMostWhatIsStoredAndDeclared) {
  const DevModeCase& c = GetParam();
  std::vector<BYTE> stored(c.storedBytes);
  // The pattern runs from 1 to 251 and has no zero in it, so copied bytes stand apart from the
  // zero fill expected after them.
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = BYTE(1 + i % 251);
  DEVMODEW head{};
  head.dmSpecVersion = 0x0401;
  head.dmSize = c.dmSize;
  head.dmDriverExtra = c.dmDriverExtra;
  // The device name takes the first 64 bytes; the next 8 are four WORDs that end with dmSize and
  // dmDriverExtra. The stored value must hold at least 72 bytes for this copy, and the shortest
  // case has 250.
  std::memcpy(stored.data() + 64, reinterpret_cast<BYTE*>(&head) + 64, 8);  // versions and sizes
  // StoreDevMode needs sizes that match the bytes. The damaged case declares 2920 but holds 250,
  // so it is written straight to the registry value.
  if (c.storedBytes == size_t(c.dmSize) + c.dmDriverExtra) {
    StoreDevMode(stored.data());
  } else {
    StoreRawDevMode(stored);
  }
  std::vector<BYTE> b;
  ASSERT_TRUE(Get(PrinterInfoDevMode, c.bufferSize, &b));
  EXPECT_EQ(std::memcmp(b.data(), stored.data(), c.expectedCopied), 0);
  EXPECT_TRUE(AllZero(b, c.expectedCopied)) << "bytes beyond the stored DEVMODE";
}
INSTANTIATE_TEST_SUITE_P(Settings, StoredDevMode,
                         testing::Values(DevModeCase{"longerThanBuffer", 220, 2780, 3000, 2920, 2920},
                                         DevModeCase{"shorterThanBuffer", 220, 100, 320, 2920, 320},
                                         DevModeCase{"exact", 220, WORD(kPrivDModeSize), 220 + WORD(kPrivDModeSize),
                                                     220 + WORD(kPrivDModeSize), 220 + WORD(kPrivDModeSize)},
                                         DevModeCase{"claimsMoreThanStored", 220, 2700, 250, 2920, 250}),
                         CaseName());

TEST_F(PrinterInfo, DriverDirectories) {
  if (kKernel) {
    // The engine answers from the driver's own file path, known by the device.
    std::u16string path = host::spooler::ModelDriverFile(model_test::ModelName(), u"Q7XPD12");
    HDEV device = host::engine::CreateDeviceHandle(path, printer_);
    std::u16string file_dir = path.substr(0, path.rfind(u'\\'));
    std::u16string parent = file_dir.substr(0, file_dir.rfind(u'\\') + 1);
    std::vector<BYTE> b;
    for (DWORD selector : {1u, 2u, 100u}) {
      EXPECT_TRUE(Get(selector, 520, &b, device));
      EXPECT_EQ(TextOf(b), parent) << selector;
    }
    EXPECT_TRUE(Get(PrinterInfoDriverSubDir, 520, &b, device));
    EXPECT_EQ(TextOf(b), file_dir);
    // The printer handle is no device: the engine knows no file for it.
    EXPECT_FALSE(Get(1, 520, &b));
    host::engine::DeleteDeviceHandle(device);
  } else {
    std::u16string dir(host::spooler::kPlatformDriverDirectory);
    for (DWORD selector : {1u, 2u, 100u}) EXPECT_EQ(Text(selector), dir) << selector;
    EXPECT_EQ(Text(PrinterInfoDriverSubDir), dir + u"\\2");
    // "\2" must fit whole after the directory, with its NUL.
    std::vector<BYTE> b;
    // Room for the text but not for its NUL is a refusal here, unlike the printer name, which is
    // cut to fit.
    EXPECT_FALSE(Get(PrinterInfoDriverSubDir, DWORD(dir.size() + 2) * 2, &b));
    EXPECT_TRUE(AllZero(b));
    EXPECT_TRUE(Get(PrinterInfoDriverSubDir, DWORD(dir.size() + 3) * 2, &b));
    EXPECT_EQ(TextOf(b), dir + u"\\2");
  }
}

TEST_F(PrinterInfo, DriverFilesOfTheInstalledDriver) {
  if (kKernel) GTEST_SKIP() << "the engine has no driver record";
  std::u16string model = model_test::ModelName();
  EXPECT_EQ(Text(PrinterInfoHelpFile), host::spooler::ModelDriverFile(model, u"Q7XPD.HLP"));
  const auto* m = host::spooler::FindModel(model);
  EXPECT_EQ(Text(PrinterInfoDataFile), host::spooler::ModelDriverFile(model, m->graphicsFile));
}

// Selector 1 cuts after the second backslash from the end and keeps it; selector 3 cuts before the
// last one. A path with too few backslashes gives an empty text, and the call still succeeds.
TEST(DriverDirFromPath, CutsAtTheBackslashes) {
  struct Case {
    const char16_t* path;
    DWORD selector;
    const char16_t* expected;
  };
  const Case cases[] = {
      {u"C:\\A\\B\\F.DLL", 1, u"C:\\A\\"}, {u"C:\\A\\B\\F.DLL", 3, u"C:\\A\\B"}, {u"F.DLL", 3, u""},
      {u"F.DLL", 1, u""},                 {u"C:\\F.DLL", 1, u""},              {u"C:\\F.DLL", 3, u"C:"},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> b(64, 0xEE);
    EXPECT_TRUE(RtcDriverDirFromPath(c.path, b.data(), DWORD(b.size()), c.selector));
    EXPECT_EQ(TextOf(b), c.expected) << std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path));
  }
  std::vector<BYTE> small(8, 0xEE);  // 3 units and a NUL
  EXPECT_TRUE(RtcDriverDirFromPath(u"C:\\A\\B\\F.DLL", small.data(), 8, 1));
  EXPECT_EQ(TextOf(small), u"C:\\");
}

TEST_F(PrinterFixture, PrinterDataReadReportsTheCount) {
  BYTE value[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_TRUE(RtcWriteRegData(printer_, kName, u"Sample", REG_BINARY, value, 10));
  BYTE small[4];
  DWORD needed = 0;
  // A buffer that is too small fails the read but still reports the full 10 bytes, so a caller can
  // size a second try from it.
  EXPECT_FALSE(RtcReadRegData(printer_, kName, u"Sample", small, 4, &needed));
  EXPECT_EQ(needed, 10u);
  BYTE big[16] = {};
  EXPECT_TRUE(RtcReadRegData(printer_, kName, u"Sample", big, 16, &needed));
  EXPECT_EQ(needed, 10u);
  EXPECT_EQ(std::memcmp(big, value, 10), 0);
  EXPECT_FALSE(RtcReadRegData(printer_, kName, u"Missing", big, 16, &needed));
  // The default rights are enough to open the printer but not to change its data, so the write is
  // refused.
  HANDLE user = Open(0);
  EXPECT_FALSE(RtcWriteRegData(user, kName, u"Sample", REG_BINARY, value, 4));
  ClosePrinter(user);
}

}  // namespace
