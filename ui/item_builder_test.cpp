// The option-item builder on a sheet block of the test's own: capacities and
// overflow with the attempt counts, the order rule, invalid requests and the
// messages, texts cut to their slots, and the callbacks' item operations.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "plat/memory.h"
#include "ui/item_builder.h"
#include "windows/ui_record.h"

namespace {

// Makes a string id in the form the builder takes, a pointer value below 0x10000. It must not be
// dereferenced.
LPCWSTR Id(ULONG_PTR id) { return reinterpret_cast<LPCWSTR>(id); }

// The members are public because the build functions of the error cases reach them through a plain
// ItemBuilderTest reference, which protected access would not allow.
class ItemBuilderTest : public testing::Test {
 public:
  void SetUp() override {
    ui_ = std::make_unique<UiData>();
    // In order: 20 items, 20 types, 40 parameters, 60 texts of 32 units each, 1 halftone setup, 0
    // extended check boxes and 1 extended push button. The overflow tests count on these numbers.
    ui_->Limits = {20, 20, 40, 60, 32, 1, 0, 1};
    ASSERT_TRUE(SetPrivateUiData(ui_.get()));
  }
  // All tables lie in this one heap, so destroying it frees them together. It is null when the
  // tables were never made.
  void TearDown() override {
    if (ui_->TableHeap) HeapDestroy(ui_->TableHeap);
  }
  UiData* ui() { return ui_.get(); }
  std::u16string Message() {
    WCHAR text[260];
    FormatUiDataError(ui(), text, 260);
    return text;
  }
  // A snapshot of every table and count, to prove nothing changed.
  std::string Tables() {
    const UiTableState& t = ui_->Tables;
    // Takes the raw bytes from the first table to the end of the last in one piece, which works
    // only because the tables follow each other without a break, items first and extended push
    // buttons last.
    std::string s(reinterpret_cast<const char*>(t.ItemTable),
                  reinterpret_cast<const char*>(t.ExtPushButtonTable + t.MaxExtPushButtons));
    // The attempt counts are not part of the snapshot, so it says nothing about them.
    for (DWORD c : {t.ItemCount, t.TypeCount, t.ParamCount, t.TextCount, t.HTSetupCount, t.PendingParams})
      s += std::to_string(c) + ",";
    return s;
  }

