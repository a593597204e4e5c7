// The spooler and the application side reaching this model's driver as the
// platform's do: installation through the driver's printer event and default
// DEVMODE, document properties without a sheet, device capabilities, and a
// device context made without a DEVMODE.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "model/self_dmode.h"
#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "plat/registry.h"
#include "spooler/printer_store.h"
#include "ui/ui_test_fixture.h"

namespace {

// Installs a printer in a temporary root and then reaches the driver through the public spooler
// calls, as an application would. Every test starts from Install; most then compare what the
// spooler stored, or what DocumentPropertiesW and DeviceCapabilitiesW return, with the driver's
// own form and profile. Open collects its handles in opened_, and TearDown closes them, so the
// helpers can open a new one for each call.
constexpr LONG kForm = LONG(kDevModeFormSize);

class DriverRoad : public testing::Test {
 protected:
  static constexpr const char16_t* kName = u"Packing Line";

  DWORD Install(bool userMode = false, host::spooler::InstallStage* stage = nullptr) {
    host::spooler::PrinterSetup setup;
    setup.name = kName;
    setup.model = ui_test::ModelName();
    setup.port = u"/tmp/q7-ui-road.prn";
    setup.userModeName = userMode;
    return host::spooler::InstallPrinter(setup, stage);
  }
  HANDLE Open() {
    // OpenPrinterW takes a writable string, so it gets a local copy of the constant name.
    std::u16string n = kName;
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(n.data(), &h, nullptr));
    opened_.push_back(h);
    return h;
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the handles are closed while the
    // temporary root still exists.
    for (HANDLE h : opened_) ClosePrinter(h);
  }
  // The driver's form for `in` under `mode`, through the spooler.
  LONG Properties(DEVMODEW* out, DEVMODEW* in, DWORD mode) {
    std::u16string n = kName;
    return DocumentPropertiesW(nullptr, Open(), n.data(), out, in, mode);
  }
  // The raw bytes of a printer data value. Any failed read gives an empty vector, be it a missing
  // value or one above 4096 bytes, so the tests take empty to mean not stored.
  std::vector<BYTE> Value(const char16_t* name) {
    std::u16string v = name;
    DWORD type = 0, needed = 0;
    std::vector<BYTE> bytes(4096);
    if (GetPrinterDataW(Open(), v.data(), &type, bytes.data(), DWORD(bytes.size()), &needed) != ERROR_SUCCESS)
      return {};
    // Cut to the bytes really stored, so that size() can be compared directly.
    bytes.resize(needed);
    return bytes;
  }

  host::testing::TempRoot root_;
  std::vector<HANDLE> opened_;
};

TEST_F(DriverRoad, InstallationStoresTheDriversDefaultsAndTail) {
  ASSERT_EQ(Install(), ERROR_SUCCESS);
  auto record = host::spooler::FindPrinter(kName);
  ASSERT_TRUE(record);
  ASSERT_EQ(record->devMode.size(), size_t(kForm));
  std::vector<BYTE> fresh(kForm);
  // With no input DEVMODE the driver answers from the printer's stored settings, so the result
  // must match the record byte for byte.
  ASSERT_EQ(Properties(reinterpret_cast<DEVMODEW*>(fresh.data()), nullptr, DM_OUT_BUFFER), 1);
  EXPECT_EQ(record->devMode, fresh) << "the stored DEVMODE is the driver's own";
  DWORD signature;
  std::memcpy(&signature, record->devMode.data() + kForm - 4, 4);
  EXPECT_EQ(signature, kSelfDModeSignature);
  EXPECT_EQ(Value(u"Private DevMode").size(), size_t(kRegDModeSize));
  // This value belongs to an installation under the user mode name, which the next test makes.
  EXPECT_TRUE(Value(u"SPLUserModePrinterDriver").empty());
}

TEST_F(DriverRoad, InstallationUnderTheUserModeNameNamesTheRenderingDll) {
  ASSERT_EQ(Install(true), ERROR_SUCCESS);
  auto record = host::spooler::FindPrinter(kName);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->driverName, std::u16string(g_ModelProfile.DeviceNameUserMode));
  std::vector<BYTE> dll = Value(u"SPLUserModePrinterDriver");
  // The stored string includes its terminating NUL, and sizes are in bytes: a name of 10 units
  // takes 22.
  std::u16string expected = std::u16string(g_ModelProfile.DriverFileName[2]) + u'\0';
  ASSERT_EQ(dll.size(), expected.size() * 2);
  EXPECT_EQ(std::memcmp(dll.data(), expected.data(), dll.size()), 0);
}

