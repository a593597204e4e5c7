// The job, page and band sequence: the job-start block at a document's first
// page, the page-start block, the raster of the page or of each band, the
// page-end block and the end-of-job block, each at its fixed point, with the
// spool buffer flushed at every page end.
#include <algorithm>

#include "graphics/core/ddi_entry.h"
#include "graphics/core/page_memory.h"
#include "graphics/core/spool_writer.h"
#include "graphics/core/user_device_hooks.h"
#include "plat/errors.h"

namespace {

GraphicsPdev* CheckedDevice(SURFOBJ* pso) {
  GraphicsPdev* block = DeviceOfSurface(pso);
  if (CfgQueryMyDevice(block)) return block;
  EngSetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

bool OutputFailed(const GraphicsPdev* block) { return block->PrivateDevice.JobState & WriteFailed; }

void SetOrigin(PrivateDevice& pd, LONG band, POINTL* out) {
  pd.CurrentBand = band;
  pd.BandOriginX = pd.BandTable[band].X;
  pd.BandOriginY = pd.BandTable[band].Y;
  if (out) *out = {pd.BandOriginX, pd.BandOriginY};
}

void StartDocumentBlock(GraphicsPdev* block) {
  UdgSendStartDoc(block);
  block->PrivateDevice.JobState |= DocumentStarted;
}

void StartPageBlock(GraphicsPdev* block) {
  UdgSendStartPage(block);
  block->PrivateDevice.JobState |= PageStarted;
}

void FlushDeviceFonts(GraphicsPdev* block) {
  if (block->PublicDevice.DFontFlags & kDFontPresent) {
    RtgWriteSpoolFlash(block);
    RtgWriteDFontSpoolFlash(block);
  }
}

void EndPageBlock(GraphicsPdev* block) {
  FlushDeviceFonts(block);
  UdgSendEndPage(block);
  PrivateDevice& pd = block->PrivateDevice;
  pd.JobState = (pd.JobState & ~DWORD(PageStarted)) | PageEnded;
}

// The finished page or band goes to the model layer, unless the surface is
// the device's own or the band belongs to a pre-pass.
void SendBand(GraphicsPdev* block, SURFOBJ* pso) {
  PrivateDevice& pd = block->PrivateDevice;
  CfgPreProcSurface(pso);
  const DWORD flags = pd.BandTable[pd.CurrentBand].BandFlags;
  if (block->PublicDevice.SurfaceKind == kSurfaceDevice || (flags & (kBandPrePassA | kBandPrePassB))) return;
  if (!(flags & kBandRender) || !pso->pvScan0) return;
  pd.PageBitmapInfo.Bits = static_cast<PBYTE>(pso->pvScan0);
  UdgSendPageMemory(block);
}

void MarkBands(PrivateDevice& pd, DWORD flag, bool set) {
  for (LONG i = 0; i <= pd.CurrentBand && i < kBandTableEntries; ++i) {
    if (set)
      pd.BandTable[i].BandFlags |= flag;
    else
      pd.BandTable[i].BandFlags &= ~flag;
  }
}

// After the last band of a pre-pass: another round of it, or the pass ends.
bool RepeatPrePass(PrivateDevice& pd, LONG* count, LONG limit, DWORD flag) {
  ++*count;
  bool again;
  if (pd.PrePassStop) {
    pd.PrePassStop = FALSE;
    again = false;
  } else {
    again = limit == -1 || *count < limit;
  }
  if (again) return true;
  --pd.PassesLeft;
  MarkBands(pd, flag, false);
  return false;
}

}  // namespace

// The band walk after a band was sent: the next band, another pass over the
// page, or the page's end with origin (-1, -1). TRUE.
BOOL NextBandPrePost(GraphicsPdev* block, POINTL* out) {
  PrivateDevice& pd = block->PrivateDevice;
  const BandingFormat& bf = pd.BandingFormat;
  if (pd.CurrentBand + 1 < pd.BandCount) {
    SetOrigin(pd, pd.CurrentBand + 1, out);
    return TRUE;
  }
  const DWORD flags = pd.BandTable[pd.CurrentBand].BandFlags;
  if (flags & kBandPrePassA) {
    if (RepeatPrePass(pd, &pd.PrePassACount, bf.PrePassLimitA, kBandPrePassA)) {
      SetOrigin(pd, 0, out);
      return TRUE;
    }
  } else if (flags & kBandPrePassB) {
    if (RepeatPrePass(pd, &pd.PrePassBCount, bf.PrePassLimitB, kBandPrePassB)) {
      SetOrigin(pd, 0, out);
      return TRUE;
    }
  } else {
    --pd.PassesLeft;
    if (bf.PassFlags & kPassPrePassB) {
      MarkBands(pd, kBandPrePassB, true);
      pd.CurrentBand = 0;
    }
  }
  if (pd.PassesLeft > 0) {
    SetOrigin(pd, 0, out);
    return TRUE;
  }
  EndPageBlock(block);
  RtgWriteSpoolFlash(block);
  if (bf.PassFlags & kPassPrePassA) MarkBands(pd, kBandPrePassA, true);
  SetOrigin(pd, 0, out);
  pd.PrePassACount = pd.PrePassBCount = 0;
  ++pd.RepeatIndex;
  pd.PassesLeft = pd.PassesPerPage;
  if (pd.RepeatIndex >= bf.PageRepeat) {
    pd.RepeatIndex = 0;
    if (out) *out = {-1, -1};
  } else {
    StartPageBlock(block);
  }
  return TRUE;
}

// DrvStartDoc: records the document name and job id; nothing is written.
BOOL DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  GraphicsPdev* block = CheckedDevice(pso);
  if (!block) return FALSE;
  PrivateDevice& pd = block->PrivateDevice;
  if (pwszDocName) {
    size_t n = 0;
    while (n < kPathChars - 1 && pwszDocName[n]) ++n;
    std::copy(pwszDocName, pwszDocName + n, pd.DocumentName);
    pd.DocumentName[n] = 0;
  }
  pd.JobId = dwJobId;
  return UdgControlStartDoc(block, pd.DocumentName, pd.JobId) ? TRUE : FALSE;
}

