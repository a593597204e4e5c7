// The host's common UI driving a sheet function of the test's own: the
// reasons in order, a tree page's items and callbacks, OK and Cancel, a
// refused page and a sheet whose INIT fails.
#include <gtest/gtest.h>

#include <vector>

#include "compstui/common_sheet.h"
#include "windows/ui_record.h"

using namespace host::compstui;

namespace {

struct Recorder {
  std::vector<WORD> reasons;
  std::vector<LRESULT> results;
  std::vector<WORD> callbacks;
  bool failInit = false;
  int pages = 1;
  OPTPARAM params[2]{};
  OPTTYPE type{};
  OPTITEM items[2]{};
  COMPROPSHEETUI ui{};
};
Recorder* g_rec = nullptr;

LONG Callback(PCPSUICBPARAM p) {
  g_rec->callbacks.push_back(p->Reason);
  return CPSUICB_ACTION_NONE;
}

LONG SheetFunction(PPROPSHEETUI_INFO info, LPARAM lParam) {
  Recorder& r = *g_rec;
  r.reasons.push_back(info->Reason);
  switch (info->Reason) {
    case PROPSHEETUI_REASON_INIT: {
      if (r.failInit) return -1;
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
      info->Result = ULONG_PTR(reinterpret_cast<PSETRESULT_INFO>(lParam)->Result);
      return 1;
    case PROPSHEETUI_REASON_DESTROY: return 1;
    default: return -1;
  }
}

class CommonSheetTest : public testing::Test {
 protected:
  void SetUp() override {
    g_rec = &rec_;
    rec_.params[0] = {sizeof(OPTPARAM), 0, 0, const_cast<LPWSTR>(u"Off"), 0, 0, {}};
    rec_.params[1] = {sizeof(OPTPARAM), 0, 0, const_cast<LPWSTR>(u"On"), 0, 0, {}};
    rec_.type = {sizeof(OPTTYPE), TVOT_2STATES, 0, 2, 0, rec_.params, 0, {}, {}};
    rec_.items[0].cbSize = sizeof(OPTITEM);
    rec_.items[0].DMPubID = 104;
    rec_.items[0].Flags = OPTIF_CALLBACK;
    rec_.items[0].pName = const_cast<LPWSTR>(u"Color Text");
    rec_.items[0].pOptType = &rec_.type;
    rec_.items[1] = rec_.items[0];
    rec_.items[1].DMPubID = 105;
    rec_.items[1].Flags |= OPTIF_DISABLED;
    rec_.ui.cbSize = sizeof(COMPROPSHEETUI);
    rec_.ui.Flags = CPSUIF_ABOUT_CALLBACK;
    rec_.ui.pfnCallBack = Callback;
    rec_.ui.pOptItem = rec_.items;
    rec_.ui.cOptItem = 2;
    rec_.ui.pDlgPage = CPSUI_PDLGPAGE_DOCPROP;
  }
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
    ASSERT_EQ(view.size(), 2u);
    EXPECT_EQ(view[0].selected, 1);
    EXPECT_FALSE(view[1].enabled);
    EXPECT_EQ(s.PressOk(), "");
  });
  DWORD result = 7;
  EXPECT_EQ(CommonPropertySheetUIW(nullptr, SheetFunction, 0, &result), 1);
  EXPECT_EQ(result, 1u);
  EXPECT_EQ(rec_.reasons, (std::vector<WORD>{PROPSHEETUI_REASON_BEFORE_INIT, PROPSHEETUI_REASON_INIT,
                                             PROPSHEETUI_REASON_GET_INFO_HEADER, PROPSHEETUI_REASON_SET_RESULT,
                                             PROPSHEETUI_REASON_DESTROY}));
  EXPECT_EQ(rec_.results, (std::vector<LRESULT>{CPSUI_OK}));
  EXPECT_EQ(rec_.callbacks, (std::vector<WORD>{CPSUICB_REASON_SETACTIVE, CPSUICB_REASON_SEL_CHANGED,
                                               CPSUICB_REASON_ABOUT, CPSUICB_REASON_APPLYNOW}));
  EXPECT_EQ(rec_.items[0].Sel, 1) << "changed in the driver's own item";
  EXPECT_TRUE(rec_.items[0].Flags & OPTIF_CHANGED);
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
  EXPECT_EQ(rec_.reasons.back(), PROPSHEETUI_REASON_INIT);
  rec_ = Recorder{};
  SetUp();
  rec_.pages = 2;
  RefuseGroupAdd(2);
  EXPECT_LT(CommonPropertySheetUIW(nullptr, SheetFunction, 0, nullptr), 0);
  EXPECT_LT(CommonPropertySheetUIW(nullptr, nullptr, 0, nullptr), 0);
}

}  // namespace
