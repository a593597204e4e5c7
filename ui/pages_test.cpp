// The Paper and Operation pages in the host's property-sheet frame, as a user
// works them: the size slots of the user papers, clamped sizes, the copies
// check, what leaving a page stores on a ZK and a plain template, the cutter
// rules, and a caller without the right to change the settings.
#include <cstring>
#include <tuple>
#include <string>

#include "kernel/os_version_setting.h"
#include "plat/message_box.h"
#include "plat/resources.h"
#include "ui/page_support.h"
#include "ui/sheet_pages.h"
#include "ui/sheet_block_fixture.h"
#include "windows/property_frame.h"
#include "windows/ui_record.h"
#include "windows/user_actions.h"

namespace {

using host::windows::CheckControl;
using host::windows::SelectRow;
using host::windows::TypeText;

// Hosts both pages on one settings block. A test acts on the controls through helpers that return
// an empty string on success, then reads the result from Priv(), so it sees what the page stored
// and not what it displays.
class Pages : public ui_test::SheetBlockFixture {
 protected:
  void Open(DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER) {
    MakeBlock(mode);
    if (!ui_) return;
    Frame();
  }
  // A frame with the Paper and Operation pages of the block; the first made active.
  void Frame(bool withOperation = true) {
    frame_ = std::make_unique<host::windows::PropertyFrame>(nullptr);
    const std::pair<DLGPROC, WORD> pages[] = {{KxDocPageMainProc, kPaperPageTemplate},
                                              {DocOptionSheetProc, kOperationPageTemplate}};
    // The order fixes the page numbers: Paper is 0 and Operation is 1, as Paper(), Operation() and
    // the Activate calls expect. With withOperation false there is no page 1.
    for (auto [proc, id] : pages) {
      if (!withOperation && proc == DocOptionSheetProc) continue;
      PROPSHEETPAGEW page{};
      page.dwSize = sizeof page;
      page.hInstance = module_;
      page.pszTemplate = MAKEINTRESOURCEW(id);
      page.pfnDlgProc = proc;
      // The page procedures find the block through this lParam, by way of RtuPageUiData.
      page.lParam = reinterpret_cast<LPARAM>(ui_);
      frame_->AddPage(page, u"");
    }
    ASSERT_EQ(frame_->Activate(0), "");
  }
  void TearDown() override {
    // The pages keep a raw pointer to the block, so the frame goes before the base class tears
    // down.
    frame_.reset();
    SheetBlockFixture::TearDown();
  }
  HWND Paper() const { return frame_->PageWindow(0); }
  HWND Operation() const { return frame_->PageWindow(1); }
  bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