// DrvStartPage: counts the page; on a whole-page surface the start blocks
// go out now, on a banding surface with the page's first band.
BOOL DrvStartPage(SURFOBJ* pso) {
  GraphicsPdev* block = CheckedDevice(pso);
  if (!block) return FALSE;
  PrivateDevice& pd = block->PrivateDevice;
  ++pd.PageCount;
  ++pd.DocPageCount;
  ++pd.TotalPageCount;
  UdgInitUserDevice(block, block->SelfDModePtr, StageStartPage);
  if (block->PublicDevice.DFontFlags & kDFontPresent) UdgInitDFontDevice(block, block->SelfDModePtr, StageStartPage);
  if (!pd.BandingSurface) {
    if (pd.PageCount == 1) StartDocumentBlock(block);
    StartPageBlock(block);
    SetOrigin(pd, 0, nullptr);
    CfgEraseSurface(pso);
    pd.PassesPerPage = 1;
  } else {
    const LONG passFlags = pd.BandingFormat.PassFlags;
    pd.PassesPerPage = (block->PublicDevice.SurfaceKind == kSurfaceEngineBitmap ? 1 : 0) +
                       ((passFlags & kPassPrePassA) ? 1 : 0) + ((passFlags & kPassPrePassB) ? 1 : 0);
    pd.PassesLeft = pd.PassesPerPage;
  }
  return TRUE;
}

// DrvSendPage: the whole page's raster, then the page-end block and a
// flush. FALSE when the document's output has failed.
BOOL DrvSendPage(SURFOBJ* pso) {
  GraphicsPdev* block = CheckedDevice(pso);
  if (!block) return FALSE;
  if (block->PrivateDevice.BandingSurface) return TRUE;
  SendBand(block, pso);
  CfgEraseSurface(pso);
  EndPageBlock(block);
  RtgWriteSpoolFlash(block);
  return !OutputFailed(block);
}

// DrvEndDoc: closes a page still open, writes the end-of-job block of a
// started document and resets the document's state (also its output
// failure). FALSE when the document's output had failed.
BOOL DrvEndDoc(SURFOBJ* pso, FLONG) {
  GraphicsPdev* block = CheckedDevice(pso);
  if (!block) return FALSE;
  PrivateDevice& pd = block->PrivateDevice;
  if (pd.JobState & PageStarted) EndPageBlock(block);
  if (pd.JobState & DocumentStarted) {
    UdgSendEndDoc(block);
    pd.JobState &= ~DWORD(DocumentStarted);
  }
  RtgWriteSpoolFlash(block);
  const bool failed = OutputFailed(block);
  pd.PageCount = 0;
  pd.DocPageCount = 0;
  pd.JobState = 0;
  UdgControlEndDoc(block);
  UdgInitUserDevice(block, block->SelfDModePtr, StageEndDocument);
  if (block->PublicDevice.DFontFlags & kDFontPresent)
    UdgInitDFontDevice(block, block->SelfDModePtr, StageEndDocument);
  return failed ? FALSE : TRUE;
}

// DrvStartBanding: the first band of the page (origin out, may be NULL).
BOOL DrvStartBanding(SURFOBJ* pso, POINTL* pptl) {
  GraphicsPdev* block = CheckedDevice(pso);
  if (!block) return FALSE;
  PrivateDevice& pd = block->PrivateDevice;
  if (pd.BandingFormat.PassFlags & kPassPrePassA) {
    pd.CurrentBand = 0;
    pd.BandOriginX = pd.BandOriginY = 0;
    if (pptl) *pptl = {0, 0};
    if (!(pd.JobState & DocumentStarted)) StartDocumentBlock(block);
    StartPageBlock(block);
    return TRUE;
  }
  SetOrigin(pd, 0, pptl);
  CfgEraseSurface(pso);
  return TRUE;
}

// DrvNextBand: the engine has rendered the current band. The page's start
// blocks precede the raster of its first band; origin (-1, -1) ends the
// page. FALSE when the document's output has failed.
BOOL DrvNextBand(SURFOBJ* pso, POINTL* pptl) {
  GraphicsPdev* block = CheckedDevice(pso);
  if (!block) return FALSE;
  PrivateDevice& pd = block->PrivateDevice;
  if (pd.CurrentBand == 0 && !(pd.BandingFormat.PassFlags & kPassPrePassA) && pd.RepeatIndex <= 0 &&
      !(pd.JobState & PageStarted)) {
    if (pd.PageCount == 1) StartDocumentBlock(block);
    StartPageBlock(block);
  }
  SendBand(block, pso);
  CfgEraseSurface(pso);
  const BOOL ok = NextBandPrePost(block, pptl);
  return ok && !OutputFailed(block);
}
