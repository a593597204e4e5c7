// The items of the tree-view pages: the document tree (paper, orientation,
// source, copies, quality, dither, colour adjustment and the driver's own
// rendering items) and the printer tree (halftone setup, kind of sheet),
// the callbacks through which the common UI reports the user's changes, and
// the storing of one item's selection into the sheet's working settings.
#pragma once

#include "model/self_dmode.h"
#include "plat/compstui.h"
#include "ui/ui_data.h"

// Ids of the driver's own items (the DMPUB ids of the standard ones are the
// common UI's).
inline constexpr BYTE kItemSurfaceToPrint = 101;
inline constexpr BYTE kItemHTColorAdjust = 102;
inline constexpr BYTE kItemLandscapeRotate = 103;
inline constexpr BYTE kItemColorText = 104;
inline constexpr BYTE kItemColorMode = 105;
inline constexpr BYTE kItemControlDialog = 107;
inline constexpr BYTE kItemDrawAreaOnly = 108;
inline constexpr BYTE kItemHTSetup = 120;
inline constexpr BYTE kItemPropSheet = 121;

// ---- tree_doc_items.cpp, tree_dev_items.cpp: building ----
void KxMakeDocTreeViewForm(UiData* uiData, SelfDMode* settings);
void KxMakeDocPaperName(UiData* uiData, SelfDMode* settings);
void KxMakeDocOrientation(UiData* uiData, SelfDMode* settings);
void KxMakeDocDefSource(UiData* uiData, SelfDMode* settings);
void KxMakeDocCopies(UiData* uiData, SelfDMode* settings);
void KxMakeDocPrintQuality(UiData* uiData, SelfDMode* settings);
void KxMakeDocGraphicsDitherType(UiData* uiData, SelfDMode* settings);
void KxMakeDocHTClrAdj(UiData* uiData, SelfDMode* settings);
void KxMakeDocSurfToPrint(UiData* uiData, SelfDMode* settings);
void KxMakeDocLandscapeRotate(UiData* uiData, SelfDMode* settings);
void KxMakeDocColorText(UiData* uiData, SelfDMode* settings);
void KxMakeDocColorMode(UiData* uiData, SelfDMode* settings);
void KxMakeDocDrawAreaMode(UiData* uiData, SelfDMode* settings);
void KxMakeDocControl(UiData* uiData, SelfDMode* settings);
void KxMakeDevTreeViewForm(UiData* uiData, SelfDMode* settings);
void KxMakeDevHTSetup(UiData* uiData, SelfDMode* settings);
void KxMakeDevPSMode(UiData* uiData, SelfDMode* settings);

// Rows of the dither list before its all-zero end record.
LONG TreeDitherRows();

// ---- tree_callbacks.cpp, tree_item_store.cpp: the user's changes ----
// Writes one item's selection into its field; a selection outside what the
// item offers writes nothing. FALSE when nothing was written.
BOOL KxSetSelfDModeOptItemDoc(PCPSUICBPARAM param, SelfDMode* settings, POPTITEM item);
BOOL KxSetSelfDModeOptItemDev(PCPSUICBPARAM param, SelfDMode* settings, POPTITEM item);
// TRUE when the item can show the value stored in its field (so confirming
// the sheet may store the item's selection again); FALSE for a value the
// item has no row for, which stays until the user selects.
BOOL KxDocItemShowsStoredValue(PCPSUICBPARAM param, const SelfDMode* settings, const OPTITEM* item);
BOOL KxDevItemShowsStoredValue(const SelfDMode* settings, const OPTITEM* item);
