/*
 * Drives the spooler through its platform calls and host helpers, then checks return values, last
 * errors and the files left on disk. The parameterised tests run once for each catalogue model, on
 * a fixture that installs one printer whose port is a file in a temporary root, so a finished job
 * can be read straight back from that file. The plain tests make their own root where they store
 * or link something. Handles are held by a scoped wrapper, and several tests rely on the moment it
 * closes. A job has to go through start, write and end in that order before its bytes show up at
 * the port.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/devmode.h"
#include "plat/errors.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "registry/store.h"
#include "registry/test_root.h"
#include "spooler/driver_paths.h"
#include "q7/model_catalog.h"
#include "spooler/monitor_port_admin.h"
#include "spooler/port_route.h"
#include "spooler/printer_handles.h"
#include "spooler/printer_store.h"
#include "spooler/spool_jobs.h"

namespace {

namespace fs = std::filesystem;
using host::testing::TempRoot;
using namespace host::spooler;

// A file that cannot be opened reads as an empty string, so a comparison with "" holds for a
// missing file as well as for an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The error code keeps a missing folder from throwing; it gives an empty list instead. The names
// are sorted because directory order is unspecified and callers compare against fixed lists.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Opens a printer and closes it at the end of the scope.
struct Printer {
  // Null when the open failed; the destructor then closes nothing.
  HANDLE h = nullptr;
  // An access of 0 passes no defaults structure at all, which is a different request from a
  // structure asking for a given right. The name is copied because the platform call takes a
  // mutable pointer.
  Printer(const std::u16string& name, DWORD access) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    std::u16string n = name;
    if (!OpenPrinterW(n.data(), &h, access ? &defaults : nullptr)) h = nullptr;
  }
  ~Printer() {
    if (h) ClosePrinter(h);
  }
};

// A fresh root with one printer of `model` on a file port in the root.
class SpoolerTest : public ::testing::TestWithParam<const char16_t*> {
 protected:
  // The same path serves twice: as the UTF-16 port name of the printer and as the host path the
  // tests read back. The out folder has to exist before a job is sent, since a file port with no
  // folder fails with ERROR_PATH_NOT_FOUND.
  void SetUp() override {
    port_ = root_.path() + "/out/label.prn";
    fs::create_directories(root_.path() + "/out");
    PrinterSetup setup{u"Label Printer", GetParam(), host::Utf8ToUtf16(port_), {}, {}, {}, {}};
    ASSERT_EQ(AddPrinter(setup), ERROR_SUCCESS);
  }
  std::u16string Model() const { return GetParam(); }

  // Built before SetUp runs and destroyed after the test body, so the printer, its spool folder
  // and its port file all live inside one test's root.
  TempRoot root_;
  std::string port_;
};

// Every model of the catalogue.
const std::vector<const char16_t*> kModels = [] {
  // Collects the catalogue's wide name pointers, so a model added there is tested without a change
  // here.
  std::vector<const char16_t*> models;
  for (const auto& m : q7::catalog::kModels) models.push_back(m.wide_name);
  return models;
}();

// GoogleTest accepts only letters, digits and underscores in a parameter name and needs each to be
// unique. Dropping the rest turns Q-7700-8ZK into Q77008ZK; two models differing only in
// punctuation would collide.
std::string ModelTestName(const ::testing::TestParamInfo<const char16_t*>& info) {
  std::string s;
  for (char c : host::Utf16ToUtf8(info.param))
    if (std::isalnum(static_cast<unsigned char>(c))) s += c;
  return s;
}

// ---- printers and handles ----

TEST_P(SpoolerTest, PrintersOpenByNameWithoutCase) {
  // Both handles name the one installed printer, the second in another case and with full access.
  Printer exact(u"Label Printer", 0), other(u"LABEL printer", PRINTER_ALL_ACCESS);
  EXPECT_NE(exact.h, nullptr);
  EXPECT_NE(other.h, nullptr);
  // Starts as a non-null value so that the null check below proves the failing open cleared it.
  HANDLE h = reinterpret_cast<HANDLE>(1);
  char16_t unknown[] = u"No Such Printer";
  EXPECT_FALSE(OpenPrinterW(unknown, &h, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
  EXPECT_EQ(h, nullptr);
  // The handle reports the name as installed, not the spelling it was opened with.
  EXPECT_EQ(HandlePrinterName(other.h), u"Label Printer");
}

// A closed handle must fail in every call tried here, a second close included. The printer data
// call returns its error directly, while the others leave it as the last error.
TEST_P(SpoolerTest, AClosedHandleIsRefused) {
  HANDLE h = nullptr;
  char16_t name[] = u"Label Printer";
  ASSERT_TRUE(OpenPrinterW(name, &h, nullptr));
  ASSERT_TRUE(ClosePrinter(h));
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ClosePrinter(h));
  DWORD type, size = 0;
  char16_t value[] = u"x";
  EXPECT_EQ(GetPrinterDataW(h, value, &type, nullptr, 0, &size), ERROR_INVALID_HANDLE);
}

// Callers ask once with no buffer to learn the size, then again with a buffer of that size. Both
// steps are checked at each level, along with a buffer one byte short.
TEST_P(SpoolerTest, PrinterInformationAtEveryLevelWithTwoStepSizing) {
  Printer p(u"Label Printer", 0);
  ASSERT_NE(p.h, nullptr);
  for (DWORD level : {2u, 4u, 5u}) {
    SCOPED_TRACE(level);
    DWORD needed = 0;
    // Clears any earlier error, so the code checked next comes from this call.
    SetLastError(0);
    EXPECT_FALSE(GetPrinterW(p.h, level, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    ASSERT_GT(needed, 0u);
    // The 64 extra bytes past the needed size hold 0xEE as a guard; the first of them is checked
    // after the successful call.
    std::vector<BYTE> buffer(needed + 64, 0xEE);
    DWORD again = 0;
    // One byte short must fail like no buffer at all and still report the full size, so a caller
    // can retry with it.
    EXPECT_FALSE(GetPrinterW(p.h, level, buffer.data(), needed - 1, &again));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(again, needed);
    ASSERT_TRUE(GetPrinterW(p.h, level, buffer.data(), needed, &again));
    EXPECT_EQ(buffer[needed], 0xEE) << "nothing is written past the size needed";
    // Every string lies inside the caller's buffer.
    auto inside = [&](const void* s) {
      // The structure and its strings share one block that the caller frees as a whole, so a
      // string pointer outside that block would be left to nobody.
      auto* b = static_cast<const BYTE*>(s);
      return b >= buffer.data() && b < buffer.data() + needed;
    };
    if (level == 2) {
      auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
      EXPECT_TRUE(inside(info->pPrinterName));
      EXPECT_EQ(std::u16string(info->pPrinterName), u"Label Printer");
      EXPECT_EQ(std::u16string(info->pPortName), host::Utf8ToUtf16(port_));
      EXPECT_EQ(std::u16string(info->pDriverName), FindModel(Model())->driverName);
      EXPECT_EQ(std::u16string(info->pPrintProcessor), u"WinPrint");
      EXPECT_EQ(std::u16string(info->pDatatype), u"RAW");
      EXPECT_EQ(info->pServerName, nullptr) << "a local printer has no server name";
      EXPECT_EQ(info->pDevMode, nullptr) << "no settings stored yet";
      EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_LOCAL);
    } else if (level == 4) {
      auto* info = reinterpret_cast<PRINTER_INFO_4W*>(buffer.data());
      EXPECT_EQ(std::u16string(info->pPrinterName), u"Label Printer");
      EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_LOCAL);
    } else {
      auto* info = reinterpret_cast<PRINTER_INFO_5W*>(buffer.data());
      EXPECT_TRUE(inside(info->pPortName));
      EXPECT_EQ(std::u16string(info->pPortName), host::Utf8ToUtf16(port_));
    }
  }
  DWORD needed = 0;
  // Level 3 is refused as a level, not reported as a short buffer, even though the size passed is
  // 0.
  EXPECT_FALSE(GetPrinterW(p.h, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

// A DEVMODE of the model's size: the public part and a private part after it.
std::vector<BYTE> MakeDevMode(WORD extra, BYTE fill) {
  // Fills the whole block first and then copies the public part over its start, so only the
  // private part keeps the fill byte. With extra = 16 and fill = 1, the last 16 bytes are all 1.
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + extra, fill);
  // Zeroed, so the device name copied in below without its terminator still ends in a null.
  DEVMODEW dm{};
  std::u16string name = u"Label Printer";
  std::copy(name.begin(), name.end(), dm.dmDeviceName);
  dm.dmSpecVersion = 0x0401;
  dm.dmDriverVersion = 0x0328;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = extra;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = 257;
  std::memcpy(bytes.data(), &dm, sizeof dm);
  return bytes;
}

// The private part has no fixed length, so it is tried empty, at two middling sizes and at a large
// one. The fill follows the size (2700 gives 0x8C, 2652 gives 0x5C), so data left over from the
// previous round would not compare equal.
TEST_P(SpoolerTest, TheStoredDevModeIsKeptWholeAtAnySize) {
  for (WORD extra : {WORD(0), WORD(2700), WORD(2652), WORD(9000)}) {
    SCOPED_TRACE(extra);
    std::vector<BYTE> dm = MakeDevMode(extra, BYTE(extra & 0xFF));
    {
      Printer admin(u"Label Printer", PRINTER_ALL_ACCESS);
      PRINTER_INFO_2W change{};
      change.pDevMode = reinterpret_cast<DEVMODEW*>(dm.data());
      change.Attributes = PRINTER_ATTRIBUTE_LOCAL;
      ASSERT_TRUE(SetPrinterW(admin.h, 2, reinterpret_cast<BYTE*>(&change), 0));
    }
    // Closes the store between the write and the read, so the settings have to survive outside the
    // open store.
    host::registry::CloseStore();
    Printer p(u"Label Printer", 0);
    DWORD needed = 0;
    GetPrinterW(p.h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(p.h, 2, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    ASSERT_NE(info->pDevMode, nullptr);
    // The structure follows other data in the caller's buffer, so its offset must be rounded up to
    // a multiple of 8.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info->pDevMode) % 8, 0u);
    EXPECT_EQ(info->pDevMode->dmDriverExtra, extra);
    // Compares the public and private parts in one go, over the full size that was stored.
    EXPECT_EQ(0, std::memcmp(info->pDevMode, dm.data(), dm.size()));
  }
}

// A handle opened without defaults and one opened for use only are both refused before anything is
// stored. The later cases have the right but pass a bad structure or level, so they show the
// argument checks by themselves.
TEST_P(SpoolerTest, ChangingThePrinterNeedsTheRightToAdministerIt) {
  std::vector<BYTE> dm = MakeDevMode(16, 1);
  PRINTER_INFO_2W change{};
  change.pDevMode = reinterpret_cast<DEVMODEW*>(dm.data());
  Printer user(u"Label Printer", 0);
  EXPECT_FALSE(SetPrinterW(user.h, 2, reinterpret_cast<BYTE*>(&change), 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  Printer useOnly(u"Label Printer", PRINTER_ACCESS_USE);
  EXPECT_FALSE(SetPrinterW(useOnly.h, 2, reinterpret_cast<BYTE*>(&change), 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // A refused change must leave the printer without stored settings.
  EXPECT_TRUE(FindPrinter(u"Label Printer")->devMode.empty());

  Printer admin(u"Label Printer", PRINTER_ALL_ACCESS);
  // The change structure still points into this block, so editing it here is enough to alter what
  // the next call passes.
  reinterpret_cast<DEVMODEW*>(dm.data())->dmSize = 40;  // too small to be a DEVMODE
  EXPECT_FALSE(SetPrinterW(admin.h, 2, reinterpret_cast<BYTE*>(&change), 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(SetPrinterW(admin.h, 1, reinterpret_cast<BYTE*>(&change), 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

// ---- driver ----

TEST_P(SpoolerTest, DriverInformationNamesTheModelsFilesInItsFolder) {
  // The size is asked for with no environment named and then used with Windows NT x86 named, so
  // both must describe the same driver with the same length.
  Printer p(u"Label Printer", 0);
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverW(p.h, nullptr, 3, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::vector<BYTE> buffer(needed);
  DWORD again = 0;
  EXPECT_FALSE(GetPrinterDriverW(p.h, nullptr, 3, buffer.data(), needed - 1, &again));
  EXPECT_EQ(again, needed);
  char16_t env[] = u"Windows NT x86";
  ASSERT_TRUE(GetPrinterDriverW(p.h, env, 3, buffer.data(), needed, &again));
  auto* info = reinterpret_cast<DRIVER_INFO_3W*>(buffer.data());
  const ModelDriver* model = FindModel(Model());
  // Each model has its own folder below the version folder 3, so models with equally named files
  // do not overwrite each other.
  std::u16string folder = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\" + Model();
  EXPECT_EQ(info->cVersion, 3u);
  EXPECT_EQ(std::u16string(info->pName), model->driverName);
  EXPECT_EQ(std::u16string(info->pEnvironment), u"Windows NT x86");
  EXPECT_EQ(std::u16string(info->pDriverPath), folder + u"\\" + std::u16string(model->graphicsFile) + u".DLL");
  EXPECT_EQ(std::u16string(info->pConfigFile), folder + u"\\" + std::u16string(model->interfaceFile) + u".DLL");
  EXPECT_EQ(std::u16string(info->pHelpFile), folder + u"\\Q7XPD.HLP");
  EXPECT_EQ(std::u16string(info->pDefaultDataType), u"RAW");
  EXPECT_EQ(std::u16string(info->pMonitorName), u"TWZRN");
  // The dependent files are a list ending in an empty name.
  const WCHAR* d = info->pDependentFiles;
  int count = 0;
  while (*d) {
    // Steps over one name and its terminator. For "A", "B" and the closing empty name it moves two
    // characters twice and stops with a count of 2.
    d += host::WideLength(d) + 1;
    ++count;
  }
  EXPECT_EQ(count, 2);
  // The loop stops on the closing null itself, so one character further is the end of the list and
  // may at most touch the end of the buffer.
  EXPECT_LE(reinterpret_cast<const BYTE*>(d + 1), buffer.data() + needed);

  // The buffer is large enough here, so these failures can only come from the environment and the
  // level.
  char16_t wrong[] = u"Windows 4.0";
  EXPECT_FALSE(GetPrinterDriverW(p.h, wrong, 3, buffer.data(), needed, &again));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ENVIRONMENT);
  EXPECT_FALSE(GetPrinterDriverW(p.h, nullptr, 2, buffer.data(), needed, &again));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
}

TEST(DriverDirectory, TheLocalDriverDirectoryWithoutATrailingBackslash) {
  TempRoot root;
  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  std::u16string expected = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86";
  // The size is in bytes and counts the terminator: 40 characters give 41 * 2 = 82. A trailing
  // backslash would make it 84.
  EXPECT_EQ(needed, (expected.size() + 1) * 2);
  std::vector<WCHAR> buffer(needed / 2);
  // Two bytes short leaves room for the text but not for its terminator, which must still be
  // refused.
  EXPECT_FALSE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(buffer.data()), needed - 2,
                                          &needed));
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(buffer.data()), needed,
                                         &needed));
  EXPECT_EQ(std::u16string(buffer.data()), expected);
  // The directory must exist on the host, since a caller may go on to put files in it.
  EXPECT_TRUE(fs::is_directory(host::ToHostPath(expected)));
  // Another server's directory is refused although the buffer would be big enough.
  char16_t server[] = u"\\\\OTHER";
  EXPECT_FALSE(GetPrinterDriverDirectoryW(server, nullptr, 1, reinterpret_cast<BYTE*>(buffer.data()), needed,
                                          &needed));
}

TEST(DriverPaths, PlatformLibraryPathsMapToTheBuiltSharedLibraries) {
  TempRoot root;
  // A DLL path in the platform's form maps to a .so below the root, whichever case the extension
  // has, with the Windows and System32 folders in lower case. Model folders and file names keep
  // their case, and a help file keeps its extension.
  EXPECT_EQ(ModelDriverFile(u"Q-7700-8ZK", u"Q7XPA8UI"),
            u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Q-7700-8ZK\\Q7XPA8UI.DLL");
  EXPECT_EQ(ModuleFileForPlatformPath(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\Q-7700-12\\Q7XPD12.DLL"),
            root.path() + "/windows/system32/spool/drivers/w32x86/3/Q-7700-12/Q7XPD12.so");
  EXPECT_EQ(ModuleFileForPlatformPath(u"C:\\WINDOWS\\system32\\q7monnt.dll"), root.path() + "/windows/system32/q7monnt.so");
  EXPECT_EQ(ModuleFileForPlatformPath(u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\X\\Q7XPD.HLP"),
            root.path() + "/windows/system32/spool/drivers/w32x86/3/X/Q7XPD.HLP");
}

TEST(DriverPaths, InstallLinksTheBuiltLibrariesSoARebuildIsPickedUp) {
  TempRoot root;
  std::string build = root.path() + "/build";
  fs::create_directories(build + "/drivers/Q-7700-24");
  fs::create_directories(build + "/system");
  // Only the graphics library is written at first. The interface library is left out so that its
  // link can be seen to work once the file appears.
  std::ofstream(build + "/drivers/Q-7700-24/Q7XPD24.so") << "graphics";
  std::ofstream(build + "/system/q7monnt.so") << "monitor";
  setenv("Q7_BUILD_DIR", build.c_str(), 1);
  EXPECT_EQ(LinkModelDrivers(u"Q-7700-24"), ERROR_SUCCESS);
  EXPECT_EQ(LinkSystemLibraries(), ERROR_SUCCESS);
  EXPECT_EQ(LinkModelDrivers(u"Q-7700-24"), ERROR_SUCCESS) << "linking again replaces the links";
  std::string folder = root.path() + "/windows/system32/spool/drivers/w32x86/3/Q-7700-24";
  // Both links are listed although one of them has no target yet: a directory listing shows a
  // dangling link like any other entry.
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"Q7XPD24.so", "Q7XPD24UI.so"}));
  EXPECT_TRUE(fs::is_symlink(folder + "/Q7XPD24.so"));
  EXPECT_EQ(ReadFile(folder + "/Q7XPD24.so"), "graphics");
  // Creates the target after linking. Reading it through the existing link shows that nothing has
  // to be installed again after a build.
  std::ofstream(build + "/drivers/Q-7700-24/Q7XPD24UI.so") << "built later";
  EXPECT_EQ(ReadFile(folder + "/Q7XPD24UI.so"), "built later");
  EXPECT_EQ(ReadFile(root.path() + "/windows/system32/q7monnt.so"), "monitor");
  EXPECT_EQ(LinkModelDrivers(u"Q-9999"), ERROR_UNKNOWN_PRINTER_DRIVER);
  // The environment belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECTs, so a failed one still reaches this line.
  unsetenv("Q7_BUILD_DIR");
}

// ---- printer data ----

TEST_P(SpoolerTest, PrinterDataRoundTripsAndSizesLikeThePlatform) {
  // A patterned value, so shifted or cut data would not compare equal: byte 1 is 7, byte 36 is 252
  // and byte 37 wraps round to 3.
  std::vector<BYTE> tail(416);
  for (size_t i = 0; i < tail.size(); ++i) tail[i] = BYTE(i * 7);
  char16_t name[] = u"Private DevMode";
  {
    Printer admin(u"Label Printer", PRINTER_ALL_ACCESS);
    EXPECT_EQ(SetPrinterDataW(admin.h, name, REG_BINARY, tail.data(), DWORD(tail.size())), ERROR_SUCCESS);
  }
  // The value must come back from what was stored, not from the store still open since the write.
  host::registry::CloseStore();
  Printer reader(u"Label Printer", 0);
  char16_t otherCase[] = u"PRIVATE DEVMODE";
  DWORD type = 0, needed = 0;
  std::vector<BYTE> buffer(500, 0);
  // One byte short of 416. Printer data reports a short buffer as ERROR_MORE_DATA, unlike the
  // printer information calls.
  EXPECT_EQ(GetPrinterDataW(reader.h, otherCase, &type, buffer.data(), 415, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 416u);
  // Byte 1 is looked at because byte 0 of the pattern is 0 and could not show a partial copy.
  EXPECT_EQ(buffer[1], 0) << "a short buffer gets nothing";
  EXPECT_EQ(GetPrinterDataW(reader.h, otherCase, &type, nullptr, 0, &needed), ERROR_MORE_DATA);
  EXPECT_EQ(needed, 416u);
  EXPECT_EQ(GetPrinterDataW(reader.h, otherCase, &type, buffer.data(), 500, &needed), ERROR_SUCCESS);
  EXPECT_EQ(needed, 416u);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), buffer.begin()));
  char16_t empty[] = u"Empty";
  {
    Printer admin(u"Label Printer", PRINTER_ALL_ACCESS);
    // A value of no bytes is still a value: reading it succeeds with size 0, while a name never
    // stored gives ERROR_FILE_NOT_FOUND.
    ASSERT_EQ(SetPrinterDataW(admin.h, empty, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  }
  EXPECT_EQ(GetPrinterDataW(reader.h, empty, &type, nullptr, 0, &needed), ERROR_SUCCESS) << "nothing to deliver";
  EXPECT_EQ(needed, 0u);
  char16_t missing[] = u"FarmInformation";
  EXPECT_EQ(GetPrinterDataW(reader.h, missing, &type, buffer.data(), 500, &needed), ERROR_FILE_NOT_FOUND);
}

// Writing and deleting need the same right. For a refused handle the delete must also say access
// denied, not that the value is missing; for an allowed one it removes what was just written, so
// the next row starts without it.
TEST_P(SpoolerTest, OnlyAnAdministeringHandleWritesPrinterData) {
  DWORD one = 1;
  char16_t name[] = u"Permission";
  struct Case {
    const char* what;
    DWORD access;  // 0: no defaults
    DWORD result;
  };
  const Case cases[] = {
      {"no defaults", 0, ERROR_ACCESS_DENIED},
      {"use", PRINTER_ACCESS_USE, ERROR_ACCESS_DENIED},
      {"administer", PRINTER_ACCESS_ADMINISTER, ERROR_SUCCESS},
      {"all access", PRINTER_ALL_ACCESS, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printer p(u"Label Printer", c.access);
    ASSERT_NE(p.h, nullptr);
    EXPECT_EQ(SetPrinterDataW(p.h, name, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), c.result);
    EXPECT_EQ(DeletePrinterDataW(p.h, name), c.result);
  }
}

TEST_P(SpoolerTest, OrdinaryUserIsRefusedAdministeringAndGivenUse) {
  // Makes the caller an ordinary user for the opens below. Asking for administering rights must
  // then fail at the open itself, not at a later write.
  SetCallerIsAdministrator(false);
  struct Case {
    const char* what;
    DWORD access;  // 0: no defaults
    bool opens;
  };
  const Case cases[] = {
      {"no defaults", 0, true},
      {"use", PRINTER_ACCESS_USE, true},
      {"read", PRINTER_READ, true},
      {"administer", PRINTER_ACCESS_ADMINISTER, false},
      {"all access", PRINTER_ALL_ACCESS, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Printer p(u"Label Printer", c.access);
    EXPECT_EQ(p.h != nullptr, c.opens);
    if (!c.opens) {
      EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    }
  }
  {
    // A monitor working on the user's job acts as the spooler.
    SpoolerSelf self;
    // The same request that was refused above succeeds while the scoped object is alive.
    Printer p(u"Label Printer", PRINTER_ALL_ACCESS);
    EXPECT_NE(p.h, nullptr);
  }
  // Takes the override back. Nothing above leaves the test early on a failed check, so this line
  // is reached.
  SetCallerIsAdministrator(std::nullopt);
}

// Opens the handle before the delete and uses it afterwards. The registry key is then looked for
// directly, because a write that creates its key on demand could restore part of the printer.
TEST_P(SpoolerTest, DeletedPrinterMakesItsHandlesStale) {
  Printer admin(u"Label Printer", PRINTER_ALL_ACCESS);
  ASSERT_EQ(DeletePrinter(u"label printer"), ERROR_SUCCESS);
  DWORD one = 1;
  char16_t name[] = u"Permission";
  EXPECT_EQ(SetPrinterDataW(admin.h, name, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_INVALID_HANDLE);
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Label Printer",
                          0, KEY_READ, &key),
            LONG(ERROR_FILE_NOT_FOUND))
      << "a write through a stale handle must not bring the printer back";
  EXPECT_EQ(DeletePrinter(u"Label Printer"), ERROR_INVALID_PRINTER_NAME);
}

// ---- jobs ----

DWORD StartJob(HANDLE h, const char16_t* doc, const char16_t* output = nullptr, const char16_t* type = u"RAW") {
  // The structure holds bare pointers, so these copies must live until the call returns. A null
  // output or type is passed on as null, not as an empty string.
  std::u16string d = doc, o = output ? output : u"", t = type ? type : u"";
  DOC_INFO_1W info{d.data(), output ? o.data() : nullptr, type ? t.data() : nullptr};
  return StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&info));
}

TEST_P(SpoolerTest, AJobReachesTheFilePortWholeAndReplacesTheOldFile) {
  // Longer than nothing but shorter than the new job; the empty second job below is what shows
  // that no old bytes stay behind.
  std::ofstream(port_) << "an older and longer job that must disappear completely";
  Printer p(u"Label Printer", 0);
  DWORD id = StartJob(p.h, u"label 1");
  ASSERT_NE(id, 0u);
  EXPECT_EQ(CurrentJobId(p.h), id);
  ASSERT_TRUE(StartPagePrinter(p.h));
  // The literal is split because A is a hex digit and would otherwise be read into the escape.
  // Both parts make 200002 bytes, which the send reads as three chunks of 65536 and one of 3394.
  std::string part1 = "\x1b" "A", part2(200000, 'x');  // more than one chunk to the port
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(p.h, part1.data(), DWORD(part1.size()), &written));
  EXPECT_EQ(written, part1.size());
  // Bytes from the host's own entry point go into the same open job, after those of the platform
  // call.
  ASSERT_TRUE(WriteJobBytes(p.h, part2.data(), DWORD(part2.size()), &written));
  // A null pointer is accepted when the size is 0; with any other size it is an invalid parameter.
  ASSERT_TRUE(WritePrinter(p.h, nullptr, 0, &written));
  EXPECT_EQ(written, 0u);
  ASSERT_TRUE(EndPagePrinter(p.h));
  EXPECT_EQ(ReadFile(port_), "an older and longer job that must disappear completely") << "sent only at the end";
  ASSERT_TRUE(EndDocPrinter(p.h));
  EXPECT_EQ(CurrentJobId(p.h), 0u);
  EXPECT_EQ(ReadFile(port_), part1 + part2);
  EXPECT_EQ(FilesIn(root_.path() + "/out"), std::vector<std::string>{"label.prn"}) << "no temporary file left";
  // Checks for the job record as well as the spool file, since both are kept in this folder.
  EXPECT_TRUE(FilesIn(SpoolDirectory()).empty()) << "a sent job leaves no spool file";

  // The next id is kept in the root's registry, so it goes up even though the first job's files
  // are gone.
  DWORD next = StartJob(p.h, u"label 2");
  EXPECT_GT(next, id) << "job ids are not reused";
  // With no bytes written, the send reaches the end of the spool file at once and still ends the
  // port job, which replaces the target.
  ASSERT_TRUE(EndDocPrinter(p.h));
  EXPECT_EQ(ReadFile(port_), "") << "an empty job gives an empty file";
}

TEST_P(SpoolerTest, AJobThePortCannotTakeStaysInTheSpoolFolder) {
  Printer p(u"Label Printer", 0);
  // Removed after the printer is installed, so only the send can notice. Starting and writing
  // still succeed because they touch the spool folder alone.
  fs::remove_all(root_.path() + "/out");  // the port's folder is gone
  DWORD id = StartJob(p.h, u"kept");
  ASSERT_NE(id, 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(p.h, const_cast<char*>("data"), 4, &written));
  // The failure shows up at the end of the document. A file port gets no retries, so there is no
  // pause before it.
  EXPECT_FALSE(EndDocPrinter(p.h));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  std::string spool = SpoolDirectory() + "/" + std::to_string(id);
  EXPECT_EQ(ReadFile(spool + ".spl"), "data");
  // The record says failed, as the interrupted state is kept for a send that ended with
  // ERROR_CANCELLED.
  EXPECT_NE(ReadFile(spool + ".job").find("state=failed\n"), std::string::npos);
  EXPECT_EQ(CurrentJobId(p.h), 0u) << "the handle is free for the next job";
}

TEST_P(SpoolerTest, JobCallsOutOfOrderAreRefused) {
  Printer p(u"Label Printer", 0);
  // Starts non-zero so the check below proves that a refused write still sets the count to 0.
  DWORD written = 7;
  EXPECT_FALSE(WritePrinter(p.h, const_cast<char*>("x"), 1, &written));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(EndDocPrinter(p.h));
  EXPECT_EQ(GetLastError(), ERROR_SPL_NO_STARTDOC);
  EXPECT_FALSE(StartPagePrinter(p.h));
  // The data type is checked before a job is made, so this refusal leaves the handle free for the
  // next start.
  EXPECT_EQ(StartJob(p.h, u"emf", nullptr, u"NT EMF 1.008"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATATYPE);
  // A null data type is taken as RAW.
  ASSERT_NE(StartJob(p.h, u"first", nullptr, nullptr), 0u);
  EXPECT_EQ(StartJob(p.h, u"second"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_STATE);
  // The level is checked first, ahead of the null pointer and of the job already open.
  EXPECT_EQ(StartDocPrinterW(p.h, 2, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_LEVEL);
  // Succeeds because the refused second start left the first job open; the abort after it finds
  // none.
  EXPECT_TRUE(AbortPrinter(p.h));
  EXPECT_FALSE(AbortPrinter(p.h));
}

TEST_P(SpoolerTest, ClosingAHandleDropsItsUnfinishedJob) {
  {
    // The handle closes at the end of this block with its document still open. The half-written
    // bytes must reach neither the port nor the folder of kept jobs.
    Printer p(u"Label Printer", 0);
    ASSERT_NE(StartJob(p.h, u"unfinished"), 0u);
    DWORD written;
    ASSERT_TRUE(WritePrinter(p.h, const_cast<char*>("half"), 4, &written));
  }
  EXPECT_FALSE(fs::exists(port_));
  EXPECT_TRUE(FilesIn(SpoolDirectory()).empty());
}

TEST_P(SpoolerTest, AnOutputFileTakesTheJobInsteadOfThePort) {
  Printer p(u"Label Printer", 0);
  std::u16string other = host::Utf8ToUtf16(root_.path() + "/out/other.prn");
  // The output file travels with the job and is used at the send in place of the printer's port,
  // so the port's own file is never created.
  ASSERT_NE(StartJob(p.h, u"to file", other.c_str()), 0u);
  DWORD written;
  ASSERT_TRUE(WritePrinter(p.h, const_cast<char*>("elsewhere"), 9, &written));
  ASSERT_TRUE(EndDocPrinter(p.h));
  EXPECT_EQ(ReadFile(root_.path() + "/out/other.prn"), "elsewhere");
  EXPECT_FALSE(fs::exists(port_));
}

TEST_P(SpoolerTest, OpenJobsAreCountedInThePrinterInformation) {
  // The job is opened on one handle and counted through the other, so the count belongs to the
  // printer and not to the handle.
  Printer a(u"Label Printer", 0), b(u"Label Printer", 0);
  ASSERT_NE(StartJob(a.h, u"one"), 0u);
  DWORD needed = 0;
  GetPrinterW(b.h, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed);
  ASSERT_TRUE(GetPrinterW(b.h, 2, buffer.data(), needed, &needed));
  EXPECT_EQ(reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->cJobs, 1u);
  AbortPrinter(a.h);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, SpoolerTest, ::testing::ValuesIn(kModels), ModelTestName);

// ---- installing ----

TEST(AddPrinter, RefusesBadSetupsAndChangesNothing) {
  TempRoot root;
  // The setup's first three fields are name, model and port. This printer gives the duplicate case
  // something to clash with and is the only one that may remain at the end.
  ASSERT_EQ(AddPrinter({u"Existing", u"Q-7700-12", u"/tmp/x.prn", {}, {}, {}, {}}), ERROR_SUCCESS);
  struct Case {
    const char* what;
    PrinterSetup setup;
    DWORD result;
  };
  // Each row has one thing wrong with it, so the expected error can be tied to that field.
  const Case cases[] = {
      {"unknown model", {u"P", u"Q-7700-99", u"/tmp/x.prn", {}, {}, {}, {}}, ERROR_UNKNOWN_PRINTER_DRIVER},
      {"empty name", {u"", u"Q-7700-12", u"/tmp/x.prn", {}, {}, {}, {}}, ERROR_INVALID_PRINTER_NAME},
      {"backslash", {u"a\\b", u"Q-7700-12", u"/tmp/x.prn", {}, {}, {}, {}}, ERROR_INVALID_PRINTER_NAME},
      {"comma", {u"a,b", u"Q-7700-12", u"/tmp/x.prn", {}, {}, {}, {}}, ERROR_INVALID_PRINTER_NAME},
      {"too long", {std::u16string(221, u'p'), u"Q-7700-12", u"/tmp/x.prn", {}, {}, {}, {}},
       ERROR_INVALID_PRINTER_NAME},
      {"no port", {u"P", u"Q-7700-12", u"", {}, {}, {}, {}}, ERROR_UNKNOWN_PORT},
      {"same name in other case", {u"EXISTING", u"Q-7700-8", u"/tmp/y.prn", {}, {}, {}, {}},
       ERROR_PRINTER_ALREADY_EXISTS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(AddPrinter(c.setup), c.result);
  }
  auto printers = ListPrinters();
  ASSERT_EQ(printers.size(), 1u);
  EXPECT_EQ(printers[0].model, u"Q-7700-12");
  EXPECT_EQ(printers[0].port, u"/tmp/x.prn");
  // Names of 220 characters are the longest taken: 221 is refused above, and 220 is installed
  // below once this shows it is not there yet.
  EXPECT_TRUE(FindPrinter(std::u16string(220, u'p')) == std::nullopt);
  EXPECT_EQ(AddPrinter({std::u16string(220, u'p'), u"q-7700-8zk", u"/tmp/x.prn", {}, {}, {}, {}}), ERROR_SUCCESS);
  EXPECT_EQ(FindPrinter(std::u16string(220, u'p'))->model, u"Q-7700-8ZK") << "the model's own spelling is stored";
}

TEST(AddPrinter, EveryModelIsInstallableWithItsDriverName) {
  TempRoot root;
  for (const ModelDriver& m : InstallableModels()) {
    std::u16string name = u"P " + std::u16string(m.model);
    ASSERT_EQ(AddPrinter({name, std::u16string(m.model), u"/tmp/x.prn", {}, {}, {}, {}}), ERROR_SUCCESS);
    EXPECT_EQ(FindPrinter(name)->driverName, m.driverName);
  }
  // A fixed count, to be changed together with the set of installable models.
  EXPECT_EQ(ListPrinters().size(), 5u);
  EXPECT_EQ(std::u16string(FindModel(u"Q-7700-8ZK")->interfaceFile), u"Q7XPA8UI");
}

TEST(PortRoute, FilePortsAreFilePathsOrFile) {
  EXPECT_TRUE(IsFilePort(u"/tmp/out.prn"));
  EXPECT_TRUE(IsFilePort(u"C:\\labels\\out.prn"));
  EXPECT_TRUE(IsFilePort(u"file:"));
  EXPECT_FALSE(IsFilePort(u"LPT1:"));
  EXPECT_FALSE(IsFilePort(u"IP_192.168.0.10"));
  // The last argument, the output file, is left at its default here, and FILE: has no path of its
  // own.
  auto job = OpenPortJob(u"P", u"FILE:", u"doc", 1);
  EXPECT_EQ(job, nullptr) << "FILE: without an output file has nowhere to go";
  // A port nobody provides gives ERROR_UNKNOWN_PORT, while a known device port with no device
  // behind it gives ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(OpenPortJob(u"P", u"COM9:", u"doc", 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_UNKNOWN_PORT);
}

// A device port's job goes to the device of that name the root defines (a
// regular file standing in for one gets the job whole); with no device
// defined the job has nowhere to go.
TEST(PortRoute, DevicePortsWriteToTheRootsDeviceOfTheirName) {
  TempRoot root;
  EXPECT_EQ(OpenPortJob(u"P", u"COM1:", u"doc", 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The device's file name is the port name in upper case without its colon. FILE: is no device
  // and gives an empty path.
  EXPECT_EQ(DevicePortPath(u"lpt2:"), root.path() + "/devices/LPT2");
  EXPECT_EQ(DevicePortPath(u"FILE:"), "");
  std::filesystem::create_directories(root.path() + "/devices");
  // Existing content that the job must replace: the file ends up as "label", not "before|label".
  std::ofstream(root.path() + "/devices/LPT2") << "before|";
  auto job = OpenPortJob(u"P", u"LPT2:", u"doc", 2);
  ASSERT_NE(job, nullptr);
  DWORD written = 0;
  ASSERT_TRUE(job->Write(reinterpret_cast<const BYTE*>("label"), 5, &written));
  EXPECT_EQ(written, 5u);
  EXPECT_TRUE(job->End());
  EXPECT_EQ(ReadFile(root.path() + "/devices/LPT2"), "label");
}

TEST(PortRoute, AnUnfinishedFileJobLeavesTheTargetAlone) {
  TempRoot root;
  std::string target = root.path() + "/t.prn";
  std::ofstream(target) << "old";
  {
    auto job = OpenPortJob(u"P", host::Utf8ToUtf16(target), u"doc", 5);
    ASSERT_NE(job, nullptr);
    DWORD written = 0;
    // The write is accepted, yet the target must not change before End is called.
    ASSERT_TRUE(job->Write(reinterpret_cast<const BYTE*>("new"), 3, &written));
    EXPECT_EQ(written, 3u);
  }  // abandoned without End
  EXPECT_EQ(ReadFile(target), "old");
  // The target lies directly in the root, so this one-level listing covers the folder where a
  // leftover part file would sit beside it.
  for (const std::string& f : FilesIn(root.path())) EXPECT_EQ(f.find(".q7part"), std::string::npos) << f;
}

}  // namespace
