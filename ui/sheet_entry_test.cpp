// The sheet entry points on a printer of this model: the older entry points'
// modes and the no-UI form, the page set for every PropSheetMode and UiMode
// and what each page hands the common UI, every sheet-function reason, the
// results of OK and Cancel, the printer sheet's stored tail, read-only
// sheets, a refused page, allocation failures at every step and two sheets
// at once.
#include <cstring>
#include <vector>

#include "engine/pool_control.h"
#include "kernel/modules.h"
#include "model/self_dmode.h"
#include "plat/errors.h"
#include "plat/memory.h"
#include "compstui/common_sheet.h"
#include "spooler/monitor_port_admin.h"
#include "spooler/property_sheets.h"
#include "ui/fake_common_ui.h"
#include "ui/sheet_entry.h"
#include "ui/sheet_pages.h"
#include "ui/ui_test_fixture.h"
#include "windows/ui_record.h"

namespace {

using ui_test::FakeCommonUi;

// Fixture for the sheet functions: it loads the deliverable and opens one printer with full
// access. The headers it builds borrow printer_ and name_, so they are valid only while the test
// object lives.
class SheetTest : public ui_test::PrinterFixture {
 protected:
  void SetUp() override {
    PrinterFixture::SetUp();
    ASSERT_NE(UseDeliverable(), nullptr);
    printer_ = Open(PRINTER_ALL_ACCESS);
    ASSERT_NE(printer_, nullptr);
  }
  // A cbOut of 0 states no size, and a copy then writes the full DEVMODE; a nonzero value is held
  // against the size needed, as the tests passing 220 show.
  DOCUMENTPROPERTYHEADER Header(DWORD mode, DEVMODEW* out = nullptr, DEVMODEW* in = nullptr, DWORD cbOut = 0) {
    DOCUMENTPROPERTYHEADER h{};
    h.cbSize = sizeof h;
    h.hPrinter = printer_;
    h.pszPrinterName = name_.data();
    h.pdmIn = in;
    h.pdmOut = out;
    h.cbOut = cbOut;
    h.fMode = mode;
    return h;
  }
  DEVICEPROPERTYHEADER DeviceHeader(HANDLE printer, WORD flags = 0) {
    return DEVICEPROPERTYHEADER{sizeof(DEVICEPROPERTYHEADER), flags, printer, name_.data()};
  }
  // The settings the printer gives a document: the DEVMODE form.
  std::vector<BYTE> PrinterDevMode() {
    // With DM_COPY and no input DEVMODE, the answer holds the printer's own settings. The check is
    // an EXPECT because ASSERT macros cannot be used in a function that returns a value.
    std::vector<BYTE> out(kDevModeFormSize);
    DOCUMENTPROPERTYHEADER h = Header(DM_COPY, reinterpret_cast<DEVMODEW*>(out.data()));
    EXPECT_EQ(CfuSimpleDocumentProperties(&h), 1);
    return out;
  }

