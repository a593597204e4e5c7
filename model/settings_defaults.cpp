// The model defaults of a settings block, and the public DEVMODE rebuilt
// from the private fields (the public area is never the source of truth).
#include <cstring>

#include "model/model_tables.h"
#include "model/settings_block.h"
#include "model/text_services.h"

// Only the operation values are touched: ZKMode, PaperName and the user paper size slot keep what
// they hold. In a full reset those are zero because UdcResetSelfDMode clears the block before it
// comes here.
void UdcResetPrinterSetOperation(PrinterSetData& r) {
  r.CutEnable = 0;
  r.CutCount = 1;
  r.EndCut = 0;
  r.Reserved3 = 30;
  r.PrintSpeed = g_ModelProfile.SpeedCount;
  r.PrintDensity = g_ModelProfile.DensityDefault;
  r.LabelSensor = 1;
  r.RunMode = 0;
  r.PrintMethod = 1;
  r.StartPosX = 0;
  r.StartPosY = 0;
  r.OperationOffset = 0;
  r.UseCommon = 1;
  r.RotateCount = 0;
  r.Orientation = 1;
  r.Copies = 1;
}

namespace {

// The public fields a rebuilt DEVMODE declares.
constexpr DWORD kPublicFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                                DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_YRESOLUTION | DM_MEDIATYPE;
// dmScale, dmDuplex, dmTTOption and dmFormName are also filled by the rebuild but have no bit
// here, so a reader that goes by dmFields takes no notice of them.
static_assert(kPublicFields == 0x0200270F);

constexpr const WCHAR* kDefaultInfoText[4] = {u"Q-5500", u"R804T", u"R803C", u"12dot/mm"};

}  // namespace

BOOL UdcResetSelfDMode(SelfDMode* block, HANDLE printer, LPCWSTR printerName) {
  if (block == nullptr) return FALSE;
  // Zero is the default of whatever is not assigned below, such as user papers, start offsets and
  // the runtime state. Signature is zero as well, so the block fails CfcQueryMySelfDMode until the
  // caller sets it.
  std::memset(block, 0, sizeof *block);
  PrivDModeArea& p = block->PrivDModeArea;
  p.PaperSize = g_PaperResDefault;
  p.MediaType = g_MediaTypeResDefault;
  p.DefaultSource = g_BinResDefault;
  p.Orientation = 1;
  p.Copies = 1;
  for (PrinterSetData& r : p.PrinterSet) UdcResetPrinterSetOperation(r);
  UdcResetPrinterSetOperation(p.CommonPrinterSet);

  // The custom paper must have a row in g_PaperList, since the index is used without a check.
  LONG custom = UduGetPaperListIndex(block, kCustomPaperId);
  p.CustomWidth = g_PaperList[custom].Width;
  p.CustomLength = g_PaperList[custom].Length;

  p.SurfaceToPrint = 0;
  p.ResolutionIndex = g_ResolutionDefault;
  p.GraphicsDither = g_GraphicsDitherDefault;
  p.BitmapDither = g_BitmapDitherDefault;
  p.HTColorAdj = g_HTColorAdjDefault;
  p.LandscapeRotate = 0;
  p.ColorText = 1;
  p.ColorMode = 0;
  p.SendDrawAreaOnly = 1;
  p.SendForm = 0;
  p.NoCompress = 0;

  RegDModeArea& t = block->RegDModeArea;
  t.PropSheetMode = 0;
  t.DevHTInfo = g_DevHTInfoDefault;
  for (int i = 0; i < 4; ++i) RtcSPrintfW(t.DefaultInfoText[i], 32, u"%s", kDefaultInfoText[i]);

  // This comes last because the public area is computed from the private fields set above.
  UdcUpdateCmnDModeArea(block, printer, printerName);
  return TRUE;
}

// The clearing wipes the whole public area, dmDeviceName included. With a NULL printerName the
// name therefore stays empty, and a caller that wants to keep it must save it first, as
// UdcApplySettingsToDevMode does.
void UdcUpdateCmnDModeArea(SelfDMode* block, HANDLE, LPCWSTR printerName) {
  if (block == nullptr) return;
  DEVMODEW& dm = block->CmnDModeArea;
  const PrivDModeArea& p = block->PrivDModeArea;
  std::memset(&dm, 0, sizeof dm);
  if (printerName != nullptr) RtcGetCmnDModeDeviceName(dm.dmDeviceName, printerName, CCHDEVICENAME, DeviceNameDevMode);

  LONG n = UduGetPaperListIndex(block, p.PaperSize);
  PaperSizePair size{};
  UduGetPaperListSize(block, n, &size);

  dm.dmSpecVersion = 0x0401;
  dm.dmDriverVersion = UdcGetDriverVersion();
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = WORD(kPrivDModeSize);
  dm.dmFields = kPublicFields;
  dm.dmOrientation = SHORT(p.Orientation);
  dm.dmPaperSize = SHORT(p.PaperSize);
  // The custom paper's size is a setting of its own, so it comes from the private fields and not
  // from the list lookup.
  if (p.PaperSize == kCustomPaperId) {
    dm.dmPaperLength = SHORT(p.CustomLength);
    dm.dmPaperWidth = SHORT(p.CustomWidth);
  } else {
    dm.dmPaperLength = SHORT(size.Length);
    dm.dmPaperWidth = SHORT(size.Width);
  }
  dm.dmScale = 100;
  dm.dmCopies = SHORT(p.Copies);
  dm.dmDefaultSource = SHORT(p.DefaultSource);
  // The private part holds only a row index; both public resolution values are looked up from that
  // one row.
  dm.dmPrintQuality = SHORT(UduGetDevResoListHorz(block, p.ResolutionIndex));
  dm.dmYResolution = SHORT(UduGetDevResoListVert(block, p.ResolutionIndex));
  dm.dmDuplex = 1;
  dm.dmTTOption = 1;
  dm.dmMediaType = DWORD(p.MediaType);
  UduGetPaperListName(block, n, dm.dmFormName, CCHFORMNAME);
}