TEST_F(DriverRoad, AnInstallWhoseDriverCannotBeLoadedLeavesNoPrinter) {
  // A build folder without drivers: the links are made, but lead nowhere.
  const char* build = std::getenv("Q7_BUILD_DIR");
  // Copied at once, because the pointer from getenv may no longer be valid after setenv.
  const std::string saved = build ? build : "";
  const std::string empty = root_.path() + "/no-build";
  std::filesystem::create_directories(empty);
  setenv("Q7_BUILD_DIR", empty.c_str(), 1);
  host::spooler::InstallStage stage{};
  const DWORD rc = Install(false, &stage);
  // Put back before the checks, since the second installation below needs the real drivers.
  setenv("Q7_BUILD_DIR", saved.c_str(), 1);
  EXPECT_NE(rc, ERROR_SUCCESS);
  EXPECT_EQ(stage, host::spooler::InstallStage::InterfaceDriver);
  // The failed attempt must leave no record behind, or the name would still be found here.
  EXPECT_FALSE(host::spooler::FindPrinter(kName));
  // With the drivers there the same printer installs.
  EXPECT_EQ(Install(), ERROR_SUCCESS);
}

TEST_F(DriverRoad, DocumentPropertiesWithoutASheet) {
  ASSERT_EQ(Install(), ERROR_SUCCESS);
  // Mode 0 only asks for the size, so no buffers are needed.
  EXPECT_EQ(Properties(nullptr, nullptr, 0), kForm);
  std::vector<BYTE> in(kForm), out(kForm + 4, 0xEE);
  // The request starts as the driver's own complete form; only then are two public fields changed
  // and marked in dmFields.
  ASSERT_EQ(Properties(reinterpret_cast<DEVMODEW*>(in.data()), nullptr, DM_OUT_BUFFER), 1);
  auto* request = reinterpret_cast<DEVMODEW*>(in.data());
  request->dmFields = DM_COPIES | DM_ORIENTATION;
  request->dmCopies = 12;
  request->dmOrientation = DMORIENT_LANDSCAPE;
  ASSERT_EQ(Properties(reinterpret_cast<DEVMODEW*>(out.data()), request, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
  const auto* merged = reinterpret_cast<const DEVMODEW*>(out.data());
  EXPECT_EQ(merged->dmCopies, 12);
  EXPECT_EQ(merged->dmOrientation, DMORIENT_LANDSCAPE);
  // The first of four guard bytes behind the form.
  EXPECT_EQ(out[kForm], 0xEE) << "nothing past the form";
  // Nothing asked to be written: nothing is.
  std::vector<BYTE> untouched(kForm, 0xEE);
  // DM_IN_BUFFER alone has no output flag, so the driver skips the conversion and still returns 1.
  EXPECT_EQ(Properties(reinterpret_cast<DEVMODEW*>(untouched.data()), request, DM_IN_BUFFER), 1);
  EXPECT_EQ(untouched[0], 0xEE);
}

TEST_F(DriverRoad, EntryPointsTheDriverLacksAreNotFound) {
  ASSERT_EQ(Install(), ERROR_SUCCESS);
  std::u16string n = kName;
  std::vector<BYTE> out(kForm);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  // The driver shows its sheets only through its own older entry points.
  const bool hasProperties = [] {
    const std::u16string path = host::spooler::ModelDriverFile(ui_test::ModelName(), g_ModelProfile.DriverFileName[1]);
    HMODULE m = LoadLibraryW(path.c_str());
    const bool has = m && GetProcAddress(m, "DrvDocumentProperties") != nullptr;
    if (m) FreeLibrary(m);
    return has;
  }();
  if (!hasProperties) {
    SetLastError(0);
    // DM_IN_PROMPT asks for a sheet, which needs the older entry; without it the call fails
    // instead of falling back to the form without a sheet.
    EXPECT_EQ(DocumentPropertiesW(nullptr, Open(), n.data(), dm, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), -1);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  }
  // Checked for both kinds of driver, as it does not depend on the export.
  EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, n.data(), dm, nullptr, DM_OUT_BUFFER), -1) << "no printer handle";
}

TEST_F(DriverRoad, DeviceCapabilitiesReachTheDriver) {
  ASSERT_EQ(Install(), ERROR_SUCCESS);
  // A null output asks only for the count, which then sizes the array for the second call.
  EXPECT_EQ(DeviceCapabilitiesW(kName, nullptr, DC_PAPERS, nullptr, nullptr), 11);
  std::vector<WORD> ids(11);
  // DC_PAPERS fills an array of WORDs, though the parameter is declared as a string pointer.
  EXPECT_EQ(DeviceCapabilitiesW(kName, nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(ids.data()), nullptr), 11);
  EXPECT_EQ(ids[0], 257);
  EXPECT_EQ(ids[10], 256);
  // The private part alone: the whole form less the 220 bytes of the public DEVMODE, for example
  // 2872 - 220 = 2652.
  EXPECT_EQ(DeviceCapabilitiesW(kName, nullptr, DC_EXTRA, nullptr, nullptr), kForm - 220);
  EXPECT_EQ(DeviceCapabilitiesW(u"Nobody", nullptr, DC_PAPERS, nullptr, nullptr), -1);
}

TEST_F(DriverRoad, DeletingAnInstalledPrinterRemovesIt) {
  ASSERT_EQ(Install(), ERROR_SUCCESS);
  EXPECT_EQ(host::spooler::DeletePrinter(kName), ERROR_SUCCESS);
  EXPECT_FALSE(host::spooler::FindPrinter(kName));
}

}  // namespace
