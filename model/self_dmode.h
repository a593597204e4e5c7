// SelfDMode: the settings block both drivers of a model share. Its public
// DEVMODE and private part travel as one DEVMODE (2920 bytes with the ZK
// option, 2872 without); its 416-byte tail lives only in "Private DevMode".
#pragma once

#include <cstddef>

#include "model/model_profile.h"
#include "plat/ddi.h"
#include "plat/devmode.h"
#include "plat/types.h"

// One record of printer-operation values: one per paper-list row, and one
// common record. The ZK option adds ZKMode; without it the later fields move
// down by one value.
struct PrinterSetData {
  LONG CutEnable;
  LONG CutCount;
  LONG EndCut;
  LONG Reserved3;
  LONG PrintSpeed;    // a g_SpeedList value
  LONG PrintDensity;  // a g_DensityList value
  LONG LabelSensor;   // a g_LabelSensorList value
  LONG RunMode;       // a g_RunModeList value: 0 continuous, 1 cutter
  LONG PrintMethod;   // a g_PrintModeList value: 0 transfer, 1 direct thermal
  LONG StartPosX;     // dots
  LONG StartPosY;     // dots
  LONG OperationOffset;
  LONG UseCommon;     // take the operation values from CommonPrinterSet
  LONG RotateCount;   // extra 180-degree turns
  LONG Orientation;   // remembered for this paper by the Paper page
  LONG Copies;        // remembered for this paper by the Paper page
#if Q7_ZK_OPTION
  LONG ZKMode;        // a g_ZKModeList value
#endif
  WCHAR PaperName[66];   // display name of a user paper
  LONG UserPaperWidth;   // size slot (0.1 mm); see PrinterSetForUserPaperSize
  LONG UserPaperLength;
  LONG UserPaperGap;
};

// The part that travels as the DEVMODE's driver extra.
struct PrivDModeArea {
  LONG PaperSize;      // a g_PaperList id
  LONG MediaType;      // a g_MediaTypeList id
  LONG DefaultSource;  // a g_BinList id
  LONG Orientation;    // 1 portrait, 2 landscape
  LONG Copies;
  LONG Reserved1[5];
  LONG CustomWidth;   // custom paper 256 as last given (0.1 mm)
  LONG CustomLength;
  LONG SurfaceToPrint;   // 0 "Mono -> Mono", 1 "Gray -> Mono", 2 "Color -> Mono", 3 "Color -> Color"
  LONG ResolutionIndex;  // index into g_ResolutionList
  LONG GraphicsDither;   // index into g_DitherList
  LONG BitmapDither;     // index into g_DitherList
  COLORADJUSTMENT HTColorAdj;
  LONG LandscapeRotate;  // 0 = 90 degrees, 1 = 270 degrees
  LONG ColorText;
  LONG ColorMode;         // 0 "RGB", 1 "BGR"
  LONG SendDrawAreaOnly;
  LONG SendForm;          // 0 "No Comp PCL", 1 "Tiff PCL(Standard)", 2 "Adaptive PCL", 3 "Adaptive Viewer"
  LONG ClampedLength;     // custom length after clamping (0.1 mm)
  LONG ClampedWidth;      // custom width after clamping (0.1 mm)
  LONG Reserved2;
  PrinterSetData PrinterSet[11];  // one per g_PaperList row, in list order
  PrinterSetData CommonPrinterSet;
  LONG YStartOffset;  // dots
  LONG XStartOffset;  // dots
  LONG Reserved4[2];
  LONG OneShotCut;          // runtime state of a device
  LONG PassThroughPending;  // runtime state of a device
  LONG PassThroughCount;    // runtime state of a device, below 65536
  LONG NoCompress;          // 0 run-length blocks, other: raw rows
  DWORD Signature;          // kSelfDModeSignature: the private part is this driver family's
};

// The tail kept only in the printer data value "Private DevMode".
struct RegDModeArea {
  DEVHTINFO DevHTInfo;
  WORD PropSheetMode;  // 0: the custom dialog pages
  WORD Reserved1;
  DWORD Reserved2[4];
  WCHAR DefaultInfoText[4][32];
  LONG BarcodeSent;  // runtime state of a device
  LONG BarcodeMode;  // runtime state of a device
};

using CmnDModeArea = DEVMODEW;

struct SelfDMode {
  ::CmnDModeArea CmnDModeArea;
  ::PrivDModeArea PrivDModeArea;
  ::RegDModeArea RegDModeArea;
};

// ---- Sizes, offsets and the signature of the stored forms ----
inline constexpr DWORD kSelfDModeSignature = 0x28116119;
inline constexpr DWORD kPrinterSetDataValues = kZkOption ? 53 : 52;
inline constexpr DWORD kPrinterSetDataSize = kZkOption ? 212 : 208;
inline constexpr DWORD kPrivDModeSize = kZkOption ? 2700 : 2652;
inline constexpr DWORD kRegDModeSize = 416;
inline constexpr DWORD kDevModeFormSize = 220 + kPrivDModeSize;  // public + private: what travels
inline constexpr DWORD kSelfDModeSize = kDevModeFormSize + kRegDModeSize;
inline constexpr DWORD kSignatureOffset = kDevModeFormSize - 4;
// The first private byte and the end of what an accepted caller's private part
// contributes (its Signature is copied with it).
inline constexpr DWORD kPrivDModeOffset = 220;

