// The Information page of this build's model: its texts from the monitors'
// version resources and the stored firmware information, its test buttons
// through the test-page library, and the spooler calls behind them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/write_control.h"
#include "gdi/gdi_call_log.h"
#include "gdi/gdi_objects.h"
#include "gdi/memory_dcs.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "model/model_profile.h"
#include "plat/kernel.h"
#include "plat/resources.h"
#include "plat/spooler.h"
#include "registry/test_root.h"
#include "kernel/clock_control.h"
#include "spooler/driver_paths.h"
#include "spooler/monitor_loader.h"
#include "spooler/monitor_port_admin.h"
#include "spooler/printer_store.h"
#include "testing/loopback_printer.h"
#include "testing/test_printers.h"
#include "tests/support/printer_stream_decoder.h"
#include "ui/driver_instance.h"
#include "ui/information_page.h"
#include "ui/message_box_record.h"
#include "ui/printer_requests.h"
#include "ui/sheet_pages.h"
#include "windows/property_frame.h"
#include "windows/ui_record.h"
#include "windows/user_actions.h"

namespace {

// Widens byte by byte, which is right only while the model name is plain ASCII.
std::u16string ModelName() {
  const std::string n = g_ModelProfile.ModelName;
  return std::u16string(n.begin(), n.end());
}

// A printer of this build's model on `port`, and its Information page as the
// property sheet makes it.
class PageFixture : public ::testing::Test {
 protected:
  static constexpr const char16_t* kName = u"Label Printer";
  // The order matters: the driver file can be loaded only once the model's drivers are linked, and
  // the page needs the driver instance and the printer name before it opens. A failed ASSERT
  // leaves only this function, so a caller in a test body needs ASSERT_NO_FATAL_FAILURE around it.
  void Install(const std::u16string& port) {
    ASSERT_EQ(host::testing::InstallTestPrinter(kName, ModelName(), port), ERROR_SUCCESS);
    ASSERT_EQ(host::spooler::LinkModelDrivers(ModelName()), ERROR_SUCCESS);
    ASSERT_EQ(host::spooler::LinkSystemLibraries(), ERROR_SUCCESS);
    const std::u16string path =
        host::spooler::ModelDriverFile(ModelName(), g_ModelProfile.DriverFileName[1]);
    driver_ = LoadLibraryW(path.c_str());
    ASSERT_NE(driver_, nullptr) << GetLastError();
    CfcSetDriverInst(driver_);
    // The + 1 takes the terminating NUL along.
    std::copy_n(kName, std::char_traits<char16_t>::length(kName) + 1, sheet_->PrinterName);
  }
  // The window goes first, while the module that holds its template and its bitmap is still
  // loaded. The instance is cleared before FreeLibrary so that no stale handle stays behind for
  // the next test.
  void TearDown() override {
    frame_.reset();
    CfcSetDriverInst(nullptr);
    if (driver_) FreeLibrary(driver_);
  }
  // Whatever a test wants the page to show on opening (files, stored firmware, rights, printer
  // name) must be set up before this call. The sheet block travels to the dialog procedure as the
  // page's lParam.
  HWND Open() {
    page_ = PROPSHEETPAGEW{sizeof(PROPSHEETPAGEW), PSP_DEFAULT, driver_,
                           MAKEINTRESOURCEW(kInformationPageTemplate), nullptr, nullptr,
                           DocVersionProc, reinterpret_cast<LPARAM>(sheet_.get()), nullptr, nullptr};
    frame_ = std::make_unique<host::windows::PropertyFrame>(nullptr);
    frame_->AddPage(page_, u"情報");
    EXPECT_EQ(frame_->Activate(0), "");
    return frame_->PageWindow(0);
  }
  // The buffer starts zeroed, so a control that does not exist reads as empty text, just like an
  // empty one. Tests that expect an empty line therefore do not prove that the control is there.
  static std::u16string Text(HWND page, INT id) {
    WCHAR text[512] = {};
    GetDlgItemTextW(page, id, text, 512);
    return text;
  }
  // The value is 128 units, or 256 bytes: four slots of 32 units, slot i starting at unit i * 32.
  // A text of exactly 32 units fills its slot without a NUL. At most four texts fit, and `bytes`
  // may shorten the stored value but must not exceed 256.
  void StoreFirmware(const std::vector<std::u16string>& slots, size_t bytes = 256) {
    std::vector<WCHAR> value(128, 0);
    for (size_t i = 0; i < slots.size(); ++i) std::copy(slots[i].begin(), slots[i].end(), value.begin() + i * 32);
    HANDLE printer = nullptr;
    std::u16string name = kName;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    // Full access is asked for, so this must run before a test takes the administrator's rights
    // away.
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer, &all));
    std::u16string valueName = u"FarmInformation";
    EXPECT_EQ(SetPrinterDataW(printer, valueName.data(), 3 /* REG_BINARY */, reinterpret_cast<LPBYTE>(value.data()),
                              DWORD(bytes)),
              ERROR_SUCCESS);
    ClosePrinter(printer);
  }

  // Declared first and so destroyed last: the members below are gone before the temporary root is.
  host::testing::TempRoot root_;
  host::windows::UiScope ui_;
  HMODULE driver_ = nullptr;
  std::unique_ptr<UiData> sheet_ = std::make_unique<UiData>();  // zeroed: the page reads its printer name
  PROPSHEETPAGEW page_{};
  std::unique_ptr<host::windows::PropertyFrame> frame_;
};

