// The pages and tree callbacks a sheet hands to the common UI, grouped by the
// file that defines each, and the templates of the custom pages of this build.
#pragma once

#include "model/model_profile.h"
#include "plat/compstui.h"
#include "ui/ui_data.h"

// Templates of the custom dialog pages (the ZK builds have their own).
inline constexpr WORD kPaperPageTemplate = kZkOption ? 1053 : 102;
inline constexpr WORD kOperationPageTemplate = kZkOption ? 3003 : 116;
inline constexpr WORD kInformationPageTemplate = kZkOption ? 118 : 117;

// paper_page.cpp: the Paper page's dialog procedure.
INT_PTR KxDocPageMainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// operation_page.cpp: the Operation page's dialog procedure.
INT_PTR DocOptionSheetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// information_page.cpp: the Information page's dialog procedure.
INT_PTR DocVersionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// page_apply.cpp: a custom page's PSN_APPLY: CPSUI_OK for the sheet's first
// page when it is a custom dialog page; TRUE when the common UI took it.
BOOL RtuDlgPagePSNApplyProc(UiData* uiData, HWND page);

// tree_callbacks.cpp: callbacks of the document and printer tree pages.
LONG KxDocumentPropertyCallBack(PCPSUICBPARAM param);
LONG KxDevicePropertyCallBack(PCPSUICBPARAM param);

// tree_dev_items.cpp: enters the items of tree page `page` for the sheet's
// UiMode into the sheet's tables; FALSE (an unknown UiMode) fails the sheet.
BOOL UduMakeTreeViewForm(UiData* uiData, LONG page, LONG uiMode);