static_assert(sizeof(PrinterSetData) == kPrinterSetDataSize);
static_assert(sizeof(PrinterSetData) == kPrinterSetDataValues * 4);
static_assert(sizeof(PrivDModeArea) == kPrivDModeSize);
static_assert(sizeof(RegDModeArea) == kRegDModeSize);
static_assert(sizeof(SelfDMode) == (kZkOption ? 3336u : 3288u));
static_assert(kDevModeFormSize == (kZkOption ? 2920u : 2872u));
static_assert(alignof(SelfDMode) == 4);

// Offsets in a PrinterSetData record.
static_assert(offsetof(PrinterSetData, PrintSpeed) == 16);
static_assert(offsetof(PrinterSetData, UseCommon) == 48);
static_assert(offsetof(PrinterSetData, Copies) == 60);
static_assert(offsetof(PrinterSetData, PaperName) == (kZkOption ? 68u : 64u));
static_assert(offsetof(PrinterSetData, UserPaperWidth) == (kZkOption ? 200u : 196u));
static_assert(offsetof(PrinterSetData, UserPaperLength) == (kZkOption ? 204u : 200u));
static_assert(offsetof(PrinterSetData, UserPaperGap) == (kZkOption ? 208u : 204u));
#if Q7_ZK_OPTION
static_assert(offsetof(PrinterSetData, ZKMode) == 64);
#endif

// Offsets in the block.
static_assert(offsetof(SelfDMode, PrivDModeArea) == 220);
static_assert(offsetof(SelfDMode, RegDModeArea) == kDevModeFormSize);
#define Q7_PRIV_OFFSET(field) (220 + offsetof(PrivDModeArea, field))
static_assert(Q7_PRIV_OFFSET(PaperSize) == 220);
static_assert(Q7_PRIV_OFFSET(MediaType) == 224);
static_assert(Q7_PRIV_OFFSET(DefaultSource) == 228);
static_assert(Q7_PRIV_OFFSET(Orientation) == 232);
static_assert(Q7_PRIV_OFFSET(Copies) == 236);
static_assert(Q7_PRIV_OFFSET(Reserved1) == 240);
static_assert(Q7_PRIV_OFFSET(CustomWidth) == 260);
static_assert(Q7_PRIV_OFFSET(CustomLength) == 264);
static_assert(Q7_PRIV_OFFSET(SurfaceToPrint) == 268);
static_assert(Q7_PRIV_OFFSET(ResolutionIndex) == 272);
static_assert(Q7_PRIV_OFFSET(GraphicsDither) == 276);
static_assert(Q7_PRIV_OFFSET(BitmapDither) == 280);
static_assert(Q7_PRIV_OFFSET(HTColorAdj) == 284);
static_assert(Q7_PRIV_OFFSET(LandscapeRotate) == 308);
static_assert(Q7_PRIV_OFFSET(ColorText) == 312);
static_assert(Q7_PRIV_OFFSET(ColorMode) == 316);
static_assert(Q7_PRIV_OFFSET(SendDrawAreaOnly) == 320);
static_assert(Q7_PRIV_OFFSET(SendForm) == 324);
static_assert(Q7_PRIV_OFFSET(ClampedLength) == 328);
static_assert(Q7_PRIV_OFFSET(ClampedWidth) == 332);
static_assert(Q7_PRIV_OFFSET(Reserved2) == 336);
static_assert(Q7_PRIV_OFFSET(PrinterSet) == 340);
static_assert(Q7_PRIV_OFFSET(CommonPrinterSet) == (kZkOption ? 2672u : 2628u));
static_assert(Q7_PRIV_OFFSET(YStartOffset) == (kZkOption ? 2884u : 2836u));
static_assert(Q7_PRIV_OFFSET(XStartOffset) == (kZkOption ? 2888u : 2840u));
static_assert(Q7_PRIV_OFFSET(Reserved4) == (kZkOption ? 2892u : 2844u));
static_assert(Q7_PRIV_OFFSET(OneShotCut) == (kZkOption ? 2900u : 2852u));
static_assert(Q7_PRIV_OFFSET(PassThroughPending) == (kZkOption ? 2904u : 2856u));
static_assert(Q7_PRIV_OFFSET(PassThroughCount) == (kZkOption ? 2908u : 2860u));
static_assert(Q7_PRIV_OFFSET(NoCompress) == (kZkOption ? 2912u : 2864u));
static_assert(Q7_PRIV_OFFSET(Signature) == (kZkOption ? 2916u : 2868u));
static_assert(Q7_PRIV_OFFSET(Signature) == kSignatureOffset);
#undef Q7_PRIV_OFFSET

// Offsets in the tail.
static_assert(offsetof(RegDModeArea, PropSheetMode) == 132);
static_assert(offsetof(RegDModeArea, Reserved2) == 136);
static_assert(offsetof(RegDModeArea, DefaultInfoText) == 152);
static_assert(offsetof(RegDModeArea, BarcodeSent) == 408);
static_assert(offsetof(RegDModeArea, BarcodeMode) == 412);

// The record that holds user paper n's size slot (n = 1..10): the one two
// records after the paper's own, so user paper 9 uses the custom paper's record
// and user paper 10 the common record (which follows PrinterSet[10] directly).
// NULL for any other n.
inline PrinterSetData* PrinterSetForUserPaperSize(PrivDModeArea& area, LONG n) {
  if (n < 1 || n > 10) return nullptr;
  return n + 1 <= 10 ? &area.PrinterSet[n + 1] : &area.CommonPrinterSet;
}
inline const PrinterSetData* PrinterSetForUserPaperSize(const PrivDModeArea& area, LONG n) {
  return PrinterSetForUserPaperSize(const_cast<PrivDModeArea&>(area), n);
}