class InformationPage : public PageFixture {
 protected:
  // The port is a file path below the temporary root, so these tests need no network.
  void SetUp() override { Install(host::Utf8ToUtf16(root_.path() + "/label.prn")); }
};

// The printer behind a network port: the firmware request goes through both
// monitors to the loopback printer, whose answer the language monitor stores.
class InformationFirmware : public PageFixture {
 protected:
  // Monitors left loaded by an earlier test are dropped first. Nothing is installed here: each
  // test calls Connect with its own number, which ends in Install.
  void SetUp() override { host::spooler::UnloadMonitors(); }
  // The printer on an address of this model's and test's own, so that all
  // tests of the five models can run side by side.
  void Connect(int test) {
    // The last part is 10 * (index + 1) + test: model index 0 with test 1 gives 11, index 4 with
    // test 3 gives 53. Test numbers must differ between tests and stay below 10, or two models
    // would meet: index 0 with test 10 would give 20, as would index 1 with test 0.
    const std::string address = "127.0.62." + std::to_string(10 * (Q7_MODEL_INDEX + 1) + test);
    printer_ = std::make_unique<host::testing::LoopbackPrinter>(address);
    std::string error;
    ASSERT_TRUE(printer_->Start(&error)) << error;
    const std::u16string port = u"IP_" + host::Utf8ToUtf16(address);
    // The port has to exist before Install puts a printer on it.
    ASSERT_TRUE(host::spooler::AddPortWithAddress(std::u16string(host::spooler::kTcpPortMonitorName), port,
                                                  host::Utf8ToUtf16(address)))
        << GetLastError();
    Install(port);
  }
  // The caller's rights are restored first, so that the clean-up and later tests do not run as an
  // ordinary user. The monitors are unloaded before the printer they talk to stops. The printer
  // may be null when a test ended before Connect made it.
  void TearDown() override {
    host::spooler::SetCallerIsAdministrator(std::nullopt);
    PageFixture::TearDown();
    host::spooler::UnloadMonitors();
    if (printer_) printer_->Stop();
  }
  std::unique_ptr<host::testing::LoopbackPrinter> printer_;
};

TEST_F(InformationPage, ShowsTheDriverAndTheMonitorsVersionsAndTheModelsTitle) {
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page, IDC_DRIVER_VERSION), u"Version - 3.40");
  EXPECT_EQ(Text(page, IDC_PM_VERSION), u"TCP/IP Port Monitor Version 1.1.0.3");
  EXPECT_EQ(Text(page, IDC_LM_VERSION), u"Language Monitor Version 1.02");  // from its Japanese block
  EXPECT_EQ(Text(page, IDC_MODEL_TITLE), u"VORTAN " + ModelName() + u" Printer Driver");
  // No firmware stored yet: the captions alone.
  EXPECT_EQ(Text(page, IDC_FARM_VERSION), u"\u3000\u3000\u3000ﾌｧｰﾑ： ");
  EXPECT_EQ(Text(page, IDC_PRINTER_NAME), u"プリンタ名： ");
  // Only the template with the ZK option has the second test button, so its presence must equal
  // the build's option.
  EXPECT_EQ(GetDlgItem(page, IDC_PRINT_APPLY_TEST) != nullptr, kZkOption);
}

