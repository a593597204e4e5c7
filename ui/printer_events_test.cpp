// Printer events: what initialisation leaves in the printer's data for each
// of the model's two device names, byte for byte, and which events are taken.
#include <cstring>
#include <string>
#include <vector>

#include "model/model_tables.h"
#include "model/settings_block.h"
#include "plat/errors.h"
#include "plat/interface_driver.h"
#include "plat/registry.h"
#include "spooler/printer_store.h"
#include "ui/ui_test_fixture.h"

namespace {

// The user-mode rendering DLL each model names, with its terminating NUL.
std::u16string UserModeFile() {
  // Each name gets an explicit NUL, which then counts in size(): "Q7XPD8UM" gives 9 units. Any
  // model not named here falls through to that last name.
  const std::string model = g_ModelProfile.ModelName;
  if (model == "Q-7700-12ZK" || model == "Q-7700-12") return std::u16string(u"Q7XPD12UM") + u'\0';
  if (model == "Q-7700-24") return std::u16string(u"Q7XPD24UM") + u'\0';
  return std::u16string(u"Q7XPD8UM") + u'\0';
}

// Adds a second printer, installed under the user-mode name, beside the fixture's own, so both
// outcomes of the driver name comparison can be tested.
class PrinterEvent : public ui_test::PrinterFixture {
 protected:
  static constexpr const char16_t* kUserModeName = u"Label Printer UM";

  void SetUp() override {
    // The base set-up comes first; the second printer is added on top of it.
    PrinterFixture::SetUp();
    host::spooler::PrinterSetup setup;
    setup.name = kUserModeName;
    setup.model = ui_test::ModelName();
    setup.port = u"/tmp/q7-ui-test.prn";
    setup.userModeName = true;
    ASSERT_EQ(host::spooler::AddPrinter(setup), ERROR_SUCCESS);
  }

  // The name is taken by value because DrvPrinterEvent wants a writable string; the copy lives
  // until the call returns.
  BOOL Raise(std::u16string name, INT event) { return DrvPrinterEvent(name.data(), event, 0, 0); }

  // A printer-data value: its type and bytes; type 0 when absent.
  std::pair<DWORD, std::vector<BYTE>> Data(std::u16string printer, std::u16string value) {
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    EXPECT_TRUE(OpenPrinterW(printer.data(), &h, &defaults));
    DWORD type = 0, needed = 0;
    // A value longer than this buffer would make the read fail and so look absent to the tests.
    std::vector<BYTE> bytes(4096);
    DWORD rc = GetPrinterDataW(h, value.data(), &type, bytes.data(), DWORD(bytes.size()), &needed);
    // Closed before the result is examined, so the early return leaves no handle open.
    ClosePrinter(h);
    if (rc != ERROR_SUCCESS) return {0, {}};
    // On success `needed` holds the value's length in bytes, so the comparisons see exactly what
    // was stored.
    bytes.resize(needed);
    return {type, bytes};
  }

  // The tail of the model defaults, as the settings block makes them.
  static std::vector<BYTE> DefaultTail() {
    // The reset gets neither handle nor name here, while the driver passes both; the tests
    // therefore also require that the tail does not depend on them.
    SelfDMode block{};
    UdcResetSelfDMode(&block, nullptr, nullptr);
    const BYTE* tail = reinterpret_cast<const BYTE*>(&block.RegDModeArea);
    return std::vector<BYTE>(tail, tail + kRegDModeSize);
  }
};

TEST_F(PrinterEvent, InitialisationUnderThePlainNameStoresOnlyTheDefaults) {
  ASSERT_TRUE(Raise(kName, PRINTER_EVENT_INITIALIZE));
  auto tail = Data(kName, u"Private DevMode");
  EXPECT_EQ(tail.first, REG_BINARY);
  EXPECT_EQ(tail.second, DefaultTail());
  // Type 0 is the helper's mark for an absent value. The checks above show that the event did
  // write, so the absence is not just a skipped initialisation.
  EXPECT_EQ(Data(kName, u"SPLUserModePrinterDriver").first, 0u);
}

TEST_F(PrinterEvent, InitialisationUnderTheUserModeNameAlsoNamesTheRenderingDll) {
  ASSERT_TRUE(Raise(kUserModeName, PRINTER_EVENT_INITIALIZE));
  EXPECT_EQ(Data(kUserModeName, u"Private DevMode").second, DefaultTail());
  auto dll = Data(kUserModeName, u"SPLUserModePrinterDriver");
  EXPECT_EQ(dll.first, REG_SZ);
  const std::u16string expected = UserModeFile();
  // The sizes must agree before memcmp, which would otherwise read past the shorter buffer. A
  // 9-unit name, NUL included, makes 18 bytes.
  ASSERT_EQ(dll.second.size(), expected.size() * 2);
  EXPECT_EQ(std::memcmp(dll.second.data(), expected.data(), dll.second.size()), 0);
}

TEST_F(PrinterEvent, InitialisingAPrinterThatCannotBeOpenedSucceedsQuietly) {
  // The open fails, both writes are skipped and the event still reports success.
  EXPECT_TRUE(Raise(u"Nobody", PRINTER_EVENT_INITIALIZE));
}

TEST_F(PrinterEvent, TakesTheSpoolersEventsAndRefusesOthers) {
  // PRINTER_EVENT_INITIALIZE is left out on purpose of the check after the loop, which needs a
  // printer whose defaults were never stored.
  for (INT event : {PRINTER_EVENT_ADD_CONNECTION, PRINTER_EVENT_DELETE_CONNECTION, PRINTER_EVENT_DELETE,
                    PRINTER_EVENT_CACHE_REFRESH, PRINTER_EVENT_CACHE_DELETE})
    EXPECT_TRUE(Raise(kName, event)) << event;
  EXPECT_EQ(Data(kName, u"Private DevMode").first, 0u) << "only initialisation writes";
  for (INT event : {0, PRINTER_EVENT_ATTRIBUTES_CHANGED, 8, -1}) {
    // Reset on each pass, so every refused event has to set the error itself.
    SetLastError(0);
    EXPECT_FALSE(Raise(kName, event)) << event;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << event;
  }
}

}  // namespace