  std::unique_ptr<host::windows::PropertyFrame> frame_;
};

// Copying char by char is enough, since digits and a minus sign have the same codes in UTF-16.
std::u16string Text(long v) {
  std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

TEST_F(Pages, EachUserPapersSizeLandsInItsSlotAndTheCustomPapersNowhere) {
  Open();
  // Every paper gets its own numbers, so a size in the wrong slot shows up. Paper 1 (row 0) puts
  // 401 x 301 in PrinterSet[2], paper 9 puts 409 x 309 in PrinterSet[10], and paper 10 goes to the
  // common record.
  for (LONG n = 1; n <= 10; ++n) {
    ASSERT_EQ(SelectRow(Paper(), 2009, n - 1), "");
    ASSERT_EQ(TypeText(Paper(), 3020, Text(400 + n)), "");
    ASSERT_EQ(TypeText(Paper(), 3017, Text(300 + n)), "");
    // Record n + 1 holds user paper n's size; the tenth is in the common record.
    const PrinterSetData& slot = n < 10 ? Priv().PrinterSet[n + 1] : Priv().CommonPrinterSet;
    EXPECT_EQ(slot.UserPaperWidth, 400 + n) << n;
    EXPECT_EQ(slot.UserPaperLength, 300 + n) << n;
  }
  const PrivDModeArea before = Priv();
  ASSERT_EQ(SelectRow(Paper(), 2009, 10), "");  // "User Define", paper 256
  ASSERT_EQ(TypeText(Paper(), 3020, u"700"), "");
  // The 700 typed for the custom paper must not have reached a user paper: each width is still 400
  // + n.
  for (LONG n = 1; n <= 10; ++n)
    EXPECT_EQ(PrinterSetForUserPaperSize(Priv(), n)->UserPaperWidth, 400 + n) << n;
  EXPECT_EQ(Priv().CustomWidth, before.CustomWidth);
}

TEST_F(Pages, SizesAreStoredClampedWhileTheTextStaysAsTyped) {
  Open();
  // Row 2 is user paper 3, so its size is kept in record 4. There 2000 is cut to the maximum 1120
  // and 10 is raised to the minimum 40.
  ASSERT_EQ(SelectRow(Paper(), 2009, 2), "");
  ASSERT_EQ(TypeText(Paper(), 3020, u"2000"), "");
  ASSERT_EQ(TypeText(Paper(), 3017, u"10"), "");
  EXPECT_EQ(Priv().PrinterSet[4].UserPaperWidth, 1120);
  EXPECT_EQ(Priv().PrinterSet[4].UserPaperLength, 40);
  WCHAR shown[16] = {};
  GetDlgItemTextW(Paper(), 3020, shown, 16);
  EXPECT_EQ(std::u16string(shown), u"2000");
  // Selecting another row and coming back makes the page reload the edit from the record, and only
  // then does the clamped 1120 replace the typed 2000.
  ASSERT_EQ(SelectRow(Paper(), 2009, 0), "");
  ASSERT_EQ(SelectRow(Paper(), 2009, 2), "");
  GetDlgItemTextW(Paper(), 3020, shown, 16);
  EXPECT_EQ(std::u16string(shown), u"1120");
}

TEST_F(Pages, CopiesOutOfRangeKeepThePageWithMessage321) {
  Open();
  for (const char16_t* copies : {u"0", u"-1", u""}) {
    // Cleared in each round, so that a message box from an earlier text cannot satisfy the check
    // for this one.
    host::windows::ClearUiEvents();
    ASSERT_EQ(TypeText(Paper(), 1004, copies), "");
    // A non-empty answer from Activate means the switch was refused.
    EXPECT_NE(frame_->Activate(1), "") << "the page keeps the focus";
    bool shown = false;
    for (const auto& e : host::windows::UiEvents()) {
      if (e.kind != host::windows::UiEvent::Kind::MessageBox) continue;
      shown = true;
      EXPECT_EQ(e.text, u"Copies  Parameter Error!! ( min.1 - max.9999 )");
      EXPECT_EQ(e.caption, kName);
      EXPECT_EQ(e.type & MB_ICONERROR, MB_ICONERROR);
    }
    EXPECT_TRUE(shown) << "copies '" << std::string(copies, copies + std::char_traits<char16_t>::length(copies)) << "'";
  }
  ASSERT_EQ(TypeText(Paper(), 1004, u"12"), "");
  EXPECT_EQ(frame_->Activate(1), "");
  EXPECT_EQ(Priv().Copies, 12);
}

TEST_F(Pages, LeavingThePaperPageStoresWhatTheTemplateShows) {
  Open();
  ASSERT_EQ(SelectRow(Paper(), 2009, 3), "");
  ASSERT_EQ(CheckControl(Paper(), 2004, true), "");
  ASSERT_EQ(CheckControl(Paper(), 1016, true), "");
  ASSERT_EQ(frame_->Activate(1), "");
  // A paper's operation record and its size use different indexes. Row 3 is user paper 4: its
  // orientation and operation values go to record 3, while its size belongs to record 4 + 1 = 5.
  const PrinterSetData& record = Priv().PrinterSet[3];
  EXPECT_EQ(Priv().PaperSize, 260);
  EXPECT_EQ(Priv().DefaultSource, 14);
  EXPECT_EQ(Priv().Orientation, 2);
  EXPECT_EQ(record.Orientation, 2);
  EXPECT_EQ(record.RotateCount, 2);
  EXPECT_EQ(std::u16string(Priv().PrinterSet[0].PaperName), u"112.0 x 80.0 mm (User1)");
  EXPECT_EQ(record.StartPosX, 0);
  EXPECT_EQ(record.StartPosY, 0);
  if (kZkOption) {
    // What the ZK template lacks reads as unchecked, "0" or the first row.
    EXPECT_EQ(record.RunMode, 0);
    EXPECT_EQ(record.CutEnable, 0);
    EXPECT_EQ(record.EndCut, 0);
    EXPECT_EQ(record.CutCount, 0);
    EXPECT_EQ(record.OperationOffset, 0);
    EXPECT_EQ(record.LabelSensor, g_LabelSensorList[0].Value);
    EXPECT_EQ(record.PrintMethod, g_PrintModeList[0].Value);
  }
}

TEST_F(Pages, TheCutterEnablesItsControlsUnlessTheCommonRecordIsUsed) {
  if (kZkOption) GTEST_SKIP() << "the ZK template has no cutter";
  Open();
  // The model defaults have every paper use the common record: take the paper's own.
  ASSERT_EQ(CheckControl(Paper(), 1013, false), "");
  EXPECT_FALSE(Enabled(Paper(), 3004));
  ASSERT_EQ(SelectRow(Paper(), 3026, 1), "");  // "ｶｯﾀ"
  EXPECT_TRUE(Enabled(Paper(), 3004));
  EXPECT_TRUE(Enabled(Paper(), 3008));
  EXPECT_EQ(Priv().PrinterSet[0].RunMode, 1);
  EXPECT_EQ(Priv().PrinterSet[0].CutEnable, 1);
  // Going to another paper and back reloads the controls, so the cutter state has to come from the
  // record and not from what the screen still showed.
  ASSERT_EQ(SelectRow(Paper(), 2009, 1), "");
  ASSERT_EQ(SelectRow(Paper(), 2009, 0), "");
  EXPECT_TRUE(Enabled(Paper(), 3004)) << "the paper's own record brings the cutter back";
  ASSERT_EQ(CheckControl(Paper(), 1013, true), "");
  for (int id : {3004, 3008, 3015, 3016, 3026}) EXPECT_FALSE(Enabled(Paper(), id)) << id;
  EXPECT_EQ(Priv().PrinterSet[0].RunMode, 1) << "the record keeps its values";
}

TEST_F(Pages, LeavingTheOperationPageStoresTheCommonRecord) {
  Open();
  ASSERT_EQ(frame_->Activate(1), "");
  ASSERT_EQ(SelectRow(Operation(), 3016, 0), "");
  ASSERT_EQ(SelectRow(Operation(), 2032, 2), "");
  ASSERT_EQ(CheckControl(Operation(), 1045, true), "");
  // Leaving the page is what stores the quality and the compression check: the switch runs the
  // page's Deactivate. One list feeds two fields, so row 2 must appear in both GraphicsDither and
  // BitmapDither.
  ASSERT_EQ(frame_->Activate(0), "");
  const PrinterSetData& common = Priv().CommonPrinterSet;
  EXPECT_EQ(common.PrintSpeed, g_SpeedList[0].Value);
  EXPECT_EQ(Priv().GraphicsDither, 2);
  EXPECT_EQ(Priv().BitmapDither, 2);
  EXPECT_EQ(Priv().NoCompress, 1);
  EXPECT_EQ(common.UseCommon, 0);
  if (kZkOption) {
    EXPECT_EQ(common.RunMode, 0);
    EXPECT_EQ(common.CutEnable, 0);
    EXPECT_EQ(common.CutCount, 0);
    EXPECT_EQ(common.OperationOffset, 0);
  }
  EXPECT_TRUE(frame_->Changed()) << "Windows XP gets the change notification";
}

TEST_F(Pages, WithoutTheRightToChangeNothingIsEditableOrWritten) {
  Open(DM_IN_PROMPT | DM_OUT_BUFFER | DM_NOPERMISSION);
  ASSERT_EQ(ui_->UpdatePermission, 0u);
  // The whole settings block is copied, not single fields, so the final comparison catches a
  // change anywhere in it.
  const SelfDMode before = ui_->WorkSettings;
  EXPECT_TRUE(Enabled(Paper(), 2009)) << "the papers can still be browsed";
  for (int id : {3020, 3017, 2002, 2004, 1016, 1004, 1013, 3015, 3016})
    EXPECT_FALSE(Enabled(Paper(), id)) << id;
  ASSERT_EQ(SelectRow(Paper(), 2009, 4), "");
  // Here the error is the expected result: the edit is disabled and must refuse the text.
  EXPECT_NE(TypeText(Paper(), 3020, u"500"), "");
  ASSERT_EQ(frame_->Activate(1), "");
  for (int id : {2007, 2032, 1045, 3015, 3016}) EXPECT_FALSE(Enabled(Operation(), id)) << id;
  ASSERT_EQ(frame_->Activate(0), "");
  EXPECT_EQ(std::memcmp(&before, &ui_->WorkSettings, sizeof before), 0);
  EXPECT_FALSE(frame_->Changed());
}

TEST_F(Pages, APaperTheListDoesNotHoldShowsAsTheDefaultPaper) {
  MakeBlock();
  // Set between MakeBlock and Frame, because the page chooses its row when it is initialised; Open
  // would have created the page too early.
  ui_->WorkSettings.PrivDModeArea.PaperSize = 999;
  Frame(false);
  EXPECT_EQ(SendDlgItemMessageW(Paper(), 2009, CB_GETCURSEL, 0, 0), 0) << "shown as user paper 1";
}

TEST(OsVersion, CodesByPlatformAndVersion) {
  const struct {
    DWORD platform, major, minor;
    int code;
  } cases[] = {{2, 3, 51, 101}, {2, 4, 0, 102}, {1, 4, 10, 2}, {2, 5, 0, 103}, {2, 5, 1, 104}, {2, 5, 2, 104},
               {2, 6, 0, -1}};
  for (const auto& c : cases) {
    host::PlatformVersion v;
    v.platformId = c.platform;
    v.major = c.major;
    v.minor = c.minor;
    // Replaces the host's version for one round only, as the object goes out of scope at the end
    // of the loop body.
    host::ScopedPlatformVersion scoped(v);
    EXPECT_EQ(RtcGetOSVersion(), c.code) << c.major << "." << c.minor;
  }
  host::PlatformVersion none;
  // With both forms of the version query unanswered, GetVersionExW fails and the function takes
  // its early -1 exit.
  none.answersBasic = none.answersExtended = false;
  host::ScopedPlatformVersion scoped(none);
  EXPECT_EQ(RtcGetOSVersion(), -1);
}

TEST_F(Pages, OnlyWindows2000AndLaterGetTheChangeNotification) {
  // The tuples give the minor version first: {0, 4} is 4.0, code 102 and below the limit of 103,
  // while 5.0 and 5.1 give 103 and 104.
  for (auto [minor, major, expected] : {std::tuple{0u, 4u, false}, {0u, 5u, true}, {1u, 5u, true}}) {
    host::PlatformVersion v;
    v.major = major;
    v.minor = minor;
    host::ScopedPlatformVersion scoped(v);
    Open();
    ASSERT_EQ(TypeText(Paper(), 1004, u"4"), "");
    EXPECT_EQ(frame_->Changed(), expected) << major << "." << minor;
    // Same order as in TearDown: the frame first, then the block its pages point to. Clearing ui_
    // leaves no pointer to the freed block before the next Open.
    frame_.reset();
    CfuFreeUiData(ui_);
    ui_ = nullptr;
  }
}

TEST(PageNumbers, ParsedSaturatedAndClamped) {
  const struct {
    const char16_t* text;
    // Parsing stops at the first character that is not a digit, so "  -45x" gives -45, and a tab
    // does not count as a blank, so "\t5" gives 0. The lowest int is written as -2147483647 - 1
    // because 2147483648 alone does not fit an int.
    int value;
  } cases[] = {{u"123", 123}, {u"  -45x", -45}, {u"+7", 7}, {u"", 0}, {u"abc", 0}, {u"-", 0},
               {u"99999999999", 2147483647}, {u"-99999999999", -2147483647 - 1}, {u"\t5", 0}};
  for (const auto& c : cases) EXPECT_EQ(RtcStrtolW(c.text), c.value);
  EXPECT_EQ(RtcStrtolW(nullptr), 0);
  // The maximum comes before the minimum in the argument list.
  EXPECT_EQ(set_ValeLong(2000, 1120, 40), 1120);
  EXPECT_EQ(set_ValeLong(10, 1120, 40), 40);
  EXPECT_EQ(set_ValeLong(500, 1120, 40), 500);
  EXPECT_EQ(RtcGetOSVersion(), 104);  // the host answers Windows XP
  EXPECT_EQ(std::u16string(RtcGetCoreVersion()), u"Ver3.11.00");
}

}  // namespace
