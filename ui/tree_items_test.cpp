// The tree pages' items on a printer of this model: what each tree enters
// (items, types, parameters, texts, extension, halftone record), the paper
// item's extension and the custom paper dialog, the surface item's enable
// rules from every stored surface, confirming the sheet, values from a
// foreign DEVMODE that no row holds, selections out of range, a caller
// without the right to change, and the printer tree's choice of pages.
#include <cstring>
#include <string>
#include <vector>

#include "model/model_tables.h"
#include "plat/resources.h"
#include "ui/fake_common_ui.h"
#include "ui/item_builder.h"
#include "ui/sheet_entry.h"
#include "ui/sheet_pages.h"
#include "ui/small_dialogs.h"
#include "ui/tree_items.h"
#include "ui/ui_test_fixture.h"
#include "windows/ui_record.h"

namespace {

using host::windows::UiEvent;

class TreeItems : public ui_test::PrinterFixture {
 protected:
  void SetUp() override {
    PrinterFixture::SetUp();
    ASSERT_NE(UseDeliverable(), nullptr);
    StorePropSheetMode(1);
  }
  void TearDown() override {
    Free();
    PrinterFixture::TearDown();
  }
  void Free() {
    if (ui_) CfuFreeUiData(ui_);
    ui_ = nullptr;
  }
  // A document sheet over the printer's settings with `change` applied to
  // the private part the caller hands in.
  template <typename Change>
  void MakeDocument(Change change, DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER) {
    Free();
    std::vector<BYTE> form(kDevModeFormSize);
    DOCUMENTPROPERTYHEADER h{};
    h.cbSize = sizeof h;
    h.hPrinter = Open(0);
    h.pszPrinterName = name_.data();
    h.pdmOut = reinterpret_cast<DEVMODEW*>(form.data());
    h.cbOut = kDevModeFormSize;
    h.fMode = DM_COPY;
    ASSERT_EQ(CfuSimpleDocumentProperties(&h), 1);
    auto* priv = reinterpret_cast<PrivDModeArea*>(form.data() + kPrivDModeOffset);
    change(*priv);
    // The public fields a caller sends are merged over the private ones.
    auto* dm = reinterpret_cast<DEVMODEW*>(form.data());
    dm->dmPaperSize = SHORT(priv->PaperSize);
    dm->dmDefaultSource = SHORT(priv->DefaultSource);
    dm->dmCopies = SHORT(priv->Copies);
    h.pdmIn = reinterpret_cast<DEVMODEW*>(form.data());
    h.pdmOut = nullptr;
    h.cbOut = 0;
    h.fMode = mode | DM_IN_BUFFER;
    ui_ = CfuAllocUiData(&h, nullptr);
    ASSERT_NE(ui_, nullptr);
    ASSERT_EQ(ui_->Pages[0].Kind, UiPageDocTree);
    host::windows::ClearUiEvents();
  }
  void MakeDocument() {
    MakeDocument([](PrivDModeArea&) {});
  }
  void MakePrinter(WORD flags = 0) {
    Free();
    DEVICEPROPERTYHEADER h{sizeof h, flags, Open(PRINTER_ALL_ACCESS), name_.data()};
    ui_ = CfuAllocUiData(nullptr, &h);
    ASSERT_NE(ui_, nullptr);
    ASSERT_EQ(ui_->Pages[0].Kind, UiPagePrinterTree);
  }
  // The callback's parameter over the page's items, as the common UI makes it.
  CPSUICBPARAM Param(WORD reason, BYTE current = 0) {
    const COMPROPSHEETUI& c = ui_->Sheets[0].ComPropSheetUi;
    CPSUICBPARAM p{};
    p.cbSize = sizeof p;
    p.Reason = reason;
    p.pOptItem = c.pOptItem;
    p.cOptItem = c.cOptItem;
    p.Flags = c.Flags;
    p.pCurItem = current ? Item(current) : c.pOptItem;
    p.OldSel = -1;
    p.UserData = c.UserData;
    return p;
  }
  OPTITEM* Item(BYTE id) {
    const COMPROPSHEETUI& c = ui_->Sheets[0].ComPropSheetUi;
    return RtuFindOptItem(c.pOptItem, c.cOptItem, id);
  }
  // The user picks `sel` on item `id` (the common UI writes it, then calls back).
  LONG Select(BYTE id, LONG_PTR sel) {
    Item(id)->Sel = sel;
    CPSUICBPARAM p = Param(CPSUICB_REASON_SEL_CHANGED, id);
    return ui_->Sheets[0].ComPropSheetUi.pfnCallBack(&p);
  }
  LONG Call(WORD reason, BYTE current = 0) {
    CPSUICBPARAM p = Param(reason, current);
    return ui_->Sheets[0].ComPropSheetUi.pfnCallBack(&p);
  }
  bool Disabled(BYTE id) { return (Item(id)->Flags & OPTIF_DISABLED) != 0; }
  bool ExtDisabled() { return (Item(DMPUB_FORMNAME)->Flags & OPTIF_EXT_DISABLED) != 0; }
  std::vector<ULONG_PTR> DialogsOpened() {
    std::vector<ULONG_PTR> ids;
    for (const UiEvent& e : host::windows::UiEvents())
      if (e.kind == UiEvent::Kind::Dialog) ids.push_back(e.data);
    return ids;
  }
  PrivDModeArea& Priv() { return ui_->WorkSettings.PrivDModeArea; }
  // What the tree entered: items, types, parameters, text slots, halftone
  // setups and extended push buttons.
  void ExpectEntered(std::vector<DWORD> counts) {
    const UiTableState& t = ui_->Tables;
    EXPECT_EQ((std::vector<DWORD>{t.ItemCount, t.TypeCount, t.ParamCount, t.TextCount, t.HTSetupCount,
                                  t.ExtPushButtonCount}),
              counts);
  }
  static LONG PaperRow(LONG id) { return UduGetPaperListIndex(nullptr, id); }

