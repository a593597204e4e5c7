// UiData: one open property sheet of the printer interface driver, from its
// initialisation to its destruction, with its pages, its working settings and
// the state of its option-item tables. The block lives alone on a heap of its
// own (the sheet heap); the item tables on a second one (the table heap).
#pragma once

#include "model/self_dmode.h"
#include "plat/compstui.h"
#include "plat/types.h"
#include "plat/windows.h"

inline constexpr LONG kMaxUiPages = 20;
inline constexpr DWORD kUiTextUnits = 260;

// Kind of a page.
enum UiPageKind : DWORD {
  UiPageDocTree = 1,       // CPSUI_PDLGPAGE_DOCPROP
  UiPageAdvDocTree = 2,    // CPSUI_PDLGPAGE_ADVDOCPROP
  UiPagePrinterTree = 3,   // CPSUI_PDLGPAGE_PRINTERPROP
  UiPageCustomDialog = 5,  // the driver's own dialog page
};

// UiMode of a sheet.
enum UiSheetMode : LONG {
  UiModeDocument = 0,
  UiModeAdvancedDocument = 1,
  UiModeUserDefault = 2,
  UiModePrinter = 3,
};

// UiDataError (BuildError).
enum UiDataError : DWORD {
  UiErrorNone = 0,
  UiErrorItemTable = 1,
  UiErrorTypeTable = 2,
  UiErrorParamTable = 3,
  UiErrorTextTable = 4,
  UiErrorHTSetupTable = 5,
  UiErrorExtCheckBoxTable = 6,
  UiErrorExtPushButtonTable = 7,
  UiErrorOrder = 8,
  UiErrorInvalid = 9,
  UiErrorClosed = 256,
};

// Stages of UduInitUserUiData.
inline constexpr DWORD kUiStageTablesReady = 41;
inline constexpr DWORD kUiStageFreed = 42;

struct UiPageEntry {
  DWORD Kind;
  DLGPROC DialogProc;
  WORD TemplateId;
  PFNCPSUICALLBACK Callback;
  WCHAR CallerName[kUiTextUnits];
  WCHAR OptItemName[kUiTextUnits];
  DWORD IconId;
};

struct UiPageSheet {
  HANDLE Handle;  // what the common UI returned when the page was added
  COMPROPSHEETUI ComPropSheetUi;
  DLGPAGE DlgPage;
};

// Capacities chosen by the model hook, in this order.
struct UiTableLimits {
  DWORD Items;
  DWORD Types;
  DWORD Params;
  DWORD Texts;
  DWORD TextLength;  // units of one text slot
  DWORD HTSetups;
  DWORD ExtCheckBoxes;
  DWORD ExtPushButtons;
};

// The seven item tables of a sheet (one allocation of the table heap).
struct UiTableState {
  DWORD MaxItems, MaxTypes, MaxParams, MaxTexts, TextLength, MaxHTSetups, MaxExtCheckBoxes, MaxExtPushButtons;
  DWORD ItemCount, TypeCount, ParamCount, TextCount, HTSetupCount, PendingParams, ExtCheckBoxCount,
      ExtPushButtonCount, PageFirstItem;
  // Every entry asked of each table, accepted or not; they feed the error messages.
  DWORD ItemAttempts, TypeAttempts, ParamAttempts, TextAttempts, HTSetupAttempts, ExtCheckBoxAttempts,
      ExtPushButtonAttempts;
  OPTITEM* ItemTable;
  OPTTYPE* TypeTable;
  OPTPARAM* ParamTable;
  WCHAR* TextTable;
  DEVHTADJDATA* HTSetupTable;
  EXTCHKBOX* ExtCheckBoxTable;
  EXTPUSH* ExtPushButtonTable;
};

struct UiData {
  UiData* Self;
  DWORD BlockSize;
  LONG PageCount;
  UiPageEntry Pages[kMaxUiPages];
  UiTableLimits Limits;
  WCHAR HelpFileName[kUiTextUnits];
  HANDLE PrinterHandle;
  WCHAR PrinterName[kUiTextUnits];
  WCHAR HelpFilePath[kUiTextUnits];
  DWORD UpdatePermission;
  LONG UiMode;
  SelfDMode* SettingsRef;
  DWORD BuildError;
  HANDLE SheetHeap;
  HANDLE TableHeap;
  SelfDMode WorkSettings;
  UiPageSheet Sheets[kMaxUiPages];
  PFNCOMPROPSHEET ComPropSheetFn;
  HANDLE ComPropSheetHandle;
  UiTableState Tables;
  WORD ModelWord;
  UiData* SelfEnd;
};

// ---- sheet_block.cpp ----
// A ready sheet block for a document header or a device header (one of them), or NULL.
UiData* CfuAllocUiData(const DOCUMENTPROPERTYHEADER* document, const DEVICEPROPERTYHEADER* device);
void CfuFreeUiData(UiData* uiData);
// 1 when the block is one of ours (its own address at both ends and its size).
BOOL CfuQueryMyUiData(const UiData* uiData);
BOOL PrepareHelpFileName(UiData* uiData);
BOOL PrepareComPropSheetUi(UiData* uiData, LONG page);
// The PropSheetMode a sheet acts on: 0 dialog pages, any stored value other than 0 counts as 1.
WORD EffectivePropSheetMode(const SelfDMode& settings);

// ---- model_pages.cpp (model hooks) ----
void UduSetPublicUiData(UiData* uiData, LPCWSTR printerName, LONG uiMode);
void UduInitUserUiData(UiData* uiData, LPCWSTR printerName, LONG uiMode, DWORD stage);

// Copies a text into a field of kUiTextUnits units, cut to 259 and a NUL.
void CopyUiText(WCHAR (&field)[kUiTextUnits], LPCWSTR text);
