// The host's common UI driving a sheet function of the test's own: the
// reasons in order, a tree page's items and callbacks, OK and Cancel, a
// refused page and a sheet whose INIT fails.
#include <gtest/gtest.h>

#include <vector>

#include "compstui/common_sheet.h"
#include "windows/ui_record.h"

using namespace host::compstui;

namespace {

// Drives CommonPropertySheetUIW with a sheet function whose whole state sits in one Recorder.
// Tests adjust the record, queue a script that plays the user, then make the call. SheetFunction
// and Callback log what reaches them, and the tests compare those logs, the returned result and
// the items themselves. The items point at types, parameters and halftone records inside the same
// Recorder, so an edit made through the sheet shows directly in its members.
struct Recorder {
  std::vector<WORD> reasons;
  std::vector<LRESULT> results;
  std::vector<WORD> callbacks;
  bool failInit = false;
  int pages = 1;
  OPTPARAM params[2]{};
  OPTTYPE type{};
  OPTITEM items[4]{};
  OPTPARAM pushes[2]{};
  OPTTYPE pushTypes[2]{};
  COLORADJUSTMENT adjustment{24, 0, 0, 10000, 10000, 10000, 0, 10000, 0, 0, 0, 0};
  DEVHTINFO adjusted{}, defaults{2, 7, 0, {}};
  DEVHTADJDATA setup{0, 300, 300, &defaults, &adjusted};
  COMPROPSHEETUI ui{};
};
// Set by SetUp and cleared by TearDown. SheetFunction and Callback use it without a null check, so
// a sheet may run only between the two.
Recorder* g_rec = nullptr;

// The item checks apply to APPLYNOW only, which is expected to name the first item of the page and
// carry no old selection; other reasons are just logged.
LONG Callback(PCPSUICBPARAM p) {
  g_rec->callbacks.push_back(p->Reason);
  if (p->Reason == CPSUICB_REASON_APPLYNOW) {
    EXPECT_EQ(p->pCurItem, p->pOptItem);
    EXPECT_EQ(p->OldSel, -1);
  }
  return CPSUICB_ACTION_NONE;
}

// The reason is logged before the switch, so a call that is answered with -1 still appears in the
// list.
LONG SheetFunction(PPROPSHEETUI_INFO info, LPARAM lParam) {
  Recorder& r = *g_rec;
  r.reasons.push_back(info->Reason);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      if (r.failInit) return -1;
      // Adds the same page description r.pages times. A zero answer means the page was refused,
      // and the whole INIT then fails.
      for (int i = 0; i < r.pages; ++i)
        if (!info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PCOMPROPSHEETUIW,
                                   reinterpret_cast<LPARAM>(&r.ui), 0))
          return -1;
      info->Result = 0;
      return 1;
    }
    case PROPSHEETUI_REASON_GET_INFO_HEADER:
      reinterpret_cast<PPROPSHEETUI_INFO_HEADER>(lParam)->pTitle = const_cast<LPWSTR>(u"Title");
      return 1;
    case PROPSHEETUI_REASON_SET_RESULT:
      r.results.push_back(reinterpret_cast<PSETRESULT_INFO>(lParam)->Result);
      // Passes the sheet's end on to the caller: CPSUI_OK comes out of the call as 1, CPSUI_CANCEL
      // as 0.
      info->Result = ULONG_PTR(reinterpret_cast<PSETRESULT_INFO>(lParam)->Result);
      return 1;
    case PROPSHEETUI_REASON_DESTROY: return 1;
    // BEFORE_INIT ends up here as well; the sheet is expected to go on to INIT despite the -1.
    default: return -1;
  }
}