  HANDLE printer_ = nullptr;
  std::u16string name_ = kName;
  host::windows::UiScope ui_;
};

// Runs the modes that open no sheet through MyDocumentProperties, checking the result, the last
// error and whether the output was touched.
TEST_F(SheetTest, OlderEntryModes) {
  // The 16 bytes past the DEVMODE are a guard: they keep 0xAB unless a copy runs too far.
  std::vector<BYTE> out(kDevModeFormSize + 16, 0xAB);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  struct Case {
    const char* what;
    DWORD mode;
    bool withOut, withIn;
    LONG result;
    DWORD error;
    // Judged by the first output byte alone, which belongs to the device name and changes from
    // 0xAB once a DEVMODE is written.
    bool written;
  };
  // Mode 0 returns the size even with both buffers given, and DM_MODIFY alone succeeds without
  // output; writing takes DM_COPY or DM_UPDATE.
  const Case cases[] = {
      {"mode 0 answers the size", 0, true, true, LONG(kDevModeFormSize), 0, false},
      {"copy without output", DM_COPY, false, false, -1, ERROR_INVALID_PARAMETER, false},
      {"modify without input", DM_MODIFY | DM_COPY, true, false, -1, ERROR_INVALID_PARAMETER, false},
      {"copy", DM_COPY, true, false, 1, 0, true},
      {"update", DM_UPDATE, true, false, 1, 0, true},
      {"modify only writes nothing", DM_MODIFY, true, true, 1, 0, false},
  };
  std::vector<BYTE> in = PrinterDevMode();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Refilled for each case, since a copy in an earlier case would otherwise pass for a write in
    // this one.
    std::fill(out.begin(), out.end(), 0xAB);
    // Cleared so that an error code found afterwards comes from this call; cases with error 0 do
    // not look at it.
    SetLastError(0);
    LONG r = MyDocumentProperties(nullptr, printer_, name_.data(), c.withOut ? dm : nullptr,
                                  c.withIn ? reinterpret_cast<DEVMODEW*>(in.data()) : nullptr, c.mode);
    EXPECT_EQ(r, c.result);
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_EQ(out[0] != 0xAB, c.written);
    EXPECT_EQ(out[kDevModeFormSize], 0xAB) << "nothing past the DEVMODE";
    if (c.written) {
      DWORD signature = 0;
      // Copied out rather than read through a DWORD pointer, so the alignment of the offset does
      // not matter.
      std::memcpy(&signature, out.data() + kSignatureOffset, 4);
      EXPECT_EQ(signature, kSelfDModeSignature);
      EXPECT_EQ(dm->dmSize, 220);
      EXPECT_EQ(dm->dmDriverExtra, kPrivDModeSize);
    }
  }
}

// With a null info the sheet function takes lParam as the header and answers without a UI; a null
// header gives -1.
TEST_F(SheetTest, NoUiFormAnswersTheSizeAndRefusesAShortOutput) {
  std::vector<BYTE> out(kDevModeFormSize, 0xAB);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), -1);
  DOCUMENTPROPERTYHEADER h = Header(DM_MODIFY, dm);
  // Success here means only that the size was reported: cbOut is filled in, while the output keeps
  // its 0xAB because neither DM_COPY nor DM_UPDATE is set.
  EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&h)), 1);
  EXPECT_EQ(h.cbOut, kDevModeFormSize);
  EXPECT_EQ(out[0], 0xAB);
  // 220 bytes hold just the public part. The result is then the size needed, not 1 and not -1, so
  // a caller must compare with 1 to know that the copy was made.
  h = Header(DM_COPY, dm, nullptr, 220);
  EXPECT_EQ(CfuSimpleDocumentProperties(&h), LONG(kDevModeFormSize)) << "a stated size too small gets the size";
  EXPECT_EQ(out[0], 0xAB);
  // The header is built afresh, as a call may have changed cbOut; a stated size exactly equal to
  // the form size is enough.
  h = Header(DM_COPY, dm, nullptr, kDevModeFormSize);
  EXPECT_EQ(CfuSimpleDocumentProperties(&h), 1);
  EXPECT_NE(out[0], 0xAB);
}

// One sheet to open and the pages expected from it; `printer` picks the sheet function, and `mode`
// goes into the document header only.
struct PageCase {
  const char* what;
  WORD propSheetMode;
  bool printer;
  DWORD mode;
  std::vector<ULONG_PTR> pages;  // DLGPAGE template ids, or the standard page constant of a tree page
  WORD items;                    // items of the first page
};

class PageSetTest : public SheetTest, public testing::WithParamInterface<PageCase> {};

