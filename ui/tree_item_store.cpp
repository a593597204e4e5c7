// One item's selection written into its field of the working settings, and
// whether an item can show the value its field holds. A selection is checked
// against the item's rows before it picks a row of a table or a parameter.
#include "model/model_tables.h"
#include "ui/item_builder.h"
#include "ui/tree_items.h"
#include "ui/ui_accessors.h"

namespace {

bool Row(LONG_PTR sel, LONG rows) { return sel >= 0 && sel < rows; }
bool Switch(LONG value) { return value == 0 || value == 1; }
LONG OnWhenNotZero(LONG_PTR sel) { return sel != 0 ? 1 : 0; }

// Enable (5) or disable (6) an item and mark it changed.
DWORD EnableRequest(bool enabled) { return enabled ? (kItemEnable | kItemMarkChanged) : (kItemDisable | kItemMarkChanged); }

// The items that depend on the surface: dither, colour text, colour mode,
// colour adjustment, in that order. A surface the combo box has no rule for
// changes none of them.
void ApplySurfaceRules(PCPSUICBPARAM param, LONG surface) {
  bool dither = false, text = false, mode = false;
  switch (surface) {
    case 0: dither = true, text = true, mode = false; break;
    case 1: dither = true, text = false, mode = false; break;
    case 2:
    case 3: dither = false, text = false, mode = true; break;
    default: return;
  }
  RtuSetCBItemFlag(param, DMPUB_DITHERTYPE, EnableRequest(dither));
  RtuSetCBItemFlag(param, kItemColorText, EnableRequest(text));
  RtuSetCBItemFlag(param, kItemColorMode, EnableRequest(mode));
  RtuSetCBItemFlag(param, kItemHTColorAdjust, EnableRequest(dither));
}

// The combo box's row whose value is `surface`, or -1.
LONG SurfaceRow(PCPSUICBPARAM param, LONG surface) {
  LPARAM value = 0;
  for (DWORD i = 0; RtuGetCBParamValue(param, kItemSurfaceToPrint, i, &value); ++i)
    if (value == surface) return LONG(i);
  return -1;
}

}  // namespace

BOOL KxSetSelfDModeOptItemDoc(PCPSUICBPARAM param, SelfDMode* s, POPTITEM item) {
  if (!s || !item) return FALSE;
  PrivDModeArea& p = s->PrivDModeArea;
  const LONG_PTR sel = item->Sel;
  switch (item->DMPubID) {
    case DMPUB_FORMNAME:
      if (!Row(sel, UduGetPaperListCount(s))) return FALSE;
      p.PaperSize = UduGetPaperListResource(s, LONG(sel));
      return TRUE;
    case DMPUB_ORIENTATION: p.Orientation = sel == 0 ? 1 : 2; return TRUE;
    case DMPUB_DEFSOURCE:
      if (!Row(sel, UduGetBinListCount(s))) return FALSE;
      p.DefaultSource = UduGetBinListResource(s, LONG(sel));
      return TRUE;
    case DMPUB_COPIES_COLLATE:
      if (sel < 1 || sel > UduGetCopiesMaxCount(s)) return FALSE;
      p.Copies = LONG(sel);
      return TRUE;
    case DMPUB_PRINTQUALITY:
      if (!Row(sel, UduGetDevResoListCount(s))) return FALSE;
      p.ResolutionIndex = LONG(sel);
      return TRUE;
    case DMPUB_DITHERTYPE:
      if (!Row(sel, TreeDitherRows())) return FALSE;
      p.GraphicsDither = LONG(sel);
      return TRUE;
    case kItemSurfaceToPrint: {
      LPARAM value = 0;
      if (sel < 0 || !RtuGetCBParamValue(param, kItemSurfaceToPrint, DWORD(sel), &value)) return FALSE;
      p.SurfaceToPrint = LONG(value);
      ApplySurfaceRules(param, p.SurfaceToPrint);
      return TRUE;
    }
    case kItemLandscapeRotate: p.LandscapeRotate = OnWhenNotZero(sel); return TRUE;
    case kItemColorText: p.ColorText = OnWhenNotZero(sel); return TRUE;
    case kItemColorMode: p.ColorMode = OnWhenNotZero(sel); return TRUE;
    case kItemDrawAreaOnly: p.SendDrawAreaOnly = OnWhenNotZero(sel); return TRUE;
    default: return FALSE;  // the colour adjustment and the control dialog have no selection to store
  }
}

BOOL KxDocItemShowsStoredValue(PCPSUICBPARAM param, const SelfDMode* s, const OPTITEM* item) {
  if (!s || !item) return FALSE;
  const PrivDModeArea& p = s->PrivDModeArea;
  switch (item->DMPubID) {
    case DMPUB_FORMNAME: return UduGetPaperListIndex(s, p.PaperSize) >= 0;
    case DMPUB_ORIENTATION: return p.Orientation == 1 || p.Orientation == 2;
    case DMPUB_DEFSOURCE: return UduGetBinListIndex(s, p.DefaultSource) >= 0;
    case DMPUB_COPIES_COLLATE: return p.Copies >= 1 && p.Copies <= UduGetCopiesMaxCount(s);
    case DMPUB_PRINTQUALITY: return Row(p.ResolutionIndex, UduGetDevResoListCount(s));
    case DMPUB_DITHERTYPE: return Row(p.GraphicsDither, TreeDitherRows());
    case kItemSurfaceToPrint: return SurfaceRow(param, p.SurfaceToPrint) >= 0;
    case kItemLandscapeRotate: return Switch(p.LandscapeRotate);
    case kItemColorText: return Switch(p.ColorText);
    case kItemColorMode: return Switch(p.ColorMode);
    case kItemDrawAreaOnly: return Switch(p.SendDrawAreaOnly);
    default: return FALSE;
  }
}

BOOL KxSetSelfDModeOptItemDev(PCPSUICBPARAM, SelfDMode* s, POPTITEM item) {
  if (!s || !item || item->DMPubID != kItemPropSheet) return FALSE;
  s->RegDModeArea.PropSheetMode = item->Sel == 0 ? 1 : 0;
  return TRUE;
}

BOOL KxDevItemShowsStoredValue(const SelfDMode* s, const OPTITEM* item) {
  if (!s || !item || item->DMPubID != kItemPropSheet) return FALSE;
  return s->RegDModeArea.PropSheetMode == 0 || s->RegDModeArea.PropSheetMode == 1;
}
