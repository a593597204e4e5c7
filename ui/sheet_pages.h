// The pages and tree callbacks a sheet hands to the common UI, and the
// templates of the custom pages in this model's build.
#pragma once

#include "model/model_profile.h"
#include "plat/compstui.h"
#include "ui/ui_data.h"

// Templates of the custom dialog pages (the ZK builds have their own).
inline constexpr WORD kPaperPageTemplate = kZkOption ? 1053 : 102;
inline constexpr WORD kOperationPageTemplate = kZkOption ? 3003 : 116;
inline constexpr WORD kInformationPageTemplate = kZkOption ? 118 : 117;

// Dialog procedures of the Paper, Operation and Information pages.
INT_PTR KxDocPageMainProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR DocOptionSheetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR DocVersionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// page_apply.cpp: a custom page's PSN_APPLY: CPSUI_OK for the sheet's first
// page when it is a custom dialog page; TRUE when the common UI took it.
BOOL RtuDlgPagePSNApplyProc(UiData* uiData, HWND page);
// Callbacks of the document and printer tree pages.
LONG KxDocumentPropertyCallBack(PCPSUICBPARAM param);
LONG KxDevicePropertyCallBack(PCPSUICBPARAM param);
// Enters the items of tree page `page` for the sheet's UiMode into the
// sheet's tables; FALSE (an unknown UiMode) fails the sheet.
BOOL UduMakeTreeViewForm(UiData* uiData, LONG page, LONG uiMode);