TEST_P(PageSetTest, PagesHandedToTheCommonUi) {
  const PageCase& c = GetParam();
  // Stored before Init, because the block and its page set are built during that call.
  StorePropSheetMode(c.propSheetMode);
  FakeCommonUi fake;
  // Both headers are made although one is used. They have to stay in scope until DESTROY, since
  // lParam carries their address and the later reasons still look for a header.
  DOCUMENTPROPERTYHEADER doc = Header(c.mode);
  DEVICEPROPERTYHEADER dev = DeviceHeader(printer_);
  PFNPROPSHEETUI fn = c.printer ? DrvDevicePropertySheets : DrvDocumentPropertySheets;
  ASSERT_EQ(fake.Init(fn, c.printer ? reinterpret_cast<LPARAM>(&dev) : reinterpret_cast<LPARAM>(&doc)), 1);
  auto* ui = reinterpret_cast<UiData*>(fake.info.UserData);
  ASSERT_TRUE(CfuQueryMyUiData(ui));
  // FillUiData sets this value as its last step, so it shows that the block was completed.
  EXPECT_EQ(ui->BuildError, UiErrorClosed);
  ASSERT_EQ(fake.added.size(), c.pages.size());
  for (size_t i = 0; i < c.pages.size(); ++i) {
    const COMPROPSHEETUI& p = fake.added[i];
    // Tree pages are listed by their small standard constants, 1 to 3 here, while the custom
    // templates have ids above kStandardPageLast.
    bool tree = c.pages[i] <= kStandardPageLast;
    EXPECT_EQ(p.cbSize, sizeof(COMPROPSHEETUI));
    EXPECT_EQ(p.hInstCaller, module_);
    EXPECT_EQ(p.UserData, reinterpret_cast<ULONG_PTR>(ui));
    EXPECT_EQ(p.CallerVersion, 0x0328);
    EXPECT_EQ(p.OptItemVersion, 0);
    // Update permission is expected throughout because no case passes DM_NOPERMISSION. A custom
    // page lacks the about callback flag.
    EXPECT_EQ(p.Flags, (tree ? CPSUIF_ABOUT_CALLBACK : 0) | CPSUIF_UPDATE_PERMISSION);
    EXPECT_EQ(p.pHelpFile, ui->HelpFilePath);
    if (tree) {
      // The field holds the page constant as a number here, so it is compared as an integer and
      // not followed.
      EXPECT_EQ(reinterpret_cast<ULONG_PTR>(p.pDlgPage), c.pages[i]);
      EXPECT_EQ(p.cDlgPage, 0);
      EXPECT_EQ(p.IconID, IDI_CPSUI_PRINTER);
      EXPECT_EQ(std::u16string(p.pCallerName), name_);
      EXPECT_EQ(std::u16string(p.pOptItemName), name_);
      EXPECT_NE(p.pfnCallBack, nullptr);
    } else {
      ASSERT_EQ(p.cDlgPage, 1);
      EXPECT_EQ(p.pDlgPage->DlgTemplateID, c.pages[i]);
      EXPECT_EQ(p.pDlgPage->cbSize, sizeof(DLGPAGE));
      EXPECT_EQ(p.pDlgPage->pTabName, nullptr);
      EXPECT_EQ(p.IconID, 0u);
      EXPECT_EQ(std::u16string(p.pCallerName), u"");
      EXPECT_EQ(p.pfnCallBack, nullptr);
      EXPECT_EQ(p.cOptItem, 1);
      // Custom pages add one item each in page order, so page 2 points at item 2, whose id is 102.
      EXPECT_EQ(p.pOptItem, ui->Tables.ItemTable + i) << "each page its own title item";
      EXPECT_EQ(p.pOptItem->DMPubID, 100 + i);
    }
  }
  // After the first page is prepared, its count is the whole table so far: 13 items for a document
  // tree, 2 for the printer tree and 1 for a custom page.
  EXPECT_EQ(fake.added[0].cOptItem, c.items);
  // Frees the block, so neither `ui` nor the pointers inside fake.added may be used after this.
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_DESTROY), 1);
}

// Widened to ULONG_PTR so that template ids and standard page constants can share one list in
// PageCase.
const ULONG_PTR kPaper = kPaperPageTemplate, kOperation = kOperationPageTemplate,
                kInformation = kInformationPageTemplate;
