// The Information page's dialog template: 118 with the ZK option (a print
// test and a print-and-apply test), 117 without (one print test).
#pragma once

#include "model/model_profile.h"
#include "plat/resource_script.h"
#include "ui/information_page.h"

namespace information_page {

constexpr DWORD kCentred = 0x1;  // SS_CENTER
constexpr DWORD kEtched = 0x10;  // SS_ETCHEDHORZ

// The rows run down without overlap: the text lines end at 96, the rule lies at 99 and the group
// spans 104 to 166, with its last line ending at 162. The buttons start at 172, so a taller group
// has to move them.
constexpr q7res::DialogControl kCommonControls[] = {
    q7res::OwnerDrawn(IDC_LOGO, 8, 6, 255, 40),
    q7res::Text(IDC_MODEL_TITLE, u"", 8, 50, 255, 10, kCentred),
    q7res::Text(IDC_DRIVER_VERSION, u"Version", 8, 62, 255, 10, kCentred),
    q7res::Text(IDC_LM_VERSION, u"", 8, 74, 255, 10, kCentred),
    q7res::Text(IDC_PM_VERSION, u"", 8, 86, 255, 10, kCentred),
    q7res::Text(-1, u"", 8, 99, 255, 2, kEtched),
    q7res::Group(IDC_FARM_GROUP, u"ファーム情報", 8, 104, 255, 62),
    q7res::Text(IDC_FARM_VERSION, u"Farm Version", 16, 116, 240, 10),
    q7res::Text(IDC_OS_VERSION, u"OS Version", 16, 128, 240, 10),
    q7res::Text(IDC_RESOLUTION, u"Resolution", 16, 140, 240, 10),
    q7res::Text(IDC_PRINTER_NAME, u"Q-5500", 16, 152, 240, 10),
};

// Three buttons of 80 share the width of the rows above: the last ends at 183 + 80 = 263, which is
// 8 + 255.
constexpr q7res::DialogControl kZkButtons[] = {
    q7res::Button(IDC_PRINT_TEST, u"印刷ﾃｽﾄ", 8, 172, 80, 14),
    q7res::Button(IDC_PRINT_APPLY_TEST, u"印刷張付けﾃｽﾄ", 95, 172, 80, 14),
    q7res::Button(IDC_GET_INFORMATION, u"情報取得", 183, 172, 80, 14),
};
constexpr q7res::DialogControl kPlainButtons[] = {
    q7res::Button(IDC_PRINT_TEST, u"印刷テスト", 8, 172, 80, 14),
    q7res::Button(IDC_GET_INFORMATION, u"情報取得", 183, 172, 80, 14),
};

// Both lengths are deduced from the arrays: 11 common controls and 3 buttons give 14 entries, in
// drawing order.
template <size_t N, size_t M>
constexpr std::array<q7res::DialogControl, N + M> Join(const q7res::DialogControl (&a)[N],
                                                       const q7res::DialogControl (&b)[M]) {
  std::array<q7res::DialogControl, N + M> all{};
  for (size_t i = 0; i < N; ++i) all[i] = a[i];
  for (size_t i = 0; i < M; ++i) all[N + i] = b[i];
  return all;
}

// The two joins have different types, 14 and 13 entries, so the branch must be chosen at compile
// time for auto to deduce one return type.
template <bool Zk>
constexpr auto PageControls() {
  if constexpr (Zk) return Join(kCommonControls, kZkButtons);
  else return Join(kCommonControls, kPlainButtons);
}
inline constexpr auto kControls = PageControls<kZkOption>();

inline constexpr q7res::DialogTemplate kPage{
    .id = kZkOption ? kInformationPageZk : kInformationPagePlain,
    .caption = u"情報",
    .style = 0x40000000 /* WS_CHILD */,
    .cx = 271,
    .cy = 193,
    .fontSize = 10,
    .font = u"ＭＳ Ｐゴシック",
    .controls = kControls,
};

}  // namespace information_page