TEST_F(InformationPage, TheLanguageMonitorsNewerFileIsReadFirst) {
  // The link is made before the page opens, since the version is read then. The older file stays
  // in place, and its 1.02 would show if it were still preferred.
  std::filesystem::create_symlink(Q7_UI_NEWER_LANGUAGE_MONITOR, host::SystemDirectory() + "/TWZRNW2.so");
  HWND page = Open();
  EXPECT_EQ(Text(page, IDC_LM_VERSION), u"Language Monitor Version 2.0.0.7");
}

TEST_F(InformationPage, TheLogoIsDrawnUnscaledInTheMiddleOfItsButton) {
  HWND page = Open();
  HDC target = CreateCompatibleDC(nullptr);  // the button's context
  // Counted after the target context was made, so the later comparison covers only what the
  // drawing itself creates.
  const size_t objects = host::gdi::LiveObjectCount();
  // The rectangle does not start at 0, so a centring that forgot its origin would fail: 10 + (201
  // - 1) / 2 = 110 and 20 + (61 - 1) / 2 = 50.
  DRAWITEMSTRUCT item{ODT_BUTTON, IDC_LOGO, 0, ODA_DRAWENTIRE, 0, GetDlgItem(page, IDC_LOGO), target,
                      RECT{10, 20, 211, 81}, 0};
  host::gdi::GdiCallRecorder calls;
  SendMessageW(page, WM_DRAWITEM, IDC_LOGO, reinterpret_cast<LPARAM>(&item));
  // The driver's bitmap 120 is 1 x 1: centred in 201 x 61 at (110, 50).
  const std::vector<host::gdi::GdiCall> blits = calls.Calls("BitBlt");
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0].args, (std::vector<LONG>{110, 50, 1, 1, 0, 0, LONG(SRCCOPY)}));
  // The memory context and the bitmap are gone again; another control draws nothing.
  EXPECT_EQ(host::gdi::LiveObjectCount(), objects);
  // The one context left is the test's own target.
  EXPECT_EQ(host::gdi::LiveMemoryDCCount(), 1u);
  // The id is changed in the structure and in wParam alike, so the page may go by either. The
  // count of blits must then stay at one.
  item.CtlID = IDC_PRINT_TEST;
  SendMessageW(page, WM_DRAWITEM, IDC_PRINT_TEST, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(calls.Calls("BitBlt").size(), 1u);
  EXPECT_TRUE(DeleteDC(target));
}

TEST_F(InformationPage, MonitorLinesStayEmptyWithoutTheirFiles) {
  // Both files go before the page opens. The page must still open, with empty lines instead of a
  // caption without a number.
  std::filesystem::remove(host::SystemDirectory() + "/q7monnt.so");
  std::filesystem::remove(host::SystemDirectory() + "/TWZRN.so");
  HWND page = Open();
  EXPECT_EQ(Text(page, IDC_PM_VERSION), u"");
  EXPECT_EQ(Text(page, IDC_LM_VERSION), u"");
}

TEST_F(InformationPage, ShowsTheStoredFirmwareSlotByTheirCaptions) {
  // The next slot follows directly with "OS 2.1", so a read past the 32 units would show in the
  // firmware line.
  const std::u16string full(32, u'F');  // a slot without a NUL: shown whole and no further
  // The slots are printer name, firmware, OS and resolution. Only 192 of the 256 bytes are stored,
  // which leaves out the fourth slot, so the page must go by the size it got back.
  StoreFirmware({u"Q-7700-12ZK", full, u"OS 2.1"}, 3 * 64);
  HWND page = Open();
  EXPECT_EQ(Text(page, IDC_PRINTER_NAME), u"プリンタ名： Q-7700-12ZK");
  EXPECT_EQ(Text(page, IDC_FARM_VERSION), u"\u3000\u3000\u3000ﾌｧｰﾑ： " + full);
  EXPECT_EQ(Text(page, IDC_OS_VERSION), u"         OS： OS 2.1");
  EXPECT_EQ(Text(page, IDC_RESOLUTION), u"    分解能： ");  // past the stored bytes
}

