// The document tree: thirteen items built from the sheet's working settings,
// in the order the common UI lists them. An initial value that no row holds
// (a foreign DEVMODE's source, say) shows the first row; the stored value is
// left as it is until the user selects.
#include <algorithm>

#include "model/model_tables.h"
#include "ui/item_builder.h"
#include "ui/tree_items.h"
#include "ui/ui_accessors.h"
#include "ui/ui_strings.h"

namespace {

constexpr DWORD kNameUnits = 64;

LPCWSTR Id(ULONG_PTR id) { return reinterpret_cast<LPCWSTR>(id); }

OptItemSpec Spec(UINT name, DWORD help) { return OptItemSpec{1, Id(name), help, nullptr}; }

// The row to show for a row index that may be -1 or past the list.
LONG ShownRow(LONG row, LONG rows) { return row >= 0 && row < rows ? row : 0; }

DWORD DisabledWhen(bool disabled) { return disabled ? kItemDisable : 0; }

bool ColourSurface(LONG surface) { return surface == 2 || surface == 3; }

// The off/on pair of the switch items.
const OptParamSpec kOffOn[2] = {{Id(IDS_CPSUI_OFF), IDI_CPSUI_OFF, 0}, {Id(IDS_CPSUI_ON), IDI_CPSUI_ON, 0}};

void MakeSwitch(UiData* ui, BYTE id, UINT name, DWORD help, const OptParamSpec* params, LONG value, DWORD flags) {
  RtuMakeItem2States(ui, id, Spec(name, help), params);
  RtuInitItem(ui, id, value, flags);
}

}  // namespace

LONG TreeDitherRows() {
  LONG n = 0;
  while (n < kDitherListRows && g_DitherList[n].Pattern != nullptr) ++n;
  return n;
}

void KxMakeDocPaperName(UiData* ui, SelfDMode* s) {
  const LONG n = UduGetPaperListCount(s);
  OptExtSpec ext{};
  ext.ExtKind = 2;
  ext.PushButton = {EPF_NO_DOT_DOT_DOT, u"Edit Custom Paper", 0};
  RtuMakeItemStandard(ui, DMPUB_FORMNAME, nullptr, &ext, DWORD(n));
  const LONG paper = s->PrivDModeArea.PaperSize;
  if (paper != kCustomPaperId) RtuInitItem(ui, DMPUB_FORMNAME, n, kItemExtDisable);
  for (LONG i = 0; i < n; ++i) {
    WCHAR name[kNameUnits] = {};
    UduGetPaperListName(s, i, name, LONG(kNameUnits));
    RtuAddParam(ui, OptParamSpec{name, IDI_CPSUI_STD_FORM, 0});
  }
  RtuInitItem(ui, DMPUB_FORMNAME, ShownRow(UduGetPaperListIndex(s, paper), n), 0);
}

void KxMakeDocOrientation(UiData* ui, SelfDMode* s) {
  const OptParamSpec rows[2] = {{Id(IDS_CPSUI_PORTRAIT), IDI_CPSUI_PORTRAIT, 0},
                                {Id(IDS_CPSUI_LANDSCAPE), IDI_CPSUI_LANDSCAPE, 0}};
  RtuMakeItemStandard(ui, DMPUB_ORIENTATION, rows, nullptr, 2);
  RtuInitItem(ui, DMPUB_ORIENTATION, s->PrivDModeArea.Orientation == 2 ? 1 : 0, 0);
}

void KxMakeDocDefSource(UiData* ui, SelfDMode* s) {
  const LONG n = UduGetBinListCount(s);
  RtuMakeItemStandard(ui, DMPUB_DEFSOURCE, nullptr, nullptr, DWORD(n));
  for (LONG i = 0; i < n; ++i) {
    WCHAR name[kNameUnits] = {};
    UduGetBinListName(s, i, name, LONG(kNameUnits));
    RtuAddParam(ui, OptParamSpec{name, DWORD(g_BinList[i].IconId), 0});
  }
  RtuInitItem(ui, DMPUB_DEFSOURCE, ShownRow(UduGetBinListIndex(s, s->PrivDModeArea.DefaultSource), n), 0);
}

void KxMakeDocCopies(UiData* ui, SelfDMode* s) {
  const LONG highest = UduGetCopiesMaxCount(s);
  const ULONG_PTR descriptor[5] = {IDS_CPSUI_NUM_OF_COPIES, IDS_CPSUI_COPIES, IDI_CPSUI_COPY, 1, ULONG_PTR(highest)};
  RtuMakeItemStandard(ui, DMPUB_COPIES_COLLATE, descriptor, nullptr, 0);
  RtuInitItem(ui, DMPUB_COPIES_COLLATE, std::clamp(s->PrivDModeArea.Copies, LONG(1), highest), 0);
}

void KxMakeDocPrintQuality(UiData* ui, SelfDMode* s) {
  const LONG n = UduGetDevResoListCount(s);
  RtuMakeItemStandard(ui, DMPUB_PRINTQUALITY, nullptr, nullptr, DWORD(n));
  for (LONG i = 0; i < n; ++i)
    RtuAddParam(ui, OptParamSpec{g_ResolutionList[i].Name, DWORD(g_ResolutionList[i].IconId), 0});
  RtuInitItem(ui, DMPUB_PRINTQUALITY, ShownRow(s->PrivDModeArea.ResolutionIndex, n), 0);
}

