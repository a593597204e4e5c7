// The per-model values fixed when a model is built (ModelProfile) and the ZK
// (print-and-apply) build switch. Every build compiles this with the model's
// Q7_MODEL_INDEX (0..4, its row in the model catalogue) and Q7_ZK_OPTION (0 or 1).
#pragma once

#include "plat/types.h"
#include "q7/model_catalog.h"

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

// A column: the catalogue's row for the model (name, ZK option, resolution,
// driver name and files) and the model's own values beside it.
constexpr ModelProfile ProfileOf(const q7::catalog::CatalogModel& m, const WCHAR* resolution_name,
                                 LONG resolution_hv, LONG resolution_icon, LONG speed_count,
                                 LONG density_last, LONG density_default, LONG max_width,
                                 LONG max_length, const WCHAR* device_name_user_mode) {
  return {m.name, m.zk_option, resolution_name, m.dpi, m.dpi, resolution_hv, resolution_icon,
          m.dots_per_mm, speed_count, density_last, density_default, max_width, max_length,
          m.driver_name, device_name_user_mode,
          {m.graphics_driver, m.interface_driver, m.user_mode_driver}};
}

// One column per model, in catalogue order (Q7_MODEL_INDEX). All five are
// visible so that tests and tools can name the others; a build reads only its own.
static_assert(q7::catalog::kModelCount == 5);
inline constexpr ModelProfile kModelProfiles[5] = {
    ProfileOf(q7::catalog::kModels[0], u"12dots/mm", 431, 64036, 6, 100, 95, 1120, 4000,
              u"VORTAN Q-7700-12 with UserMode"),
    ProfileOf(q7::catalog::kModels[1], u"8dots/mm", 287, 64035, 8, 100, 95, 1120, 5000,
              u"VORTAN Q-7700-8 with UserMode"),
    ProfileOf(q7::catalog::kModels[2], u"12dots/mm", 431, 64036, 8, 100, 95, 1120, 4000,
              u"VORTAN Q-7700-12 with UserMode"),
    ProfileOf(q7::catalog::kModels[3], u"24dots/mm", 862, 64037, 3, 5, 5, 1120, 2000,
              u"VORTAN Q-7700-24 with UserMode"),
    ProfileOf(q7::catalog::kModels[4], u"8dots/mm", 287, 64035, 10, 100, 95, 1120, 5000,
              u"VORTAN Q-7700-8 with UserMode"),
};

// The column this build carries.
inline constexpr const ModelProfile& g_ModelProfile = kModelProfiles[Q7_MODEL_INDEX];
static_assert(g_ModelProfile.ZkOption == kZkOption, "the model's ZK option and the build switch disagree");