// Mode 0 gives custom dialog pages and mode 1 a single tree page. The printer sheet has just the
// Information page in the dialog form, and a stored 7 gives the same tree as 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, PageSetTest,
    testing::Values(PageCase{"dialog, document", 0, false, 0, {kPaper, kOperation, kInformation}, 1},
                    PageCase{"dialog, advanced", 0, false, DM_ADVANCED, {kPaper, kOperation, kInformation}, 1},
                    PageCase{"dialog, user default", 0, false, DM_USER_DEFAULT, {kPaper, kOperation, kInformation}, 1},
                    PageCase{"dialog, printer", 0, true, 0, {kInformation}, 1},
                    PageCase{"tree, document", 1, false, 0, {1}, 13},
                    PageCase{"tree, advanced", 1, false, DM_ADVANCED, {2}, 13},
                    PageCase{"tree, user default", 1, false, DM_USER_DEFAULT, {1}, 13},
                    PageCase{"tree, printer", 1, true, 0, {3}, 2},
                    PageCase{"stored 7 counts as 1", 7, true, 0, {3}, 2}),
    [](const testing::TestParamInfo<PageCase>& i) {
      std::string n = i.param.what;
      // Parameter names in googletest may hold only letters, digits and underscores, so "dialog,
      // document" becomes "dialog__document". The cast keeps a negative char out of isalnum.
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Takes one block through the reasons in turn. Cancel comes before OK, so the untouched output can
// be checked first, and DESTROY comes last.
TEST_F(SheetTest, ReasonsOfTheDocumentSheet) {
  FakeCommonUi fake;
  std::vector<BYTE> out(kDevModeFormSize + 8, 0xAB);
  DOCUMENTPROPERTYHEADER h = Header(DM_COPY | DM_PROMPT, reinterpret_cast<DEVMODEW*>(out.data()));
  ASSERT_EQ(fake.Init(DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&h)), 1);
  EXPECT_EQ(fake.info.Result, 0u);
  PROPSHEETUI_INFO_HEADER header{};
  header.cbSize = sizeof header;
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)), 1);
  EXPECT_EQ(header.Flags, PSUIHDRF_NOAPPLYNOW | PSUIHDRF_PROPTITLE);
  EXPECT_EQ(header.IconID, IDI_CPSUI_PRINTER);
  EXPECT_EQ(header.hInst, module_);
  EXPECT_EQ(std::u16string(header.pTitle), u"");
  // An unhandled reason answers -1 but leaves the block alone: the reasons sent after it still
  // succeed.
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_ABORT), -1);
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_BEFORE_INIT), -1);
  // The return value says that the reason was handled; the user's choice is in info.Result, 0 for
  // Cancel and 1 for OK.
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_SET_RESULT, CPSUI_CANCEL), 1);
  EXPECT_EQ(fake.info.Result, 0u);
  EXPECT_EQ(out[0], 0xAB) << "Cancel leaves the output";
  auto* ui = reinterpret_cast<UiData*>(fake.info.UserData);
  // Changes the private settings directly, as an edit would, so dmCopies can be 17 in the output
  // only if OK derives the public part from them.
  ui->WorkSettings.PrivDModeArea.Copies = 17;
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_SET_RESULT, CPSUI_OK), 1);
  EXPECT_EQ(fake.info.Result, 1u);
  // The private area follows the 220 bytes of the public part, and is expected byte for byte as
  // the block holds it.
  EXPECT_EQ(std::memcmp(out.data() + 220, &ui->WorkSettings.PrivDModeArea, kPrivDModeSize), 0);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmCopies, 17) << "the public part rebuilt";
  EXPECT_EQ(out[kDevModeFormSize], 0xAB) << "exactly the DEVMODE";
  EXPECT_TRUE(StoredTail().empty()) << "the document sheet never writes printer data";
  // Counted while the block is alive: DESTROY must bring the count down by two, the sheet heap and
  // the table heap.
  size_t heaps = host::pool::LiveHeapCount();
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_DESTROY), 1);
  EXPECT_EQ(host::pool::LiveHeapCount(), heaps - 2);
  // The address is readable memory but does not carry the stamps CfuQueryMyUiData looks for, so
  // the reason is refused.
  fake.info.UserData = reinterpret_cast<ULONG_PTR>(&fake);
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)), -1)
      << "a block that is not one";
  fake.info.lParamInit = 0;
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_DESTROY), -1) << "no header";
}