  std::u16string name_ = kName;
  UiData* ui_ = nullptr;
  host::windows::UiScope scope_;
};

struct Expected {
  BYTE id;
  ULONG_PTR name;  // a string id
  DWORD help;
  BYTE type;
  WORD count;
};

TEST_F(TreeItems, DocumentTreeEntersItsThirteenItems) {
  MakeDocument();
  ExpectEntered({13, 13, 33, 14, 0, 1});
  const Expected expected[] = {
      {9, 64747, 0, TVOT_LISTBOX, 11},   {1, 64738, 0, TVOT_2STATES, 2},    {4, 64741, 0, TVOT_LISTBOX, 1},
      {3, 64831, 0, TVOT_UDARROW, 2},    {5, 64742, 0, TVOT_LISTBOX, 1},    {13, 64752, 0, TVOT_LISTBOX, 4},
      {102, 64792, 0, TVOT_PUSHBUTTON, 1}, {101, 300, 1220, TVOT_COMBOBOX, 2}, {103, 305, 1400, TVOT_2STATES, 2},
      {104, 308, 1410, TVOT_2STATES, 2}, {105, 309, 1420, TVOT_2STATES, 2}, {108, 340, 1440, TVOT_2STATES, 2},
      {107, 313, 1430, TVOT_PUSHBUTTON, 1}};
  const COMPROPSHEETUI& c = ui_->Sheets[0].ComPropSheetUi;
  ASSERT_EQ(c.cOptItem, 13);
  for (size_t i = 0; i < 13; ++i) {
    SCOPED_TRACE(int(expected[i].id));
    const OPTITEM& item = c.pOptItem[i];
    EXPECT_EQ(item.DMPubID, expected[i].id);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(item.pName), expected[i].name);
    EXPECT_EQ(item.HelpIndex, expected[i].help);
    EXPECT_EQ(item.Level, 1);
    EXPECT_TRUE(item.Flags & OPTIF_CALLBACK);
    ASSERT_NE(item.pOptType, nullptr);
    EXPECT_EQ(item.pOptType->Type, expected[i].type);
    EXPECT_EQ(item.pOptType->Count, expected[i].count);
  }
  // The paper rows are the list's names; the extension is the custom paper's.
  const OPTITEM* form = Item(DMPUB_FORMNAME);
  WCHAR first[64] = {};
  UduGetPaperListName(nullptr, 0, first, 64);
  EXPECT_EQ(std::u16string(form->pOptType->pOptParam[0].pData), std::u16string(first));
  EXPECT_EQ(form->pOptType->pOptParam[0].IconID, IDI_CPSUI_STD_FORM);
  ASSERT_TRUE(form->Flags & OPTIF_EXT_IS_EXTPUSH);
  const auto* push = static_cast<const EXTPUSH*>(form->pExt);
  EXPECT_EQ(std::u16string(push->pTitle), u"Edit Custom Paper");
  EXPECT_EQ(push->Flags, EPF_NO_DOT_DOT_DOT);
  EXPECT_EQ(push->DlgProc, nullptr);
  // The copies range, the colour adjustment record edited in place, the dither names.
  const OPTPARAM* copies = Item(DMPUB_COPIES_COLLATE)->pOptType->pOptParam;
  EXPECT_EQ(LONG(copies[1].IconID), 1);
  EXPECT_EQ(copies[1].lParam, 9999);
  EXPECT_EQ(Item(102)->pOptType->pOptParam[0].pData, reinterpret_cast<LPWSTR>(&Priv().HTColorAdj));
  EXPECT_EQ(Item(102)->pOptType->pOptParam[0].Style, PUSHBUTTON_TYPE_HTCLRADJ);
  EXPECT_EQ(Item(107)->pOptType->pOptParam[0].Style, PUSHBUTTON_TYPE_CALLBACK);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(Item(13)->pOptType->pOptParam[3].pData), 320u);
  EXPECT_EQ(Item(101)->pOptType->pOptParam[1].lParam, 1);
}

