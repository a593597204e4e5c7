// The operation-control group of the Paper and Operation pages: one
// printer-operation record shown in the density, speed, mode, cutter,
// sensor, print-method, start-position and offset controls, edited there,
// and read back at page deactivation. A control the page's template lacks
// reads as unchecked, "0" or its list's first row; a list without a
// selection leaves its field as it was.
#include <climits>

#include "model/model_tables.h"
#include "ui/page_support.h"

namespace {

enum : int {
  kCutCount = 3004, kCutCountSpin = 3005, kEndCut = 3008, kOffsetSpin = 3014, kDensity = 3015, kSpeed = 3016,
  kZkMode = 3018, kLabelSensor = 3024, kRunMode = 3026, kPrintMethod = 3027, kOffset = 3028, kStartX = 3036,
  kStartY = 3037, kStartXSpin = 3038, kStartYSpin = 3039, kUseCommon = 1013,
};

// The controls that stay out of sight on every template.
constexpr int kHidden[] = {3025, 3014, 3028, 3035, 3038, 3036, 3039, 3037, 3031,
                           1042, 1047, 3033, 1044, 1049, 3029, 3024, 3034, 3027};

#if Q7_ZK_OPTION
constexpr int kModeList = kZkMode;
#else
constexpr int kModeList = kRunMode;
#endif

void Enable(HWND hwnd, int id, bool enable) {
  if (HWND control = GetDlgItem(hwnd, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

bool Checked(HWND hwnd, int id) { return IsDlgButtonChecked(hwnd, id) == BST_CHECKED; }

// An edit limited to `chars` with its spin bound to it over min .. max.
void SetUpSpin(HWND hwnd, int edit, int spin, int chars, int min, int max) {
  SendDlgItemMessageW(hwnd, edit, EM_LIMITTEXT, WPARAM(chars), 0);
  SendDlgItemMessageW(hwnd, spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(GetDlgItem(hwnd, edit)), 0);
  SendDlgItemMessageW(hwnd, spin, UDM_SETRANGE, 0, MAKELPARAM(max, min));
}

// The Value of the list's selected row; false (nothing read) without a
// selection or for a row past the table.
bool SelectedValue(HWND hwnd, int id, const ValueListEntry* table, LONG* value) {
  const LRESULT row = SendDlgItemMessageW(hwnd, id, CB_GETCURSEL, 0, 0);
  if (row < 0 || row >= UduGetValueListCount(table)) return false;
  *value = table[row].Value;
  return true;
}

LONG Number16(HWND hwnd, int id) { return LONG(SHORT(RtuDlgItemNumber(hwnd, id))); }

// Cutter controls by the run mode: the cut count and "cut at the end" with
// the cutter only; the offset with any mode but continuous.
void EnableForRunMode(HWND hwnd, LONG runMode) {
  Enable(hwnd, kEndCut, runMode == 1);
  Enable(hwnd, kCutCount, runMode == 1);
  Enable(hwnd, kOffset, runMode != 0);
}

}  // namespace

LONG set_ValeLong(LONG value, LONG maximum, LONG minimum) {
  if (value > maximum) value = maximum;
  if (value < minimum) value = minimum;
  return value;
}

int RtcStrtolW(LPCWSTR text) {
  if (text == nullptr) return 0;
  while (*text == u' ') ++text;
  bool negative = false;
  if (*text == u'+' || *text == u'-') negative = *text++ == u'-';
  long long value = 0;
  for (; *text >= u'0' && *text <= u'9'; ++text) {
    value = value * 10 + (*text - u'0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  return int(value > INT_MAX ? INT_MAX : value);
}

int RtuDlgItemNumber(HWND hwnd, int id) {
  WCHAR text[32] = {};
  GetDlgItemTextW(hwnd, id, text, 32);
  return RtcStrtolW(text);
}

void set_ListBoxString(HWND hwnd, const ValueListEntry* table, int controlId, LONG value) {
  SendDlgItemMessageW(hwnd, controlId, CB_RESETCONTENT, 0, 0);
  LONG selected = -1;
  for (LONG i = 0; table != nullptr && table[i].Value != -1 && table[i].Name[0] != 0; ++i) {
    SendDlgItemMessageW(hwnd, controlId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table[i].Name));
    if (table[i].Value == value) selected = i;
  }
  if (selected >= 0) SendDlgItemMessageW(hwnd, controlId, CB_SETCURSEL, WPARAM(selected), 0);
}

PrinterSetData* RtuPrinterSetRecord(PrivDModeArea* privArea, int index) {
  if (privArea == nullptr) return nullptr;
  if (index == -1) return &privArea->CommonPrinterSet;
  return index >= 0 && index < kPaperListRows ? &privArea->PrinterSet[index] : nullptr;
}

void init_PrinterSetData(HWND hwnd, PrivDModeArea* privArea, int index, int again) {
  const PrinterSetData* record = RtuPrinterSetRecord(privArea, index);
  if (record == nullptr) return;
  PrinterSetData shown = *record;
  // A record that never held operation values shows the model's defaults.
  if (shown.PrintSpeed < 1 || shown.PrintSpeed > kSpeedListRows) {
    shown.PrintSpeed = kSpeedListRows;
    shown.PrintDensity = g_ModelProfile.DensityDefault;
    shown.LabelSensor = 1;
    shown.RunMode = 0;
    shown.PrintMethod = 1;
    shown.EndCut = 0;
  }
  if (again == 0) {
    SetUpSpin(hwnd, kCutCount, kCutCountSpin, 2, 0, 99);
    SetUpSpin(hwnd, kOffset, kOffsetSpin, 4, 1, 99);
    SetUpSpin(hwnd, kStartX, kStartXSpin, 5, -9999, 9999);
    SetUpSpin(hwnd, kStartY, kStartYSpin, 5, -9999, 9999);
  }
  CheckDlgButton(hwnd, kEndCut, shown.EndCut ? BST_CHECKED : BST_UNCHECKED);
  set_ListBoxString(hwnd, g_DensityList, kDensity, shown.PrintDensity == 0 ? 80 : shown.PrintDensity);
  set_ListBoxString(hwnd, g_SpeedList, kSpeed, shown.PrintSpeed);
  set_ListBoxString(hwnd, g_LabelSensorList, kLabelSensor, shown.LabelSensor);
#if Q7_ZK_OPTION
  set_ListBoxString(hwnd, g_ZKModeList, kZkMode, shown.ZKMode);
#else
  set_ListBoxString(hwnd, g_RunModeList, kRunMode, shown.RunMode);
#endif
  EnableForRunMode(hwnd, shown.RunMode);
  set_ListBoxString(hwnd, g_PrintModeList, kPrintMethod, shown.PrintMethod);
  for (int id : kHidden)
    if (HWND control = GetDlgItem(hwnd, id)) ShowWindow(control, SW_HIDE);
}

void enable_ext(HWND hwnd, LONG useCommon) {
  const bool own = useCommon == 0;
  constexpr int kOwn[] = {kDensity, kSpeed, kLabelSensor, kPrintMethod, kModeList, kStartX, kStartY, kOffset};
  for (int id : kOwn) Enable(hwnd, id, own);
  const bool cutter = own && SendDlgItemMessageW(hwnd, kRunMode, CB_GETCURSEL, 0, 0) == 1;
  Enable(hwnd, kCutCount, cutter);
  Enable(hwnd, kEndCut, cutter);
}

INT_PTR edit_PrinterSetData(HWND hwnd, WPARAM wParam, LPARAM, PrivDModeArea* privArea, int index) {
  PrinterSetData* record = RtuPrinterSetRecord(privArea, index);
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  switch (id) {
    case kDensity: case kSpeed: case kZkMode: case kLabelSensor: case kRunMode: case kPrintMethod:
    case kEndCut: case kCutCount: case kOffset: case kStartX: case kStartY: break;
    default: return 0;
  }
  if (record == nullptr) return 0;
  PrinterSetData copy = *record;
  bool changed = true;
  if (code == CBN_SELCHANGE && id == kDensity) changed = SelectedValue(hwnd, id, g_DensityList, &copy.PrintDensity);
  else if (code == CBN_SELCHANGE && id == kSpeed) changed = SelectedValue(hwnd, id, g_SpeedList, &copy.PrintSpeed);
  else if (code == CBN_SELCHANGE && id == kZkMode) changed = true;  // read at deactivation
  else if (code == CBN_SELCHANGE && id == kLabelSensor)
    changed = SelectedValue(hwnd, id, g_LabelSensorList, &copy.LabelSensor);
  else if (code == CBN_SELCHANGE && id == kPrintMethod)
    changed = SelectedValue(hwnd, id, g_PrintModeList, &copy.PrintMethod);
  else if (code == CBN_SELCHANGE && id == kRunMode) {
    changed = SelectedValue(hwnd, id, g_RunModeList, &copy.RunMode);
    if (changed) {
      copy.CutEnable = copy.RunMode == 1 ? 1 : 0;
      copy.EndCut = copy.RunMode == 1 && Checked(hwnd, kEndCut) ? 1 : 0;
      EnableForRunMode(hwnd, copy.RunMode);
    }
  } else if (code == BN_CLICKED && id == kEndCut) copy.EndCut = Checked(hwnd, kEndCut) ? 1 : 0;
  else if (code == EN_CHANGE && id == kCutCount) copy.CutCount = Number16(hwnd, id);
  else if (code == EN_CHANGE && id == kOffset) copy.OperationOffset = Number16(hwnd, id);
  else if (code == EN_CHANGE && id == kStartX) copy.StartPosX = Number16(hwnd, id);
  else if (code == EN_CHANGE && id == kStartY) copy.StartPosY = Number16(hwnd, id);
  else changed = false;
  *record = copy;
  if (changed) RtuDlgPageItemChanged(hwnd);
  return 1;
}

void notify_PrinterSetData(HWND hwnd, PrivDModeArea* privArea, int index) {
  PrinterSetData* record = RtuPrinterSetRecord(privArea, index);
  if (record == nullptr) return;
  PrinterSetData copy = *record;
  copy.EndCut = Checked(hwnd, kEndCut) ? 1 : 0;
  copy.CutCount = Number16(hwnd, kCutCount);
  SelectedValue(hwnd, kDensity, g_DensityList, &copy.PrintDensity);
  SelectedValue(hwnd, kSpeed, g_SpeedList, &copy.PrintSpeed);
  SelectedValue(hwnd, kLabelSensor, g_LabelSensorList, &copy.LabelSensor);
  SelectedValue(hwnd, kRunMode, g_RunModeList, &copy.RunMode);
  SelectedValue(hwnd, kPrintMethod, g_PrintModeList, &copy.PrintMethod);
  copy.CutEnable = copy.RunMode == 1 ? 1 : 0;
  copy.OperationOffset = Number16(hwnd, kOffset);
  copy.StartPosX = Number16(hwnd, kStartX);
  copy.StartPosY = Number16(hwnd, kStartY);
  copy.UseCommon = Checked(hwnd, kUseCommon) ? 1 : 0;
#if Q7_ZK_OPTION
  SelectedValue(hwnd, kZkMode, g_ZKModeList, &copy.ZKMode);
#endif
  *record = copy;
}

void RtuDisableSettingControls(HWND hwnd, const int* ids, size_t count, int keep) {
  for (size_t i = 0; i < count; ++i)
    if (ids[i] != keep) Enable(hwnd, ids[i], false);
}