class CommonSheetTest : public testing::Test {
 protected:
  // The pointers set here aim into rec_ itself, so this has to run again whenever rec_ is assigned
  // a fresh Recorder.
  void SetUp() override {
    g_rec = &rec_;
    rec_.params[0] = {sizeof(OPTPARAM), 0, 0, const_cast<LPWSTR>(u"Off"), 0, 0, {}};
    rec_.params[1] = {sizeof(OPTPARAM), 0, 0, const_cast<LPWSTR>(u"On"), 0, 0, {}};
    // Two parameters make 0 and 1 the valid selections.
    rec_.type = {sizeof(OPTTYPE), TVOT_2STATES, 0, 2, 0, rec_.params, 0, {}, {}};
    rec_.items[0].cbSize = sizeof(OPTITEM);
    rec_.items[0].DMPubID = 104;
    rec_.items[0].Flags = OPTIF_CALLBACK;
    rec_.items[0].pName = const_cast<LPWSTR>(u"Color Text");
    rec_.items[0].pOptType = &rec_.type;
    // Item 0 must be filled in before it is copied. The push-button items below also copy item 0,
    // not this one, so they do not inherit OPTIF_DISABLED.
    rec_.items[1] = rec_.items[0];
    rec_.items[1].DMPubID = 105;
    rec_.items[1].Flags |= OPTIF_DISABLED;
    // Two halftone push buttons: colour adjustment and setup.
    rec_.pushes[0] = {sizeof(OPTPARAM), 0, PUSHBUTTON_TYPE_HTCLRADJ, reinterpret_cast<LPWSTR>(&rec_.adjustment), 0, 0, {}};
    // For these button styles the parameter's data pointer holds the address of a record, not a
    // text, hence the cast.
    rec_.pushes[1] = {sizeof(OPTPARAM), 0, PUSHBUTTON_TYPE_HTSETUP, reinterpret_cast<LPWSTR>(&rec_.setup), 0, 0, {}};
    for (int i = 0; i < 2; ++i) {
      rec_.pushTypes[i] = {sizeof(OPTTYPE), TVOT_PUSHBUTTON, 0, 1, 0, &rec_.pushes[i], 0, {}, {}};
      rec_.items[2 + i] = rec_.items[0];
      // Gives 102 for the colour adjustment and 120 for the setup, the ids the tests push.
      rec_.items[2 + i].DMPubID = BYTE(102 + 18 * i);
      rec_.items[2 + i].pName = const_cast<LPWSTR>(i ? u"Halftone Setup" : u"Halftone Color Adjustment");
      rec_.items[2 + i].pOptType = &rec_.pushTypes[i];
    }
    rec_.ui.cbSize = sizeof(COMPROPSHEETUI);
    rec_.ui.Flags = CPSUIF_ABOUT_CALLBACK | CPSUIF_UPDATE_PERMISSION;
    rec_.ui.pfnCallBack = Callback;
    rec_.ui.pOptItem = rec_.items;
    rec_.ui.cOptItem = 4;
    rec_.ui.pDlgPage = CPSUI_PDLGPAGE_DOCPROP;
  }
  // The script queue lives outside the fixture, so a script left unused would otherwise be handed
  // to a later test's sheet.
  void TearDown() override {
    ClearSheetScripts();
    g_rec = nullptr;
  }
  Recorder rec_;
  host::windows::UiScope ui_;
};

TEST_F(CommonSheetTest, ReasonsInOrderAndOkThroughATreePage) {
  PushSheetScript([](CommonSheet& s) {
    EXPECT_EQ(s.Title(), u"Title");
    EXPECT_TRUE(s.IsTreePage(0));
    EXPECT_EQ(s.SelectItem(104, 1), "");
    EXPECT_NE(s.SelectItem(104, 2), "") << "no third state";
    EXPECT_NE(s.SelectItem(105, 0), "") << "disabled";
    EXPECT_NE(s.SelectItem(99, 0), "");
    EXPECT_NE(s.Push(104), "") << "not a push button";
    EXPECT_EQ(s.About(), "");
    auto view = s.DescribeTree(0);
    ASSERT_EQ(view.size(), 4u);
    EXPECT_EQ(view[0].selected, 1);
    EXPECT_FALSE(view[1].enabled);
    EXPECT_EQ(s.PressOk(), "");
  });
  // Starts at a value neither OK nor Cancel gives, so the check below shows that the call wrote
  // it.
  DWORD result = 7;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFunction, 0, &result), 1);
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(rec_.reasons, (std::vector<WORD>{PROPSHEETUI_REASON_BEFORE_INIT, PROPSHEETUI_REASON_INIT,
                                             PROPSHEETUI_REASON_GET_INFO_HEADER, PROPSHEETUI_REASON_SET_RESULT,
                                             PROPSHEETUI_REASON_DESTROY}));
  EXPECT_EQ(rec_.results, (std::vector<LRESULT>{CPSUI_OK}));
  // SEL_CHANGED appears once although SelectItem is called four times: the refused calls, for
  // state 2, item 105 and id 99, reach no callback.
  EXPECT_EQ(rec_.callbacks, (std::vector<WORD>{CPSUICB_REASON_SETACTIVE, CPSUICB_REASON_SEL_CHANGED,
                                               CPSUICB_REASON_ABOUT, CPSUICB_REASON_APPLYNOW}));
  EXPECT_EQ(rec_.items[0].Sel, 1) << "changed in the driver's own item";
  EXPECT_TRUE(rec_.items[0].Flags & OPTIF_CHANGED);
}