TEST_F(TreeItems, PrinterTreeEntersTheHalftoneSetupAndTheKindOfSheet) {
  MakePrinter();
  ExpectEntered({2, 2, 3, 0, 1, 0});
  const OPTITEM* setup = Item(kItemHTSetup);
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(setup->pName), IDS_CPSUI_HALFTONE_SETUP);
  const OPTPARAM& param = setup->pOptType->pOptParam[0];
  EXPECT_EQ(param.Style, PUSHBUTTON_TYPE_HTSETUP);
  EXPECT_EQ(param.IconID, IDI_CPSUI_HALFTONE_SETUP);
  const auto* data = reinterpret_cast<const DEVHTADJDATA*>(param.pData);
  EXPECT_EQ(data, ui_->Tables.HTSetupTable);
  EXPECT_EQ(data->DeviceFlags, 0u);
  EXPECT_EQ(LONG(data->DeviceXDPI), g_ResolutionList[0].Horz);
  EXPECT_EQ(LONG(data->DeviceYDPI), g_ResolutionList[0].Vert);
  EXPECT_EQ(data->pDefHTInfo, &g_DevHTInfoDefault);
  EXPECT_EQ(data->pAdjHTInfo, &ui_->WorkSettings.RegDModeArea.DevHTInfo);
  const OPTITEM* kind = Item(kItemPropSheet);
  EXPECT_EQ(kind->HelpIndex, 2000u);
  EXPECT_EQ(kind->Sel, 0) << "the tree is shown";
}