  std::unique_ptr<UiData> ui_;
  OptItemSpec spec_{1, Id(IDS_CPSUI_ORIENTATION), 0, nullptr};
  // Each value equals its index. Only the third has a text of its own and uses up a text slot; the
  // other two are string ids.
  OptParamSpec states_[3] = {{Id(IDS_CPSUI_OFF), IDI_CPSUI_OFF, 0}, {Id(IDS_CPSUI_ON), IDI_CPSUI_ON, 1},
                             {u"third", 0, 2}};
};

TEST_F(ItemBuilderTest, TablesFollowEachOtherInOneZeroedAllocation) {
  const UiTableState& t = ui()->Tables;
  EXPECT_EQ(reinterpret_cast<BYTE*>(t.TypeTable), reinterpret_cast<BYTE*>(t.ItemTable) + 20 * sizeof(OPTITEM));
  EXPECT_EQ(reinterpret_cast<BYTE*>(t.ParamTable), reinterpret_cast<BYTE*>(t.TypeTable) + 20 * sizeof(OPTTYPE));
  EXPECT_EQ(reinterpret_cast<BYTE*>(t.TextTable), reinterpret_cast<BYTE*>(t.ParamTable) + 40 * sizeof(OPTPARAM));
  // 60 slots of 32 units of 2 bytes, 3840 bytes in all.
  EXPECT_EQ(reinterpret_cast<BYTE*>(t.HTSetupTable), reinterpret_cast<BYTE*>(t.TextTable) + 60 * 32 * 2);
  EXPECT_EQ(t.MaxExtCheckBoxes, 0u);
  EXPECT_EQ(ui()->BuildError, UiErrorNone);
}

TEST_F(ItemBuilderTest, ListBoxTakesItsParametersInOrder) {
  // The count of 2 is a promise: the item and its type are entered now, and two parameters must
  // follow before another item may be.
  ASSERT_TRUE(RtuMakeItemListBox(ui(), DMPUB_FORMNAME, spec_, 2));
  EXPECT_EQ(ui()->Tables.PendingParams, 2u);
  // Setting the selection and flags is allowed while parameters are still pending, and it does not
  // count as one of them.
  ASSERT_TRUE(RtuInitItem(ui(), DMPUB_FORMNAME, 1, kItemExtDisable));
  ASSERT_TRUE(RtuAddParam(ui(), {u"A4", IDI_CPSUI_STD_FORM, 0}));
  ASSERT_TRUE(RtuAddParam(ui(), {Id(IDS_CPSUI_NONE), 0, 7}));
  const OPTITEM& item = ui()->Tables.ItemTable[0];
  EXPECT_EQ(item.pOptType, &ui()->Tables.TypeTable[0]);
  EXPECT_EQ(item.pOptType->Type, TVOT_LISTBOX);
  EXPECT_EQ(item.pOptType->pOptParam, &ui()->Tables.ParamTable[0]);
  EXPECT_EQ(item.Sel, 1);
  EXPECT_EQ(item.Flags, OPTIF_CALLBACK | OPTIF_EXT_DISABLED);
  EXPECT_EQ(std::u16string(ui()->Tables.ParamTable[0].pData), u"A4");
  EXPECT_EQ(ui()->Tables.ParamTable[1].pData, Id(IDS_CPSUI_NONE)) << "a string id is passed unchanged";
  EXPECT_EQ(ui()->Tables.ParamTable[1].lParam, 7);
  // Only "A4" took a slot. The item's name and the second parameter are ids.
  EXPECT_EQ(ui()->Tables.TextCount, 1u);
  EXPECT_EQ(ui()->Tables.PendingParams, 0u);
}

TEST_F(ItemBuilderTest, TextsAreCutToTheirSlot) {
  std::u16string forty(40, u'x');
  LPWSTR slot = AddOptTextData(ui(), forty.c_str());
  // A slot of 32 units keeps 31 characters and the NUL.
  EXPECT_EQ(std::u16string(slot), std::u16string(31, u'x'));
  EXPECT_EQ(AddOptTextData(ui(), Id(64747)), Id(64747));
  EXPECT_EQ(std::u16string(AddOptTextData(ui(), nullptr)), u"") << "a null text gives an empty slot";
  // The cut text and the null text took one slot each, the id none.
  EXPECT_EQ(ui()->Tables.TextCount, 2u);
  EXPECT_EQ(ui()->Tables.TextAttempts, 2u) << "string ids are not counted";
}

TEST_F(ItemBuilderTest, ExtendedPushButtonGoesInBeforeItsItem) {
  OptExtSpec ext{};
  ext.ExtKind = 2;
  // The title is a literal and is copied into a text slot; the flags pass through unchanged.
  ext.PushButton = {EPF_NO_DOT_DOT_DOT, u"Edit Custom Paper", 0};
  OptItemSpec spec{1, Id(IDS_CPSUI_FORMNAME), 0, &ext};
  // A list of 0 entries leaves nothing pending, so the next item may follow at once.
  ASSERT_TRUE(RtuMakeItemListBox(ui(), DMPUB_FORMNAME, spec, 0));
  const OPTITEM& item = ui()->Tables.ItemTable[0];
  EXPECT_TRUE(item.Flags & OPTIF_EXT_IS_EXTPUSH);
  auto* push = static_cast<const EXTPUSH*>(item.pExt);
  ASSERT_EQ(push, &ui()->Tables.ExtPushButtonTable[0]);
  EXPECT_EQ(std::u16string(push->pTitle), u"Edit Custom Paper");
  EXPECT_EQ(push->Flags, EPF_NO_DOT_DOT_DOT);
  // The one extended push button the limits allow is taken.
  EXPECT_FALSE(RtuMakeItemListBox(ui(), DMPUB_MEDIATYPE, spec, 0));
  EXPECT_EQ(ui()->BuildError, UiErrorExtPushButtonTable);
}

TEST_F(ItemBuilderTest, KindsEnterTheirFixedParameters) {
  // The fields are the item's name, the unit text, the icon, the lowest and the highest value. The
  // first parameter receives the unit text and the icon, the second the name, with 1 in IconID and
  // 9999 in lParam.
  const ULONG_PTR updown[5] = {IDS_CPSUI_NUM_OF_COPIES, IDS_CPSUI_COPIES, IDI_CPSUI_COPY, 1, 9999};
  ASSERT_TRUE(RtuMakeItemStandard(ui(), DMPUB_COPIES_COLLATE, updown, nullptr, 0));
  const OPTPARAM* p = ui()->Tables.TypeTable[0].pOptParam;
  EXPECT_EQ(ui()->Tables.TypeTable[0].Type, TVOT_UDARROW);
  EXPECT_EQ(p[0].pData, Id(IDS_CPSUI_COPIES));
  EXPECT_EQ(p[0].IconID, IDI_CPSUI_COPY);
  EXPECT_EQ(p[1].pData, Id(IDS_CPSUI_NUM_OF_COPIES));
  EXPECT_EQ(p[1].IconID, 1u);
  EXPECT_EQ(p[1].lParam, 9999);
  COLORADJUSTMENT adjust{};
  const ULONG_PTR clr[2] = {reinterpret_cast<ULONG_PTR>(&adjust), IDI_CPSUI_HTCLRADJ};
  ASSERT_TRUE(RtuMakeItemHTClrAdj(ui(), 102, {1, Id(64792), 0, nullptr}, clr));
  // Index 2, because the up-down arrow took parameters 0 and 1. The descriptor's structure must
  // outlive the tables, since they only point to it.
  EXPECT_EQ(ui()->Tables.ParamTable[2].pData, reinterpret_cast<LPWSTR>(&adjust)) << "edited in place, not copied";
  EXPECT_EQ(ui()->Tables.ParamTable[2].Style, PUSHBUTTON_TYPE_HTCLRADJ);
  DEVHTINFO def{}, adj{};
  const ULONG_PTR setup[6] = {0, 305, 305, reinterpret_cast<ULONG_PTR>(&def), reinterpret_cast<ULONG_PTR>(&adj),
                              IDI_CPSUI_HALFTONE_SETUP};
  ASSERT_TRUE(RtuMakeItemHTSetup(ui(), 120, {1, Id(64817), 0, nullptr}, setup));
  // Here the setup record is copied into its own table and the parameter points to the copy. The
  // copy still holds the caller's pointers, so `def` and `adj` have to stay alive.
  const DEVHTADJDATA& copy = ui()->Tables.HTSetupTable[0];
  EXPECT_EQ(ui()->Tables.ParamTable[3].pData, reinterpret_cast<const WCHAR*>(&copy));
  EXPECT_EQ(copy.DeviceXDPI, 305u);
  EXPECT_EQ(copy.pAdjHTInfo, &adj);
  // The fourth item, with no type and no parameters of its own: the empty icon stands in Sel.
  ASSERT_TRUE(RtuMakeItemDialogPage(ui(), 100));
  const OPTITEM& page = ui()->Tables.ItemTable[3];
  EXPECT_EQ(page.pOptType, nullptr);
  EXPECT_EQ(page.Sel, IDI_CPSUI_EMPTY);
  EXPECT_EQ(page.pName, Id(IDS_CPSUI_NONE));
  EXPECT_EQ(page.DMPubID, 100);
}

TEST_F(ItemBuilderTest, ErrorsStopTheBuildWithTheirMessage) {
  struct Case {
    const char* what;
    std::function<void(ItemBuilderTest&)> build;
    DWORD code;
    std::u16string message;
  };
  const Case cases[] = {
      {"21st item", [](ItemBuilderTest& t) {
         // Titles need no type or parameters, so the item table is the one that runs out. The
         // message gives the number of the failing attempt, 21, not the limit of 20.
         for (int i = 0; i < 21; ++i) RtuMakeItemTitle(t.ui(), 50 + i, t.spec_, nullptr);
       }, UiErrorItemTable, u"ItemTable OverFlow!!\n( 21 )"},
      {"items asked after the overflow are counted", [](ItemBuilderTest& t) {
         // The 22nd and 23rd calls come after the error was recorded and do nothing, so the
         // message still says 21.
         for (int i = 0; i < 23; ++i) RtuMakeItemTitle(t.ui(), 50 + i, t.spec_, nullptr);
       }, UiErrorItemTable, u"ItemTable OverFlow!!\n( 21 )"},
      {"61st text", [](ItemBuilderTest& t) {
         for (int i = 0; i < 61; ++i) AddOptTextData(t.ui(), u"t");
       }, UiErrorTextTable, u"TextTable OverFlow!!\n( 61 )"},
      {"add param after 2 states", [](ItemBuilderTest& t) {
         // The two states enter their own parameters, which leaves none pending. RtuAddParam
         // without a pending parameter is an invalid request.
         RtuMakeItem2States(t.ui(), 104, t.spec_, t.states_);
         RtuAddParam(t.ui(), {u"x", 0, 0});
       }, UiErrorInvalid, u"Invalid Parameter!!\n"},
      {"item before the list's last parameter", [](ItemBuilderTest& t) {
         // One of the two promised parameters is missing when the title arrives, so the error is
         // one of order and the title is not entered.
         RtuMakeItemListBox(t.ui(), DMPUB_FORMNAME, t.spec_, 2);
         RtuAddParam(t.ui(), {u"x", 0, 0});
         RtuMakeItemTitle(t.ui(), 60, t.spec_, nullptr);
       }, UiErrorOrder, u"NotEqual AddParam!!\n"},
      {"parameter beyond the count", [](ItemBuilderTest& t) {
         RtuMakeItemListBox(t.ui(), DMPUB_FORMNAME, t.spec_, 1);
         RtuAddParam(t.ui(), {u"x", 0, 0});
         // Goes round RtuAddParam straight to the table function. With none pending, this is
         // reported as an order error, unlike the same mistake made through RtuAddParam.
         OPTPARAM p{};
         AddOptParamData(t.ui(), p);
       }, UiErrorOrder, u"NotEqual AddParam!!\n"},
      {"init of an id never entered", [](ItemBuilderTest& t) { RtuInitItem(t.ui(), 77, 0, 0); }, UiErrorInvalid,
       u"Invalid Parameter!!\n"},
      {"standard id 14", [](ItemBuilderTest& t) { RtuMakeItemStandard(t.ui(), 14, nullptr, nullptr, 2); },
       UiErrorInvalid, u"Invalid Parameter!!\n"},
      {"standard id 0", [](ItemBuilderTest& t) { RtuMakeItemStandard(t.ui(), 0, nullptr, nullptr, 2); },
       UiErrorInvalid, u"Invalid Parameter!!\n"},
      {"four states", [](ItemBuilderTest& t) { RtuMakeItemStates(t.ui(), 5, t.spec_, t.states_, 4); },
       UiErrorInvalid, u"Invalid Parameter!!\n"},
      {"second halftone setup", [](ItemBuilderTest& t) {
         // The null fields do not matter: the first setup is accepted, and the second fails for
         // lack of room alone.
         const ULONG_PTR setup[6] = {};
         RtuMakeItemHTSetup(t.ui(), 120, t.spec_, setup);
         RtuMakeItemHTSetup(t.ui(), 121, t.spec_, setup);
       }, UiErrorHTSetupTable, u"HTSetupTable OverFlow!!\n( 2 )"},
      {"extended check box with none allowed", [](ItemBuilderTest& t) {
         // With a limit of 0 the first attempt already overflows, hence the 1 in the message.
         OptExtSpec ext{};
         ext.ExtKind = 1;
         OptItemSpec spec{1, Id(1), 0, &ext};
         RtuMakeItemTitle(t.ui(), 1, spec, nullptr);
       }, UiErrorExtCheckBoxTable, u"ExtCheckBoxTable OverFlow!!\n( 1 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The heap must go before its block is replaced, or its handle would be lost. SetUp made the
    // first one and TearDown frees the last.
    HeapDestroy(ui_->TableHeap);
    ui_ = std::make_unique<UiData>();
    ui_->Limits = {20, 20, 40, 60, 32, 1, 0, 1};
    ASSERT_TRUE(SetPrivateUiData(ui()));
    c.build(*this);
    EXPECT_EQ(ui()->BuildError, c.code);
    EXPECT_EQ(Message(), c.message);
    // Nothing enters once an error is set.
    std::string before = Tables();
    // One call of each sort: an item without a type, one with parameters, a bare text and a change
    // of flags. None may alter the tables once an error is set.
    RtuMakeItemTitle(ui(), 90, spec_, nullptr);
    RtuMakeItem2States(ui(), 91, spec_, states_);
    AddOptTextData(ui(), u"late");
    RtuInitItem(ui(), 90, 1, kItemDisable);
    EXPECT_EQ(Tables(), before);
  }
}

TEST_F(ItemBuilderTest, ErrorBoxBeepsAndShowsOneMessage) {
  host::windows::UiScope scope;
  // Without an error nothing is shown, so the two events counted below both come from the second
  // check.
  EXPECT_TRUE(CheckComPropSheetForm(ui()));
  // A code with no message of its own falls back to the internal error with the number itself.
  SetUiDataError(ui(), 300);
  EXPECT_FALSE(CheckComPropSheetForm(ui()));
  auto events = host::windows::UiEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, host::windows::UiEvent::Kind::Beep);
  EXPECT_EQ(events[1].caption, u"TreeViewMakeError");
  EXPECT_EQ(events[1].text, u"Internal Error!!\n( 300 )");
  EXPECT_EQ(events[1].type, UINT(MB_ICONERROR | MB_SETFOREGROUND));
  EXPECT_EQ(events[1].owner, nullptr);
}

TEST_F(ItemBuilderTest, CallbacksFindChangeAndReadItems) {
  RtuMakeItemStates(ui(), 104, spec_, states_, 3);
  // The id is wider than a byte on purpose; 0xFF is what remains of it.
  RtuMakeItemTitle(ui(), 0x1FF, spec_, nullptr);
  // Built by hand to look like what the common UI passes to a callback, with the item array
  // pointing straight at the tables.
  CPSUICBPARAM p{};
  p.pOptItem = ui()->Tables.ItemTable;
  p.cOptItem = WORD(ui()->Tables.ItemCount);
  // 0x2FF and 0x1FF both end in 0xFF, so they match. Ids within one sheet must therefore differ in
  // their low 8 bits.
  EXPECT_EQ(RtuFindOptItem(p.pOptItem, p.cOptItem, 0x2FF), &ui()->Tables.ItemTable[1]) << "the id's low 8 bits";
  EXPECT_TRUE(RtuSetCBItemFlag(&p, 104, kItemDisable | kItemMarkChanged));
  EXPECT_EQ(ui()->Tables.ItemTable[0].Flags, OPTIF_CALLBACK | OPTIF_DISABLED | OPTIF_CHANGED);
  // Enabling clears only the disabled bit and leaves the changed mark. The type request goes to
  // the flags of the item's type, not to those of the item.
  EXPECT_TRUE(RtuSetCBItemFlag(&p, 104, kItemEnable | kItemTypeDisable));
  EXPECT_EQ(ui()->Tables.ItemTable[0].Flags, OPTIF_CALLBACK | OPTIF_CHANGED);
  EXPECT_EQ(ui()->Tables.TypeTable[0].Flags, OPTTF_TYPE_DISABLED);
  EXPECT_FALSE(RtuSetCBItemFlag(&p, 33, kItemDisable));
  LPARAM v = -1;
  // Index 2 is the last of three states, whose value is 2. An index of 3 is already refused.
  EXPECT_TRUE(RtuGetCBParamValue(&p, 104, 2, &v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(RtuGetCBParamValue(&p, 104, 3, &v)) << "an index equal to the count";
  EXPECT_FALSE(RtuGetCBParamValue(&p, 0xFF, 0, &v)) << "an item without a type";
  // Set only after the lookups, to show that a finished build does not block later changes from
  // the dialog.
  SetUiDataError(ui(), UiErrorClosed);
  EXPECT_TRUE(RtuSetCBItemFlag(&p, 104, kItemDisable)) << "callbacks do not look at BuildError";
}

}  // namespace