void KxMakeDocGraphicsDitherType(UiData* ui, SelfDMode* s) {
  const LONG n = TreeDitherRows();
  RtuMakeItemStandard(ui, DMPUB_DITHERTYPE, nullptr, nullptr, DWORD(n));
  for (LONG i = 0; i < n; ++i)
    RtuAddParam(ui, OptParamSpec{Id(ULONG_PTR(g_DitherList[i].NameId)), DWORD(g_DitherList[i].IconId), 0});
  const PrivDModeArea& p = s->PrivDModeArea;
  RtuInitItem(ui, DMPUB_DITHERTYPE, ShownRow(p.GraphicsDither, n), DisabledWhen(ColourSurface(p.SurfaceToPrint)));
}

void KxMakeDocHTClrAdj(UiData* ui, SelfDMode* s) {
  PrivDModeArea& p = s->PrivDModeArea;
  const ULONG_PTR descriptor[2] = {reinterpret_cast<ULONG_PTR>(&p.HTColorAdj), IDI_CPSUI_HTCLRADJ};
  RtuMakeItemHTClrAdj(ui, kItemHTColorAdjust, Spec(IDS_CPSUI_HTCLRADJ, 0), descriptor);
  RtuInitItem(ui, kItemHTColorAdjust, 0, DisabledWhen(ColourSurface(p.SurfaceToPrint)));
}

void KxMakeDocSurfToPrint(UiData* ui, SelfDMode* s) {
  const OptParamSpec rows[2] = {{Id(IDS_MONO_TO_MONO), IDI_CPSUI_MONO, 0}, {Id(IDS_GRAY_TO_MONO), IDI_CPSUI_MONO, 1}};
  RtuMakeItemComboBox(ui, kItemSurfaceToPrint, Spec(IDS_SURFACE_TO_PRINT, 1220), 2);
  LONG shown = 0;
  for (LONG i = 0; i < 2; ++i) {
    RtuAddParam(ui, rows[i]);
    if (rows[i].Value == s->PrivDModeArea.SurfaceToPrint) shown = i;
  }
  RtuInitItem(ui, kItemSurfaceToPrint, shown, 0);
}

void KxMakeDocLandscapeRotate(UiData* ui, SelfDMode* s) {
  const OptParamSpec rows[2] = {{Id(IDS_ROTATE_90), IDI_CPSUI_LANDSCAPE, 0}, {Id(IDS_ROTATE_270), IDI_CPSUI_ROT_LAND, 0}};
  MakeSwitch(ui, kItemLandscapeRotate, IDS_LANDSCAPE_ROTATE, 1400, rows, s->PrivDModeArea.LandscapeRotate == 1 ? 1 : 0,
             0);
}

void KxMakeDocColorText(UiData* ui, SelfDMode* s) {
  const PrivDModeArea& p = s->PrivDModeArea;
  MakeSwitch(ui, kItemColorText, IDS_COLOR_TEXT, 1410, kOffOn, p.ColorText != 0 ? 1 : 0,
             DisabledWhen(p.SurfaceToPrint != 0));
}

void KxMakeDocColorMode(UiData* ui, SelfDMode* s) {
  const OptParamSpec rows[2] = {{Id(IDS_RGB), IDI_CPSUI_COLOR, 0}, {Id(IDS_BGR), IDI_CPSUI_COLOR, 0}};
  const PrivDModeArea& p = s->PrivDModeArea;
  MakeSwitch(ui, kItemColorMode, IDS_COLOR_MODE, 1420, rows, p.ColorMode != 0 ? 1 : 0,
             DisabledWhen(p.SurfaceToPrint == 0 || p.SurfaceToPrint == 1));
}

void KxMakeDocDrawAreaMode(UiData* ui, SelfDMode* s) {
  MakeSwitch(ui, kItemDrawAreaOnly, IDS_SEND_DRAW_AREA_ONLY, 1440, kOffOn, s->PrivDModeArea.SendDrawAreaOnly != 0 ? 1 : 0,
             0);
}

void KxMakeDocControl(UiData* ui, SelfDMode*) {
  const ULONG_PTR descriptor[2] = {IDI_CPSUI_RUN_DIALOG, 0};
  RtuMakeItemPushButton(ui, kItemControlDialog, Spec(IDS_CONTROL_DIALOG, 1430), descriptor);
}

void KxMakeDocTreeViewForm(UiData* ui, SelfDMode* s) {
  KxMakeDocPaperName(ui, s);
  KxMakeDocOrientation(ui, s);
  KxMakeDocDefSource(ui, s);
  KxMakeDocCopies(ui, s);
  KxMakeDocPrintQuality(ui, s);
  KxMakeDocGraphicsDitherType(ui, s);
  KxMakeDocHTClrAdj(ui, s);
  KxMakeDocSurfToPrint(ui, s);
  KxMakeDocLandscapeRotate(ui, s);
  KxMakeDocColorText(ui, s);
  KxMakeDocColorMode(ui, s);
  KxMakeDocDrawAreaMode(ui, s);
  KxMakeDocControl(ui, s);
}
