// The property-sheet entry points and what they share: the sheet function's
// common reasons, the no-UI form of document properties and the loading of
// the common UI for the older entry points.
#pragma once

#include "plat/compstui.h"
#include "ui/ui_data.h"

extern "C" {
LONG DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam);
LONG DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam);
LONG DrvDocumentProperties(HWND owner, HANDLE printer, PWSTR deviceName, DEVMODEW* out, DEVMODEW* in, DWORD mode);
LONG DrvAdvancedDocumentProperties(HWND owner, HANDLE printer, PWSTR deviceName, DEVMODEW* out, DEVMODEW* in);
BOOL PrinterProperties(HWND owner, HANDLE printer);
}

// ---- document_sheets.cpp ----
LONG MyDocumentProperties(HWND owner, HANDLE printer, LPWSTR deviceName, DEVMODEW* out, DEVMODEW* in, DWORD mode);
LONG CfuSimpleDocumentProperties(DOCUMENTPROPERTYHEADER* header);

// ---- sheet_reasons.cpp ----
// INIT's second half: the service function and sheet handle kept, every
// page added; a page the common UI refuses takes back the pages added before
// it and frees the block. 1, or -1.
LONG AddSheetPages(UiData* uiData, PPROPSHEETUI_INFO info);
// GET_INFO_HEADER with the given title (a text or a string id).
LONG FillInfoHeader(LPARAM lParam, LPWSTR title);

// ---- common_ui_loader.cpp ----
// The common UI's result for the sheet of `function`, or -1 when it cannot be loaded.
LONG CallComPropSeetUI(HWND owner, PFNPROPSHEETUI function, LPARAM lParam, LPDWORD result);