TEST_F(InformationPage, ThePrintTestSendsTheModelsTestSheet) {
  // Recording has to start before the click, as the job is written during it.
  host::engine::WriteRecorder capture;
  HWND page = Open();
  EXPECT_EQ(host::windows::ClickControl(page, IDC_PRINT_TEST), "");
  const q7::testing::PrinterStream stream = q7::testing::DecodePrinterStream(host::engine::WrittenBytes());
  ASSERT_TRUE(stream.ok()) << stream.error;
  EXPECT_EQ(std::count(stream.commands.begin(), stream.commands.end(), "TM1"), kZkOption ? 1 : 0);
  if (kZkOption) {
    // Without clearing, the second decoding would also contain the first sheet's commands.
    host::engine::ClearWriteLog();
    EXPECT_EQ(host::windows::ClickControl(page, IDC_PRINT_APPLY_TEST), "");
    const q7::testing::PrinterStream apply = q7::testing::DecodePrinterStream(host::engine::WrittenBytes());
    EXPECT_EQ(std::count(apply.commands.begin(), apply.commands.end(), "TM2"), 1);
  }
}

TEST_F(InformationPage, ALongPrinterNameReachesTheTestSheetWhole) {
  // Far longer than the 32 units of a DEVMODE's device name: a name taken from there would arrive
  // cut and open no printer.
  const std::u16string name = u"Label " + std::u16string(194, u'x');  // 200 characters
  ASSERT_EQ(host::testing::InstallTestPrinter(name, ModelName(), host::Utf8ToUtf16(root_.path() + "/long.prn")),
            ERROR_SUCCESS);
  // Replaces the name that Install put into the sheet block, and must come before Open. The block
  // needs room for 201 units.
  std::copy_n(name.c_str(), name.size() + 1, sheet_->PrinterName);
  host::gdi::GdiCallRecorder calls;
  host::ui::MessageBoxRecorder boxes;
  HWND page = Open();
  EXPECT_EQ(host::windows::ClickControl(page, IDC_PRINT_TEST), "");
  const std::vector<host::gdi::GdiCall> opened = calls.Calls("CreateDC");
  ASSERT_EQ(opened.size(), 1u);  // opened by the whole name at the first attempt
  EXPECT_EQ(opened[0].text, name);
  EXPECT_EQ(calls.Calls("StartDoc").size(), 1u);
  // No box may appear, so the job went through without an error shown to the user.
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(InformationPage, PortVersionsAreCutToTheirBufferAndEmptyWhenMissing) {
  // Twelve units hold 11 characters and the NUL, which is exactly "TCP/IP Port". The value is cut
  // and the call still succeeds.
  WCHAR text[12] = {u'#'};
  EXPECT_TRUE(GetPortVersion(u"q7monnt.dll", text, 12, u"\\StringFileInfo\\040904B0\\ProductVersion",
                             u"TCP/IP Port Monitor Version %s"));
  EXPECT_EQ(std::u16string(text), u"TCP/IP Port");
  // This file has its value in the Japanese block 041104B0, as the call after next shows, and
  // asking for the English block fails. The buffer still holds the text of the first call, so the
  // empty result proves that a failure clears it.
  EXPECT_FALSE(GetPortVersion(u"TWZRN.dll", text, 12, u"\\StringFileInfo\\040904B0\\ProductVersion", u"%s"));
  EXPECT_EQ(text[0], 0);
  EXPECT_TRUE(GetPortVersion(u"TWZRN.dll", text, 12, u"\\StringFileInfo\\041104B0\\ProductVersion", u"%s"));
  EXPECT_FALSE(GetPortVersion(u"nothere.dll", text, 12, u"\\StringFileInfo\\041104B0\\ProductVersion", u"%s"));
}

TEST_F(InformationPage, PrintersOpenByPurposeAndRawJobsGoWhole) {
  // Starts as a non-null value, so the null afterwards proves that a refused purpose writes the
  // handle.
  HANDLE printer = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(RtcOpenPrinter(kName, 5, &printer));
  EXPECT_EQ(printer, nullptr);
  for (INT purpose : {1, 2, 3, 4}) {
    ASSERT_TRUE(RtcOpenPrinter(kName, purpose, &printer)) << purpose;
    EXPECT_TRUE(RtcClosePrinter(printer));
  }
  // The handle still holds the value of the last closed printer, so the null check after it again
  // proves a write.
  EXPECT_FALSE(RtcOpenPrinter(u"Nobody", 4, &printer));
  EXPECT_EQ(printer, nullptr);

  DWORD written = 7;
  // The literal is split because a hex escape takes every hex digit that follows: "\x1bA" would be
  // read as one number. The array has 5 bytes with its NUL, and 4 are sent.
  char data[] = "\x1b" "A\x1bZ";
  EXPECT_TRUE(RtcWritePrinter(kName, u"raw", nullptr, data, 4, &written));
  EXPECT_EQ(written, 4u);
  // A job of null data and 0 bytes still succeeds: its name alone carries the request.
  EXPECT_TRUE(RtcWritePrinter(kName, u"<<<<GetInfomation>>>>", nullptr, nullptr, 0, &written));
  EXPECT_EQ(written, 0u);
  // Set again to a value no call here returns, so that the 0 after the failure is seen to be
  // written.
  written = 7;
  EXPECT_FALSE(RtcWritePrinter(u"Nobody", u"raw", nullptr, data, 4, &written));
  EXPECT_EQ(written, 0u);
}

TEST_F(InformationFirmware, TheRequestShowsWhatThePrinterAnswered) {
  ASSERT_NO_FATAL_FAILURE(Connect(1));
  HWND page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(page, IDC_FARM_VERSION), u"\u3000\u3000\u3000ﾌｧｰﾑ： ");
  // The answer gives the resolution second, while the page shows it from the fourth stored slot.
  // The four labels below thus also check that each field ends up in the right slot.
  printer_->SetFirmwareText("Q-7700-12,12dot,V1.23,OS2.0,");
  {
    host::ScopedClockScale fast(50.0);  // the page's two-second wait in 40 ms
    EXPECT_EQ(host::windows::ClickControl(page, IDC_GET_INFORMATION), "");
  }
  EXPECT_EQ(Text(page, IDC_PRINTER_NAME), u"プリンタ名： Q-7700-12");
  EXPECT_EQ(Text(page, IDC_FARM_VERSION), u"\u3000\u3000\u3000ﾌｧｰﾑ： V1.23");
  EXPECT_EQ(Text(page, IDC_OS_VERSION), u"         OS： OS2.0");
  EXPECT_EQ(Text(page, IDC_RESOLUTION), u"    分解能： 12dot");
}