// DM_PROMPT without DM_COPY or DM_UPDATE: OK still reports 1, yet the output buffer given in the
// header stays as it was.
TEST_F(SheetTest, OkWithoutUpdateOrCopyCopiesNothing) {
  FakeCommonUi fake;
  std::vector<BYTE> out(kDevModeFormSize, 0xAB);
  DOCUMENTPROPERTYHEADER h = Header(DM_PROMPT, reinterpret_cast<DEVMODEW*>(out.data()));
  ASSERT_EQ(fake.Init(DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&h)), 1);
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_SET_RESULT, CPSUI_OK), 1);
  EXPECT_EQ(fake.info.Result, 1u);
  EXPECT_EQ(out[0], 0xAB);
  fake.Reason(PROPSHEETUI_REASON_DESTROY);
}

// A stated size of 220 is refused while the sheet opens, with an error code and before a page is
// added, so the user never edits settings that could not be returned.
TEST_F(SheetTest, ShortStatedOutputIsRefusedAtInit) {
  FakeCommonUi fake;
  std::vector<BYTE> out(kDevModeFormSize, 0xAB);
  DOCUMENTPROPERTYHEADER h = Header(DM_COPY | DM_PROMPT, reinterpret_cast<DEVMODEW*>(out.data()), nullptr, 220);
  // Taken before Init, so an equal count afterwards shows that the refused sheet left no heap
  // behind.
  size_t heaps = host::pool::LiveHeapCount();
  EXPECT_EQ(fake.Init(DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&h)), -1);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_TRUE(fake.added.empty());
  EXPECT_EQ(host::pool::LiveHeapCount(), heaps);
}

// DM_NOPERMISSION sets UpdatePermission to 0 in the block, and PrepareComPropSheetUi then leaves
// the flag out of the pages.
TEST_F(SheetTest, NoPermissionModeOpensReadOnlyPages) {
  FakeCommonUi fake;
  DOCUMENTPROPERTYHEADER h = Header(DM_NOPERMISSION);
  ASSERT_EQ(fake.Init(DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&h)), 1);
  for (const COMPROPSHEETUI& p : fake.added) EXPECT_EQ(p.Flags & CPSUIF_UPDATE_PERMISSION, 0);
  fake.Reason(PROPSHEETUI_REASON_DESTROY);
}

// Two pages are accepted and the third, index 2, is refused. AddSheetPages then goes back from
// index 1 to 0, which is why handle 0x1002 is deleted before 0x1001.
TEST_F(SheetTest, RefusedPageTakesBackThePagesAddedBefore) {
  FakeCommonUi fake;
  fake.refuseAt = 2;
  DOCUMENTPROPERTYHEADER h = Header(0);
  size_t heaps = host::pool::LiveHeapCount();
  EXPECT_EQ(fake.Init(DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&h)), -1);
  EXPECT_EQ(fake.deleted, (std::vector<HANDLE>{reinterpret_cast<HANDLE>(0x1002), reinterpret_cast<HANDLE>(0x1001)}));
  // The failed Init has freed the block itself, so the test must not send DESTROY.
  EXPECT_EQ(host::pool::LiveHeapCount(), heaps);
}

