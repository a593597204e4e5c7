// The per-model values fixed when a model is built (ModelProfile) and the ZK
// (print-and-apply) build switch. Every build compiles this with the model's
// Q7_MODEL_INDEX (0..4) and Q7_ZK_OPTION (0 or 1).
#pragma once

#include "plat/types.h"

#if !defined(Q7_MODEL_INDEX) || !defined(Q7_ZK_OPTION)
#error "model headers need Q7_MODEL_INDEX and Q7_ZK_OPTION (q7_model_definitions)"
#endif
#if Q7_MODEL_INDEX < 0 || Q7_MODEL_INDEX > 4
#error "Q7_MODEL_INDEX must be 0..4"
#endif

// With the option on, a model has g_ZKModeList, the ZKMode field of every
// PrinterSetData record and the ZK commands; nothing else depends on it.
inline constexpr bool kZkOption = Q7_ZK_OPTION != 0;

struct ModelProfile {
  const char* ModelName;           // "Q-7700-12ZK": the name a printer is installed with
  bool ZkOption;                   // the option this column is built with
  const WCHAR* ResolutionName;     // the one g_ResolutionList row
  LONG ResolutionHorz;             // dpi
  LONG ResolutionVert;
  LONG ResolutionHV;               // diagonal dpi
  LONG ResolutionIconId;
  LONG DotsPerMm;                  // label size unit of the page-start block
  LONG SpeedCount;                 // rows of g_SpeedList = highest speed code = default speed
  LONG DensityLastValue;           // value of the last g_DensityList row ("100%")
  LONG DensityDefault;
  LONG MaxPaperWidth;              // g_MaxPaperSize (0.1 mm)
  LONG MaxPaperLength;
  const WCHAR* DeviceName;         // g_DeviceList row 0
  const WCHAR* DeviceNameUserMode; // g_DeviceList row 1
  const WCHAR* DriverFileName[3];  // graphics, interface, user-mode rendering driver
};

// One column per model, in the order of Q7_MODEL_INDEX. All five are visible so
// that tests and tools can name the others; a build reads only its own.
inline constexpr ModelProfile kModelProfiles[5] = {
    {"Q-7700-12ZK", true, u"12dots/mm", 305, 305, 431, 64036, 12, 6, 100, 95, 1120, 4000, u"VORTAN Q-7700-12",
     u"VORTAN Q-7700-12 with UserMode", {u"Q7XPD12", u"Q7XPD12UI", u"Q7XPD12UM"}},
    {"Q-7700-8ZK", true, u"8dots/mm", 203, 203, 287, 64035, 8, 8, 100, 95, 1120, 5000, u"VORTAN Q-7700-8",
     u"VORTAN Q-7700-8 with UserMode", {u"Q7XPD8", u"Q7XPA8UI", u"Q7XPD8UM"}},
    {"Q-7700-12", false, u"12dots/mm", 305, 305, 431, 64036, 12, 8, 100, 95, 1120, 4000, u"VORTAN Q-7700-12",
     u"VORTAN Q-7700-12 with UserMode", {u"Q7XPD12", u"Q7XPD12UI", u"Q7XPD12UM"}},
    {"Q-7700-24", false, u"24dots/mm", 610, 610, 862, 64037, 24, 3, 5, 5, 1120, 2000, u"VORTAN Q-7700-24",
     u"VORTAN Q-7700-24 with UserMode", {u"Q7XPD24", u"Q7XPD24UI", u"Q7XPD24UM"}},
    {"Q-7700-8", false, u"8dots/mm", 203, 203, 287, 64035, 8, 10, 100, 95, 1120, 5000, u"VORTAN Q-7700-8",
     u"VORTAN Q-7700-8 with UserMode", {u"Q7XPD8", u"Q7XPD8UI", u"Q7XPD8UM"}},
};

// The column this build carries.
inline constexpr const ModelProfile& g_ModelProfile = kModelProfiles[Q7_MODEL_INDEX];
static_assert(g_ModelProfile.ZkOption == kZkOption, "the model's ZK option and the build switch disagree");