TEST_F(CommonSheetTest, HalftoneButtonsEditTheirRecords) {
  // Replaces the flags, so item 105 is now hidden and no longer disabled. It still counts among
  // the four items DescribeTree returns.
  rec_.items[1].Flags = OPTIF_CALLBACK | OPTIF_HIDE;
  PushSheetScript([this](CommonSheet& s) {
    std::vector<HalftoneEdit> edits;
    std::string why;
    ASSERT_TRUE(ParseHalftoneEdits("contrast:20,brightness:-100,white:6000", &edits, &why)) << why;
    // -100 and 6000 are the lowest values of their fields, so this also covers that the limits
    // themselves are accepted.
    EXPECT_EQ(s.Push(102, edits), "");
    EXPECT_EQ(rec_.adjustment.caContrast, 20);
    EXPECT_EQ(rec_.adjustment.caBrightness, -100);
    EXPECT_EQ(rec_.adjustment.caReferenceWhite, 6000);
    EXPECT_TRUE(rec_.items[2].Flags & OPTIF_CHANGED);
    // All or nothing: one field out of its range changes none.
    ASSERT_TRUE(ParseHalftoneEdits("tint:5,contrast:101", &edits, &why));
    EXPECT_NE(s.Push(102, edits), "");
    // Tint 5 is valid by itself and was set in the working copy, which was dropped when contrast
    // 101 failed.
    EXPECT_EQ(rec_.adjustment.caRedGreenTint, 0);
    ASSERT_TRUE(ParseHalftoneEdits("hue:1", &edits, &why));
    EXPECT_NE(s.Push(102, edits), "");
    ASSERT_TRUE(ParseHalftoneEdits("default,pattern:3", &edits, &why));
    EXPECT_EQ(s.Push(120, edits), "");
    // adjusted began as all zeros. "default" copies flags 2 and pattern 7 into it, then pattern 3
    // replaces only the 7.
    EXPECT_EQ(rec_.adjusted.HTFlags, 2u) << "the device default first";
    EXPECT_EQ(rec_.adjusted.HTPatternSize, 3u);
    EXPECT_EQ(rec_.defaults.HTPatternSize, 7u);
    EXPECT_FALSE(ParseHalftoneEdits("contrast:x", &edits, &why));
    // The failed parse left edits empty, so this is refused because item 104 is no push button,
    // not because of an edit.
    EXPECT_NE(s.Push(104, edits), "");
    auto view = s.DescribeTree(0);
    ASSERT_EQ(view.size(), 4u);
    EXPECT_TRUE(view[1].hidden);
    EXPECT_EQ(view[2].push, "htclradj");
    EXPECT_NE(view[2].value.find(u"contrast 20"), std::u16string::npos);
    EXPECT_EQ(view[3].push, "htsetup");
    EXPECT_EQ(s.PressOk(), "");
  });
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFunction, 0, nullptr), 1);
}

TEST_F(CommonSheetTest, WithoutUpdatePermissionNoItemChanges) {
  rec_.ui.Flags = CPSUIF_ABOUT_CALLBACK;
  PushSheetScript([this](CommonSheet& s) {
    EXPECT_NE(s.SelectItem(104, 1), "");
    EXPECT_NE(s.Push(102, {HalftoneEdit{"contrast", 20, true}}), "");
    EXPECT_EQ(s.Push(102), "") << "the dialog still opens";
    EXPECT_EQ(rec_.adjustment.caContrast, 0);
    EXPECT_EQ(s.PressOk(), "");
  });
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFunction, 0, nullptr), 1);
  EXPECT_EQ(rec_.items[0].Sel, 0);
  // Neither the refused changes nor the dialog that opened adds a callback between SETACTIVE and
  // APPLYNOW.
  EXPECT_EQ(rec_.callbacks, (std::vector<WORD>{CPSUICB_REASON_SETACTIVE, CPSUICB_REASON_APPLYNOW}));
}

TEST_F(CommonSheetTest, WithoutAScriptTheSheetIsCancelled) {
  DWORD result = 7;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFunction, 0, &result), 0);
  EXPECT_EQ(result, 0u);
  EXPECT_EQ(rec_.results, (std::vector<LRESULT>{CPSUI_CANCEL}));
}

TEST_F(CommonSheetTest, FailedInitIsNotDestroyedAndRefusedPagesFailIt) {
  rec_.failInit = true;
  EXPECT_LT(CommonPropertySheetUIW(nullptr, SheetFunction, 0, nullptr), 0);
  // INIT being the last reason shows that no DESTROY follows a failed INIT.
  EXPECT_EQ(rec_.reasons.back(), PROPSHEETUI_REASON_INIT);
  // Clears the log and failInit but also every pointer, which SetUp then restores. g_rec stays
  // valid because rec_ is assigned in place.
  rec_ = Recorder{};
  SetUp();
  rec_.pages = 2;
  // The first of the two pages is added and the second refused, so SheetFunction returns -1 from
  // INIT.
  RefuseGroupAdd(2);
  EXPECT_LT(CommonPropertySheetUIW(nullptr, SheetFunction, 0, nullptr), 0);
  EXPECT_LT(CommonPropertySheetUIW(nullptr, nullptr, 0, nullptr), 0);
}

}  // namespace