// The printer sheet writes its settings to the printer, not to a caller's buffer: the stored tail
// is empty until OK, and one broadcast names the printer afterwards.
TEST_F(SheetTest, PrinterSheetOkStoresTheTailThenBroadcasts) {
  FakeCommonUi fake;
  DEVICEPROPERTYHEADER h = DeviceHeader(printer_);
  ASSERT_EQ(fake.Init(DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&h)), 1);
  PROPSHEETUI_INFO_HEADER header{};
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)), 1);
  // The title is a string id carried in the pointer, so the pointer value is compared and the text
  // is not read.
  EXPECT_EQ(header.pTitle, reinterpret_cast<LPWSTR>(ULONG_PTR(IDS_CPSUI_PRINTER)));
  EXPECT_TRUE(StoredTail().empty());
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_SET_RESULT, CPSUI_OK), 1);
  EXPECT_EQ(fake.info.Result, 1u);
  EXPECT_EQ(StoredTail().size(), kRegDModeSize);
  auto events = host::windows::UiEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, host::windows::UiEvent::Kind::Broadcast);
  EXPECT_EQ(events[0].type, WM_DEVMODECHANGE);
  EXPECT_EQ(events[0].text, name_);
  fake.Reason(PROPSHEETUI_REASON_DESTROY);
}

// Two ways for OK to store nothing. With DPS_NOPERMISSION the sheet reports 1 silently; with a
// handle that may not write it reports 0 and shows one message box.
TEST_F(SheetTest, PrinterSheetWithoutPermissionOrAFailedWrite) {
  HANDLE user = Open(PRINTER_ACCESS_USE);
  struct Case {
    const char* what;
    HANDLE printer;
    WORD flags;
    ULONG_PTR result;
    size_t boxes;
  };
  const Case cases[] = {
      {"no permission: nothing written, nothing said", printer_, DPS_NOPERMISSION, 1, 0},
      {"permission, but the write is refused", user, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Events are cleared for each case, so the count below belongs to this sheet alone.
    host::windows::ClearUiEvents();
    FakeCommonUi fake;
    DEVICEPROPERTYHEADER h = DeviceHeader(c.printer, c.flags);
    ASSERT_EQ(fake.Init(DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&h)), 1);
    // The reason itself returns 1 even when the write fails; the failure shows in info.Result.
    EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_SET_RESULT, CPSUI_OK), 1);
    EXPECT_EQ(fake.info.Result, c.result);
    EXPECT_TRUE(StoredTail().empty());
    auto events = host::windows::UiEvents();
    ASSERT_EQ(events.size(), c.boxes) << "and no broadcast";
    if (c.boxes) {
      EXPECT_EQ(events[0].kind, host::windows::UiEvent::Kind::MessageBox);
      EXPECT_EQ(events[0].caption, name_);
    }
    fake.Reason(PROPSHEETUI_REASON_DESTROY);
  }
}

// Fails the first allocation, then the second and so on, for the dialog form and the tree form.
// After each run, the heap count must be back at its start and no block may be leaked.
TEST_F(SheetTest, AllocationFailureAtEveryStepLeavesNoHeap) {
  for (int mode : {0, 1}) {
    StorePropSheetMode(WORD(mode));
    int refused = 0;
    // Has no bound of its own: it ends with the first run in which no failure was injected. If
    // Init makes 12 allocations, that is n = 13.
    for (uint64_t n = 1;; ++n) {
      SCOPED_TRACE(n);
      host::pool::Scope scope;
      size_t heaps = host::pool::LiveHeapCount();
      FakeCommonUi fake;
      DOCUMENTPROPERTYHEADER h = Header(0);
      host::pool::FailNth(n);
      LONG r = fake.Init(DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&h));
      // Read before ClearFailures, so the answer still covers the run just made.
      bool failed = host::pool::InjectedFailures() > 0;
      // Injection is off before DESTROY, so a pending failure cannot hit the cleanup.
      host::pool::ClearFailures();
      // Sent only to a sheet that opened; when Init returned -1, its block is already gone.
      if (r == 1) fake.Reason(PROPSHEETUI_REASON_DESTROY);
      EXPECT_EQ(host::pool::LiveHeapCount(), heaps);
      EXPECT_EQ(scope.LeakedBlocks(), 0);
      if (!failed) {
        EXPECT_EQ(r, 1);
        break;
      }
      // Some reads fall back (the help path stays empty); the sheet opens then.
      if (r == -1) ++refused;
    }
    EXPECT_GE(refused, 4) << "both heaps, their blocks and the settings' work block";
  }
}

