// The model's constant tables (papers, media, source, resolution, the value
// lists of the operation settings, dithers), its limits and defaults, and the
// accessors through which the settings block and both drivers read them.
#pragma once

#include "model/model_profile.h"
#include "plat/ddi.h"
#include "plat/types.h"

struct SelfDMode;

// ---- Records. Each list ends in one extra record whose name is empty. ----
struct PaperListEntry {
  WCHAR Name[64];
  LONG Id;  // a DMPAPER value
  LONG Width;   // 0.1 mm
  LONG Length;  // 0.1 mm
  LONG Gap;     // label gap, 0.1 mm
};
struct MediaTypeListEntry {
  WCHAR Name[64];
  LONG Id;  // a DMMEDIA value
};
struct BinListEntry {
  WCHAR Name[24];
  LONG Id;  // a DMBIN value
  LONG IconId;
};
struct ResolutionListEntry {
  WCHAR Name[32];
  LONG Horz;
  LONG Vert;
  LONG HV;
  LONG IconId;
};
// Density, speed, label sensor, run mode, print method and ZK mode lists; the
// end record has an empty name and the value -1.
struct ValueListEntry {
  WCHAR Name[32];
  LONG Value;
};
// The dither list has no names: it ends in an all-zero record (null Pattern).
struct DitherListEntry {
  const BYTE* Pattern;
  LONG Kind;    // 1 threshold, 2 line art, 3 ordered 8x8
  LONG NameId;  // string resource of the printer interface driver
  LONG IconId;
};

// Rows of each list, without the end record.
inline constexpr int kPaperListRows = 11;
inline constexpr int kMediaTypeListRows = 3;
inline constexpr int kBinListRows = 1;
inline constexpr int kResolutionListRows = 1;
inline constexpr int kDensityListRows = 17;
inline constexpr int kSpeedListRows = g_ModelProfile.SpeedCount;
inline constexpr int kLabelSensorListRows = 3;
inline constexpr int kRunModeListRows = 2;
inline constexpr int kPrintModeListRows = 2;
inline constexpr int kZKModeListRows = 3;
inline constexpr int kDitherListRows = 4;

// The paper-list index of the custom paper and the ids of the paper kinds.
inline constexpr LONG kCustomPaperId = 256;     // size comes with the settings
inline constexpr LONG kFirstUserPaperId = 257;  // user papers 1..10: ids 257..266
inline constexpr int kUserPaperCount = 10;

// (Lists built at compile time from the profile are references to arrays;
// they read exactly like the plain arrays.)
extern const PaperListEntry (&g_PaperList)[kPaperListRows + 1];
extern const MediaTypeListEntry g_MediaTypeList[kMediaTypeListRows + 1];
extern const BinListEntry g_BinList[kBinListRows + 1];
extern const ResolutionListEntry g_ResolutionList[kResolutionListRows + 1];
extern const ValueListEntry (&g_DensityList)[kDensityListRows + 1];
extern const ValueListEntry (&g_SpeedList)[kSpeedListRows + 1];
extern const ValueListEntry g_LabelSensorList[kLabelSensorListRows + 1];
extern const ValueListEntry g_RunModeList[kRunModeListRows + 1];
extern const ValueListEntry g_PrintModeList[kPrintModeListRows + 1];
#if Q7_ZK_OPTION
extern const ValueListEntry g_ZKModeList[kZKModeListRows + 1];
#endif
extern const DitherListEntry g_DitherList[kDitherListRows + 1];

// Dither patterns the list points at (their use is the graphics core's).
extern const BYTE g_Dither_Nashi[4];
extern const BYTE g_Dither_So[64];
extern const BYTE g_Dither_Mitsu[64];
extern const BYTE g_Dither_LineArt[256];

// ---- Scalars and defaults ----
struct PaperSizePair {
  LONG Width;   // 0.1 mm
  LONG Length;  // 0.1 mm
};

inline constexpr WORD g_DriverVersion = 0x0328;  // shown as 3.40
inline constexpr LONG g_PaperResDefault = 257;
inline constexpr LONG g_MediaTypeResDefault = 1;
inline constexpr LONG g_BinResDefault = 14;
inline constexpr LONG g_ResolutionDefault = 0;
inline constexpr LONG g_GraphicsDitherDefault = 1;
inline constexpr LONG g_BitmapDitherDefault = 1;
inline constexpr PaperSizePair g_MinPaperSize = {40, 40};
inline constexpr PaperSizePair g_MaxPaperSize = {g_ModelProfile.MaxPaperWidth, g_ModelProfile.MaxPaperLength};
inline constexpr LONG g_MaxCopies = 9999;
inline constexpr DWORD g_PageMemSize = 16u * 1024u * 1024u;
inline constexpr RECTL g_MarginSize = {0, 0, 0, 0};  // left, top, right, bottom (0.1 mm)
inline constexpr const WCHAR* g_HelpFileName = u"Q7XPD.HLP";

extern const COLORADJUSTMENT g_HTColorAdjDefault;
extern const DEVHTINFO g_DevHTInfoDefault;

// Row 0: the device name, row 1 the same " with UserMode", row 2 empty.
extern const WCHAR* const g_DeviceList[3];
// Base names of the graphics, interface and user-mode rendering drivers.
extern const WCHAR* const g_DriverFileName[3];

// ---- Accessors. The settings block is read only by UduGetPaperListSize. ----
// Index of the first row with that id, else -1.
LONG UduGetPaperListIndex(const SelfDMode* settings, LONG paperId);
// Id of a row (0 for an index outside the list).
LONG UduGetPaperListResource(const SelfDMode* settings, LONG index);
// Copies at most size-1 units of the row's name and stores a NUL in unit
// size-1; a buffer of size 0 gets nothing written. An index outside the list
// gives an empty name.
void UduGetPaperListName(const SelfDMode* settings, LONG index, LPWSTR buffer, LONG size);
// The paper's size: the custom size of the settings for paper 256, the user
// paper's size slot when it is set, else the row's own size. FALSE (and
// {0, 0}) for an index outside the list.
BOOL UduGetPaperListSize(const SelfDMode* settings, LONG index, PaperSizePair* size);
LONG UduGetMediaTypeListIndex(const SelfDMode* settings, LONG mediaTypeId);
LONG UduGetBinListIndex(const SelfDMode* settings, LONG binId);
LONG UduGetDevResoListCount(const SelfDMode* settings);
// dpi of a row (0 for an index outside the list).
LONG UduGetDevResoListHorz(const SelfDMode* settings, LONG index);
LONG UduGetDevResoListVert(const SelfDMode* settings, LONG index);
LONG UduGetDevResoListHV(const SelfDMode* settings, LONG index);
WORD UdcGetDriverVersion();

// Lookups in the value lists: index of the first row with that value, else -1.
LONG UduFindValueListIndex(const ValueListEntry* list, LONG value);
// Rows of a value list before its end record.
LONG UduGetValueListCount(const ValueListEntry* list);
