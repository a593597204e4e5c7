// The tree pages with a caller's DEVMODE of any content and any run of the
// common UI's callback reasons, items and selections (the user's changes,
// confirming, the buttons). Whatever comes in, every setting the items write
// holds a value its item offers, or the value it was opened with.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/caller_devmode.h"
#include "fuzz/support/fuzz_printers.h"
#include "model/model_tables.h"
#include "model/settings_block.h"
#include "plat/compstui.h"
#include "ui/sheet_entry.h"
#include "ui/tree_items.h"
#include "ui/ui_data.h"

namespace {

using Printer = q7fuzz::FuzzPrinter;

// Both printers' sheets open as the tree.
void StoreTreeMode(const std::vector<Printer>& printers) {
  // Each printer gets a complete block of its own, and any failure here aborts, because without
  // both stores the runs would not exercise the tree at all.
  for (const Printer& p : printers) {
    SelfDMode block{};
    if (!CfcConvertSelfDMode(&block, nullptr, p.handle, p.name.c_str(), 0, CFC_OUT_BLOCK, CfcCallerPrinterSheet))
      std::abort();
    block.RegDModeArea.PropSheetMode = 1;
    // The tail counts only beside a stored DEVMODE of this driver.
    PRINTER_INFO_2W info{};
    info.pDevMode = &block.CmnDModeArea;
    if (!SetPrinterW(p.handle, 2, reinterpret_cast<LPBYTE>(&info), 0)) std::abort();
    if (!RtcWriteRegSelfDMode(&block, p.handle, p.name.c_str(), 0, 0, 0)) std::abort();
  }
}

// A field the items write: unchanged, or a value the item offers.
void CheckField(LONG before, LONG after, bool offered) {
  // A value that was already there when the sheet opened passes even if no item offers it; only a
  // change has to land on an offered value. With 3 before and 3 after it passes either way, with 3
  // before and 7 after it aborts unless 7 is offered.
  if (after != before && !offered) std::abort();
}

void CheckWritten(const PrivDModeArea& before, const PrivDModeArea& after) {
  // Whether a value is offered is worked out from the new value alone; the list lookups answer
  // with a negative index when it is not in the list.
  CheckField(before.PaperSize, after.PaperSize, UduGetPaperListIndex(nullptr, after.PaperSize) >= 0);
  CheckField(before.Orientation, after.Orientation, after.Orientation == 1 || after.Orientation == 2);
  CheckField(before.DefaultSource, after.DefaultSource, UduGetBinListIndex(nullptr, after.DefaultSource) >= 0);
  CheckField(before.Copies, after.Copies, after.Copies >= 1 && after.Copies <= g_MaxCopies);
  // The index counts from 0: with two resolutions in the list, 0 and 1 pass, and 2 passes only if
  // the sheet was opened with it.
  CheckField(before.ResolutionIndex, after.ResolutionIndex,
             after.ResolutionIndex >= 0 && after.ResolutionIndex < UduGetDevResoListCount(nullptr));
  CheckField(before.GraphicsDither, after.GraphicsDither,
             after.GraphicsDither >= 0 && after.GraphicsDither < TreeDitherRows());
  CheckField(before.SurfaceToPrint, after.SurfaceToPrint, after.SurfaceToPrint == 0 || after.SurfaceToPrint == 1);
  for (auto [b, a] : {std::pair{before.LandscapeRotate, after.LandscapeRotate}, {before.ColorText, after.ColorText},
                      {before.ColorMode, after.ColorMode}, {before.SendDrawAreaOnly, after.SendDrawAreaOnly}})
    CheckField(b, a, a == 0 || a == 1);
}

// The headers point into the name and the caller's bytes instead of copying them, so both are
// passed by reference and belong to the run, which outlives the sheet.
UiData* OpenSheet(FuzzedDataProvider& in, const Printer& printer, std::vector<BYTE>& caller, std::u16string& name) {
  if (in.ConsumeBool()) {
    DEVICEPROPERTYHEADER h{sizeof h, WORD(in.ConsumeBool() ? DPS_NOPERMISSION : 0), printer.handle, name.data()};
    return CfuAllocUiData(nullptr, &h);
  }
  DOCUMENTPROPERTYHEADER h{};
  h.cbSize = sizeof h;
  h.hPrinter = printer.handle;
  h.pszPrinterName = name.data();
  h.pdmIn = in.ConsumeBool() ? reinterpret_cast<DEVMODEW*>(caller.data()) : nullptr;
  // The prompt bit is forced on over eight random mode bits, so 0x02 becomes 0x06 and every
  // document sheet is opened for prompting.
  h.fMode = in.ConsumeIntegral<uint8_t>() | DM_IN_PROMPT;
  return CfuAllocUiData(&h, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& printers = q7fuzz::FuzzPrinters();
  // The static runs the store once per process, at the first input, and it has to follow
  // FuzzPrinters because it writes through those handles.
  static const bool treeMode = (StoreTreeMode(printers), true);
  (void)treeMode;
  FuzzedDataProvider in(data, size);
  const Printer& printer = printers[in.ConsumeIntegralInRange<size_t>(0, 1)];
  std::u16string name = printer.name;
  std::vector<BYTE> caller = q7fuzz::CallerBytes(in, name);
  UiData* ui = OpenSheet(in, printer, caller, name);
  // Refusing to open is an accepted outcome, so the run just ends; a sheet that does open must
  // pass all the checks below.
  if (!ui) return 0;
  COMPROPSHEETUI& page = ui->Sheets[0].ComPropSheetUi;
  // The test for an empty item list also protects the item choice in the loop, where a count of 0
  // minus 1 would become a huge upper bound.
  if (ui->PageCount != 1 || !page.pfnCallBack || page.cOptItem == 0) std::abort();
  // This is a copy, not a reference, because the callbacks change the working settings in place.
  const PrivDModeArea opened = ui->WorkSettings.PrivDModeArea;
  const WORD mode = ui->WorkSettings.RegDModeArea.PropSheetMode;
  // The loop also stops when the input runs dry, as further steps would only repeat the provider's
  // fixed fallback values.
  for (int step = in.ConsumeIntegralInRange<int>(0, 24); step > 0 && in.remaining_bytes() > 0; --step) {
    CPSUICBPARAM p{};
    p.cbSize = sizeof p;
    p.Reason = in.ConsumeBool() ? in.PickValueInArray({CPSUICB_REASON_SEL_CHANGED, CPSUICB_REASON_PUSHBUTTON,
                                                       CPSUICB_REASON_EXTPUSH, CPSUICB_REASON_APPLYNOW,
                                                       CPSUICB_REASON_ABOUT})
                                : in.ConsumeIntegral<WORD>();
    p.pOptItem = page.pOptItem;
    p.cOptItem = page.cOptItem;
    // A reference into the page's own array, so a selection written here is what the callback
    // finds there.
    OPTITEM& item = page.pOptItem[in.ConsumeIntegralInRange<size_t>(0, page.cOptItem - 1)];
    // The common UI writes the selection before it calls back.
    if (in.ConsumeBool()) item.Sel = in.ConsumeBool() ? in.ConsumeIntegralInRange<LONG_PTR>(-2, 12) : in.ConsumeIntegral<LONG_PTR>();
    p.pCurItem = p.Reason == CPSUICB_REASON_APPLYNOW ? page.pOptItem : &item;
    p.OldSel = -1;
    p.UserData = page.UserData;
    const LONG action = page.pfnCallBack(&p);
    if (action != CPSUICB_ACTION_NONE && action != CPSUICB_ACTION_OPTIF_CHANGED) std::abort();
  }
  // Without update permission the whole private area must stay byte for byte as opened, which is
  // stricter than the field checks that follow.
  if (!ui->UpdatePermission && std::memcmp(&opened, &ui->WorkSettings.PrivDModeArea, sizeof opened) != 0) std::abort();
  CheckWritten(opened, ui->WorkSettings.PrivDModeArea);
  const WORD now = ui->WorkSettings.RegDModeArea.PropSheetMode;
  if (now != mode && now != 0 && now != 1) std::abort();
  // The sheet is freed last because the checks above still read the settings through it.
  CfuFreeUiData(ui);
  return 0;
}