// The two sheets overlap: the first is destroyed before the second gets its OK, so the second
// would fail if its settings lay in the first one's heaps. Copies of 3 and 5 show which block each
// output came from.
TEST_F(SheetTest, TwoSheetsAtOnceShareNothing) {
  FakeCommonUi a, b;
  std::vector<BYTE> outA(kDevModeFormSize), outB(kDevModeFormSize);
  DOCUMENTPROPERTYHEADER ha = Header(DM_COPY, reinterpret_cast<DEVMODEW*>(outA.data()));
  DOCUMENTPROPERTYHEADER hb = Header(DM_COPY, reinterpret_cast<DEVMODEW*>(outB.data()));
  ASSERT_EQ(a.Init(DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&ha)), 1);
  ASSERT_EQ(b.Init(DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&hb)), 1);
  EXPECT_NE(a.info.UserData, b.info.UserData);
  reinterpret_cast<UiData*>(a.info.UserData)->WorkSettings.PrivDModeArea.Copies = 3;
  reinterpret_cast<UiData*>(b.info.UserData)->WorkSettings.PrivDModeArea.Copies = 5;
  a.Reason(PROPSHEETUI_REASON_SET_RESULT, CPSUI_OK);
  EXPECT_EQ(a.Reason(PROPSHEETUI_REASON_DESTROY), 1);
  b.Reason(PROPSHEETUI_REASON_SET_RESULT, CPSUI_OK);
  b.Reason(PROPSHEETUI_REASON_DESTROY);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(outA.data())->dmCopies, 3);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(outB.data())->dmCopies, 5);
}

// The expected ending is the backslash and the nine characters of the file name, ten in all.
TEST_F(SheetTest, HelpPathIsTheDriverDirectoryAndTheModelsFile) {
  FakeCommonUi fake;
  DOCUMENTPROPERTYHEADER h = Header(0);
  ASSERT_EQ(fake.Init(DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&h)), 1);
  auto* ui = reinterpret_cast<UiData*>(fake.info.UserData);
  std::u16string path = ui->HelpFilePath;
  EXPECT_EQ(std::u16string(ui->HelpFileName), u"Q7XPD.HLP");
  // More than 10 means that a directory stands before the backslash; it also keeps the subtraction
  // in the next check from wrapping.
  ASSERT_GT(path.size(), 10u);
  EXPECT_EQ(path.substr(path.size() - 10), u"\\Q7XPD.HLP");
  fake.Reason(PROPSHEETUI_REASON_DESTROY);
}

// The older entry points through the host's common UI, as an application calls them.
TEST_F(SheetTest, OlderEntryPointsOpenTheSheetThroughTheCommonUi) {
  // Without a script the sheet closes as a Cancel, so the document call gives 0, not -1, and the
  // output keeps its 0xAB.
  std::vector<BYTE> out(kDevModeFormSize, 0xAB);
  // No script: the user closes the sheet.
  EXPECT_EQ(MyDocumentProperties(nullptr, printer_, name_.data(), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                 DM_PROMPT | DM_COPY),
            0);
  EXPECT_EQ(out[0], 0xAB);
  EXPECT_FALSE(PrinterProperties(nullptr, printer_));
  EXPECT_TRUE(StoredTail().empty());
}