TEST_F(InformationFirmware, AnOrdinaryUserSeesTheCaptionsAloneAndLeavesThemSo) {
  ASSERT_NO_FATAL_FAILURE(Connect(3));
  // Stored while the caller still has full access. The empty caption below then comes from the
  // refused read and not from a missing value.
  StoreFirmware({u"Stored"});
  host::spooler::SetCallerIsAdministrator(false);  // full access is refused
  HWND page = Open();
  EXPECT_EQ(Text(page, IDC_PRINTER_NAME), u"プリンタ名： ");
  // A marker that the page itself would not produce: had the request rewritten the label, even
  // with the bare caption, the marker would be gone.
  SetDlgItemTextW(page, IDC_PRINTER_NAME, u"as shown");
  printer_->SetFirmwareText("Q-7700-12,12dot,V1.23,OS2.0,");
  {
    host::ScopedClockScale fast(50.0);
    EXPECT_EQ(host::windows::ClickControl(page, IDC_GET_INFORMATION), "");
  }
  EXPECT_EQ(Text(page, IDC_PRINTER_NAME), u"as shown");  // the job went, the answer could not be read
}

TEST_F(InformationFirmware, AFailedRequestLeavesTheLabelsAsTheyWere) {
  ASSERT_NO_FATAL_FAILURE(Connect(2));
  StoreFirmware({u"Before"});
  HWND page = Open();
  // Stopped only after the page has opened and read "Before". TearDown stops it a second time.
  printer_->Stop();  // the job cannot reach the printer
  StoreFirmware({u"After"});  // read again only after a job that went
  {
    // At this scale 40 seconds of waiting pass in 20 ms, so the delays of a failing job do not
    // hold up the test.
    host::ScopedClockScale fast(2000.0);
    EXPECT_EQ(host::windows::ClickControl(page, IDC_GET_INFORMATION), "");
  }
  EXPECT_EQ(Text(page, IDC_PRINTER_NAME), u"プリンタ名： Before");
}

}  // namespace