TEST_F(TreeItems, CustomPaperAtOpeningAndWhenSelected) {
  MakeDocument([](PrivDModeArea& p) { p.PaperSize = kCustomPaperId; });
  EXPECT_FALSE(ExtDisabled());
  EXPECT_EQ(Item(DMPUB_FORMNAME)->Sel, PaperRow(kCustomPaperId));
  const LONG other = PaperRow(kCustomPaperId) == 0 ? 1 : 0;
  EXPECT_EQ(Select(DMPUB_FORMNAME, other), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_TRUE(ExtDisabled());
  EXPECT_TRUE(DialogsOpened().empty());
  EXPECT_EQ(Priv().PaperSize, UduGetPaperListResource(nullptr, other));

  MakeDocument([](PrivDModeArea& p) { p.PaperSize = g_PaperResDefault; });
  EXPECT_TRUE(ExtDisabled());
  EXPECT_EQ(Call(CPSUICB_REASON_EXTPUSH, DMPUB_FORMNAME), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(DialogsOpened(), std::vector<ULONG_PTR>{ULONG_PTR(kCustomPaperDialogTemplate)}) << "the button reaches the callback";
  host::windows::ClearUiEvents();
  EXPECT_EQ(Select(DMPUB_FORMNAME, PaperRow(kCustomPaperId)), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(Priv().PaperSize, kCustomPaperId);
  EXPECT_EQ(DialogsOpened(), std::vector<ULONG_PTR>{ULONG_PTR(kCustomPaperDialogTemplate)}) << "opened at once";
  EXPECT_FALSE(ExtDisabled());
}

struct SurfaceCase {
  LONG stored;
  LONG shown;                 // the combo box's row at opening
  bool dither, text, mode;    // enabled at opening (colour adjustment goes with dither)
};

class SurfaceRules : public TreeItems, public testing::WithParamInterface<SurfaceCase> {};

TEST_P(SurfaceRules, FromEveryStoredSurface) {
  const SurfaceCase& c = GetParam();
  MakeDocument([&](PrivDModeArea& p) { p.SurfaceToPrint = c.stored; });
  ASSERT_EQ(Priv().SurfaceToPrint, c.stored);
  EXPECT_EQ(Item(kItemSurfaceToPrint)->Sel, c.shown);
  EXPECT_EQ(!Disabled(DMPUB_DITHERTYPE), c.dither);
  EXPECT_EQ(!Disabled(kItemHTColorAdjust), c.dither);
  EXPECT_EQ(!Disabled(kItemColorText), c.text);
  EXPECT_EQ(!Disabled(kItemColorMode), c.mode);
  // Gray -> Mono: colour text and mode off, dither and colour adjustment on.
  EXPECT_EQ(Select(kItemSurfaceToPrint, 1), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(Priv().SurfaceToPrint, 1);
  EXPECT_FALSE(Disabled(DMPUB_DITHERTYPE));
  EXPECT_FALSE(Disabled(kItemHTColorAdjust));
  EXPECT_TRUE(Disabled(kItemColorText));
  EXPECT_TRUE(Disabled(kItemColorMode));
  for (BYTE id : {BYTE(DMPUB_DITHERTYPE), kItemColorText, kItemColorMode, kItemHTColorAdjust})
    EXPECT_TRUE(Item(id)->Flags & OPTIF_CHANGED) << int(id);
  // Mono -> Mono gives colour text back.
  Select(kItemSurfaceToPrint, 0);
  EXPECT_EQ(Priv().SurfaceToPrint, 0);
  EXPECT_FALSE(Disabled(DMPUB_DITHERTYPE));
  EXPECT_FALSE(Disabled(kItemColorText));
  EXPECT_TRUE(Disabled(kItemColorMode));
}

INSTANTIATE_TEST_SUITE_P(Stored, SurfaceRules,
                         testing::Values(SurfaceCase{0, 0, true, true, false}, SurfaceCase{1, 1, true, false, false},
                                         SurfaceCase{2, 0, false, false, true}, SurfaceCase{3, 0, false, false, true}));

TEST_F(TreeItems, ConfirmingStoresEveryItemFromItsSelection) {
  MakeDocument();
  // The common UI's selections, written without a callback for each.
  const LONG paper = PaperRow(kCustomPaperId);
  Item(DMPUB_FORMNAME)->Sel = paper;
  Item(DMPUB_ORIENTATION)->Sel = 1;
  Item(DMPUB_COPIES_COLLATE)->Sel = 9999;
  Item(DMPUB_DITHERTYPE)->Sel = 3;
  Item(kItemSurfaceToPrint)->Sel = 1;
  Item(kItemLandscapeRotate)->Sel = 1;
  Item(kItemColorText)->Sel = 1;
  Item(kItemColorMode)->Sel = 1;
  Item(kItemDrawAreaOnly)->Sel = 1;
  EXPECT_EQ(Call(CPSUICB_REASON_APPLYNOW), CPSUICB_ACTION_NONE);
  EXPECT_EQ(Priv().PaperSize, kCustomPaperId);
  EXPECT_EQ(Priv().Orientation, 2);
  EXPECT_EQ(Priv().DefaultSource, g_BinList[0].Id);
  EXPECT_EQ(Priv().Copies, 9999);
  EXPECT_EQ(Priv().ResolutionIndex, 0);
  EXPECT_EQ(Priv().GraphicsDither, 3);
  EXPECT_EQ(Priv().SurfaceToPrint, 1);
  EXPECT_EQ(Priv().LandscapeRotate, 1);
  EXPECT_EQ(Priv().ColorText, 1);
  EXPECT_EQ(Priv().ColorMode, 1);
  EXPECT_EQ(Priv().SendDrawAreaOnly, 1);
  EXPECT_TRUE(Disabled(kItemColorText)) << "the surface's rules follow";
  EXPECT_TRUE(DialogsOpened().empty());
}

TEST_F(TreeItems, ValuesNoRowHoldsAreShownAsTheFirstRowAndKept) {
  MakeDocument([](PrivDModeArea& p) {
    p.SurfaceToPrint = 2;
    p.Copies = 12000;
    p.DefaultSource = 99;
    p.LandscapeRotate = 5;
  });
  ASSERT_EQ(Priv().Copies, 12000);
  ASSERT_EQ(Priv().DefaultSource, 99);
  ASSERT_EQ(Priv().LandscapeRotate, 5);
  EXPECT_EQ(Item(kItemSurfaceToPrint)->Sel, 0);
  EXPECT_EQ(Item(DMPUB_DEFSOURCE)->Sel, 0);
  EXPECT_EQ(Item(kItemLandscapeRotate)->Sel, 0);
  EXPECT_EQ(Item(DMPUB_COPIES_COLLATE)->Sel, 9999);
  Select(DMPUB_ORIENTATION, 1);
  Call(CPSUICB_REASON_APPLYNOW);
  EXPECT_EQ(Priv().SurfaceToPrint, 2);
  EXPECT_EQ(Priv().Copies, 12000);
  EXPECT_EQ(Priv().DefaultSource, 99);
  EXPECT_EQ(Priv().LandscapeRotate, 5);
  EXPECT_EQ(Priv().Orientation, 2);
  // Once the user picks, the pick is stored.
  Select(DMPUB_COPIES_COLLATE, 9999);
  Select(kItemSurfaceToPrint, 0);
  Call(CPSUICB_REASON_APPLYNOW);
  EXPECT_EQ(Priv().Copies, 9999);
  EXPECT_EQ(Priv().SurfaceToPrint, 0);
}

TEST_F(TreeItems, SelectionsOutsideTheRowsStoreNothing) {
  MakeDocument();
  const PrivDModeArea before = Priv();
  const std::pair<BYTE, LONG_PTR> picks[] = {{DMPUB_FORMNAME, 11},   {DMPUB_FORMNAME, -1},   {DMPUB_DEFSOURCE, 1},
                                             {DMPUB_PRINTQUALITY, 7}, {DMPUB_DITHERTYPE, 4},  {DMPUB_DITHERTYPE, -2},
                                             {kItemSurfaceToPrint, 2}, {kItemSurfaceToPrint, -1}, {DMPUB_COPIES_COLLATE, 0},
                                             {DMPUB_COPIES_COLLATE, 10000}};
  for (auto [id, sel] : picks) {
    SCOPED_TRACE(std::to_string(id) + "=" + std::to_string(sel));
    const LONG_PTR old = Item(id)->Sel;
    Select(id, sel);
    Call(CPSUICB_REASON_APPLYNOW);
    EXPECT_EQ(std::memcmp(&Priv(), &before, sizeof before), 0);
    Item(id)->Sel = old;
  }
  EXPECT_TRUE(DialogsOpened().empty());
}

TEST_F(TreeItems, ButtonsAndAboutOpenTheDriversDialogs) {
  MakeDocument();
  EXPECT_EQ(Call(CPSUICB_REASON_PUSHBUTTON, kItemControlDialog), CPSUICB_ACTION_OPTIF_CHANGED);
  EXPECT_EQ(Call(CPSUICB_REASON_PUSHBUTTON, kItemHTColorAdjust), CPSUICB_ACTION_NONE);
  EXPECT_EQ(Call(CPSUICB_REASON_EXTPUSH, DMPUB_ORIENTATION), CPSUICB_ACTION_NONE);
  EXPECT_EQ(Call(CPSUICB_REASON_ABOUT), CPSUICB_ACTION_NONE);
  EXPECT_EQ(Select(kItemHTColorAdjust, 0), CPSUICB_ACTION_NONE);
  EXPECT_EQ(Call(CPSUICB_REASON_KILLACTIVE), CPSUICB_ACTION_NONE);
  EXPECT_EQ(DialogsOpened(), (std::vector<ULONG_PTR>{ULONG_PTR(kControlDialogTemplate), ULONG_PTR(kAboutDialogTemplate)}));
  MakePrinter();
  EXPECT_EQ(Call(CPSUICB_REASON_ABOUT), CPSUICB_ACTION_NONE);
  EXPECT_EQ(Call(CPSUICB_REASON_PUSHBUTTON, kItemHTSetup), CPSUICB_ACTION_NONE);
  EXPECT_EQ(DialogsOpened().back(), ULONG_PTR(kAboutDialogTemplate));
}

TEST_F(TreeItems, WithoutTheRightToChangeNothingIsWritten) {
  MakeDocument([](PrivDModeArea&) {}, DM_IN_PROMPT | DM_OUT_BUFFER | DM_NOPERMISSION);
  ASSERT_EQ(ui_->UpdatePermission, 0u);
  const PrivDModeArea before = Priv();
  Select(DMPUB_FORMNAME, PaperRow(kCustomPaperId));
  Select(kItemSurfaceToPrint, 1);
  Item(DMPUB_COPIES_COLLATE)->Sel = 7;
  Call(CPSUICB_REASON_APPLYNOW);
  EXPECT_EQ(std::memcmp(&Priv(), &before, sizeof before), 0);
  EXPECT_TRUE(DialogsOpened().empty()) << "no custom paper was chosen";
  Call(CPSUICB_REASON_PUSHBUTTON, kItemControlDialog);
  EXPECT_EQ(DialogsOpened(), std::vector<ULONG_PTR>{ULONG_PTR(kControlDialogTemplate)}) << "the dialog opens read-only";
  MakePrinter(DPS_NOPERMISSION);
  Select(kItemPropSheet, 1);
  Call(CPSUICB_REASON_APPLYNOW);
  EXPECT_EQ(ui_->WorkSettings.RegDModeArea.PropSheetMode, 1);
}

TEST_F(TreeItems, PrinterTreeSwitchesTheNextSheetToTheDialogPages) {
  ui_test::FakeCommonUi fake;
  DEVICEPROPERTYHEADER h{sizeof h, 0, Open(PRINTER_ALL_ACCESS), name_.data()};
  ASSERT_EQ(fake.Init(DrvDevicePropertySheets, reinterpret_cast<LPARAM>(&h)), 1);
  ui_test::FakeCommonUi shown = fake;
  ASSERT_EQ(fake.added.size(), 1u);
  COMPROPSHEETUI& page = fake.added[0];
  OPTITEM* kind = RtuFindOptItem(page.pOptItem, page.cOptItem, kItemPropSheet);
  ASSERT_NE(kind, nullptr);
  kind->Sel = 1;
  CPSUICBPARAM p{};
  p.cbSize = sizeof p;
  p.pOptItem = page.pOptItem;
  p.cOptItem = page.cOptItem;
  p.pCurItem = kind;
  p.UserData = page.UserData;
  p.Reason = CPSUICB_REASON_SEL_CHANGED;
  EXPECT_EQ(page.pfnCallBack(&p), CPSUICB_ACTION_OPTIF_CHANGED);
  p.Reason = CPSUICB_REASON_APPLYNOW;
  page.pfnCallBack(&p);
  EXPECT_EQ(fake.Reason(PROPSHEETUI_REASON_SET_RESULT, CPSUI_OK), 1);
  fake.Reason(PROPSHEETUI_REASON_DESTROY);
  std::vector<BYTE> tail = StoredTail();
  ASSERT_EQ(tail.size(), kRegDModeSize);
  RegDModeArea stored{};
  std::memcpy(&stored, tail.data(), sizeof stored);
  EXPECT_EQ(stored.PropSheetMode, 0);

  ui_test::FakeCommonUi next;
  ASSERT_EQ(next.Init(DrvDocumentPropertySheets, 0), -1) << "a document sheet needs its header";
  DOCUMENTPROPERTYHEADER d{};
  d.cbSize = sizeof d;
  d.hPrinter = Open(0);
  d.pszPrinterName = name_.data();
  d.fMode = DM_IN_PROMPT;
  ui_test::FakeCommonUi document;
  ASSERT_EQ(document.Init(DrvDocumentPropertySheets, reinterpret_cast<LPARAM>(&d)), 1);
  EXPECT_EQ(document.added.size(), 3u) << "the Paper, Operation and Information pages";
  document.Reason(PROPSHEETUI_REASON_DESTROY);
}

}  // namespace