// Opens the sheet twice with the same input: the queued script presses OK in the first, and the
// second has no script and is cancelled.
TEST_F(SheetTest, ApplicationsDocumentSheetReturnsItsDevModeAndStoresNothing) {
  // Starts from the printer's own settings, so the media type set below is the one deliberate
  // difference.
  std::vector<BYTE> in = PrinterDevMode();
  auto* dmIn = reinterpret_cast<DEVMODEW*>(in.data());
  // A field the pages leave alone (the Paper page shows the paper's own
  // remembered copies and orientation, and stores them on OK).
  dmIn->dmMediaType = DMMEDIA_GLOSSY;
  // The dmFields bit marks dmMediaType as set; without it the value is not a valid member of the
  // DEVMODE.
  dmIn->dmFields |= DM_MEDIATYPE;
  std::vector<BYTE> out(kDevModeFormSize, 0xAB);
  // Queued before the sheet opens, because the call below returns only when the sheet has closed.
  // It serves one sheet.
  host::compstui::PushSheetScript([](host::compstui::CommonSheet& s) {
    EXPECT_EQ(s.PageCount(), 3u);
    EXPECT_EQ(s.PressOk(), "");
  });
  EXPECT_EQ(host::spooler::OpenDocumentSheet(printer_, dmIn, reinterpret_cast<DEVMODEW*>(out.data()),
                                             DWORD(out.size())),
            1);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(out.data())->dmMediaType, DMMEDIA_GLOSSY) << "the application's DEVMODE merged";
  // Asks the printer again through the no-UI form, so it sees what is stored now and not the
  // edited input.
  EXPECT_EQ(PrinterDevMode()[86], 1) << "the printer's settings unchanged";
  EXPECT_TRUE(StoredTail().empty());
  // Cancelled: the output is left alone.
  std::fill(out.begin(), out.end(), 0xAB);
  EXPECT_EQ(host::spooler::OpenDocumentSheet(printer_, dmIn, reinterpret_cast<DEVMODEW*>(out.data()),
                                             DWORD(out.size())),
            0);
  EXPECT_EQ(out[0], 0xAB);
}

// The document entry points answer -1 when the common UI cannot be loaded, unlike the 0 of a sheet
// the user closes. PrinterProperties returns FALSE in both cases.
TEST_F(SheetTest, WithoutTheCommonUiTheOlderEntryPointsFail) {
  host::UnregisterSystemModule(u"compstui.dll");
  std::vector<BYTE> out(kDevModeFormSize, 0xAB);
  EXPECT_FALSE(PrinterProperties(nullptr, printer_));
  EXPECT_EQ(MyDocumentProperties(nullptr, printer_, name_.data(), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                                 DM_PROMPT | DM_COPY),
            -1);
  EXPECT_EQ(DrvAdvancedDocumentProperties(nullptr, printer_, name_.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                          nullptr),
            -1);
  // Registered again by hand, so that later loads of the common UI succeed.
  host::RegisterSystemModule(u"compstui.dll");
  EXPECT_EQ(out[0], 0xAB);
  EXPECT_TRUE(host::windows::UiEvents().empty()) << "nothing shown";
}

// PrinterProperties tests permission by writing a printer value. A handle opened for use only gets
// FALSE and leaves no value, while one with full access leaves "Permission" set to 1.
TEST_F(SheetTest, PermissionTestOfPrinterProperties) {
  host::spooler::SetCallerIsAdministrator(false);
  HANDLE user = Open(PRINTER_ACCESS_USE);
  EXPECT_FALSE(PrinterProperties(nullptr, user));
  host::spooler::SetCallerIsAdministrator(std::nullopt);
  HANDLE admin = Open(PRINTER_ALL_ACCESS);
  // A writable array, because GetPrinterDataW takes its value name as a non-const LPWSTR.
  WCHAR value[] = u"Permission";
  DWORD type = 0, data = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(admin, value, &type, reinterpret_cast<LPBYTE>(&data), 4, &needed), ERROR_FILE_NOT_FOUND)
      << "a refused test write leaves no value";
  // The result is not checked: with no script the sheet is closed and the answer is FALSE even
  // with permission. The stored value is the evidence instead.
  PrinterProperties(nullptr, admin);
  EXPECT_EQ(GetPrinterDataW(admin, value, &type, reinterpret_cast<LPBYTE>(&data), 4, &needed), ERROR_SUCCESS);
  EXPECT_EQ(data, 1u);
}

}  // namespace
