// The device memory of a surface: the page or band bitmap (in the fewest
// bands the engine can allocate), the draw-area tables, the system buffers
// and the model layer's user buffers; and the surface entry points.
#include <algorithm>
#include <cstring>

#include "graphics/core/ddi_entry.h"
#include "graphics/core/halftone.h"
#include "graphics/core/page_memory.h"
#include "graphics/core/spool_writer.h"
#include "graphics/core/user_device_hooks.h"
#include "plat/errors.h"

namespace {

// Unit of the buffer sizes below: every non-empty system buffer ends up a multiple of it.
constexpr DWORD k64K = 0x10000;
constexpr DWORD kHalftoneBufferRequest = 8 * 1024;
constexpr DWORD kPrefixWorkSize = 256 * 1024;
// Largest bitmap a surface may need, in bytes: beyond this the geometry is
// refused instead of being handed to the engine.
constexpr int64_t kMaxSurfaceBytes = INT32_MAX;

// Rounds up to the next multiple of 65536: 8192 gives 65536, 65537 gives 131072, and 0 stays 0.
// The 64-bit type keeps a large DWORD size from wrapping in the addition.
uint64_t RoundUp64K(uint64_t v) { return (v + k64K - 1) / k64K * k64K; }

// Anything but the 8-bit format maps to 1 bpp, so CfgCreateSurface rejects other formats before
// asking.
ULONG BitmapFormat(const GraphicsPdev* block) {
  return block->PublicDevice.PixelFormat == kPixel8Bit ? BMF_8BPP : BMF_1BPP;
}

// The product is formed in 64 bits because stride times height can exceed a LONG before it is
// compared with the limit.
bool SurfaceSizeUsable(SIZEL size, LONG bytesPerLine) {
  return size.cx > 0 && size.cy > 0 && bytesPerLine > 0 && int64_t(bytesPerLine) * size.cy <= kMaxSurfaceBytes;
}

// An explicit capacity wins over the flags, and kPdfDrawAreaRects wins over the large variant when
// both are set.
DWORD DrawAreaRectCapacity(const PublicDevice& pub) {
  if (pub.DrawAreaRectCapacity) return pub.DrawAreaRectCapacity;
  if (pub.Flags & kPdfDrawAreaRects) return 128;
  if (pub.Flags & kPdfDrawAreaRectsLarge) return 1280;
  return 64;
}

// Needs BandTable filled by ComputePageBitmapSize. On FALSE the line table may already be
// allocated; the caller releases it with FreeDrawArea.
bool AllocateDrawArea(GraphicsPdev* block) {
  const PublicDevice& pub = block->PublicDevice;
  PrivateDevice& pd = block->PrivateDevice;
  if (pub.SurfaceKind != kSurfaceEngineBitmap) return true;
  if (pub.Flags & kPdfDrawAreaLines) {
    const BandEntry& band0 = pd.BandTable[0];
    // An odd RotateCode swaps the axes, so the table then has one record per row of the band
    // instead of one per column.
    const LONG lines = (pd.BandingFormat.RotateCode & 1) ? band0.AlignedHeight : band0.AlignedWidth;
    if (lines <= 0) return false;
    pd.DrawAreaLines = static_cast<DrawAreaLine*>(
        EngAllocMem(FL_ZERO_MEMORY, ULONG(lines) * sizeof(DrawAreaLine), kTagDrawArea));
    if (!pd.DrawAreaLines) return false;
    pd.DrawAreaLineCount = DWORD(lines);
  }
  if (pub.Flags & kPdfDrawAreaAnyList) {
    const DWORD slots = DrawAreaRectCapacity(pub);
    // Checked in 64 bits because the allocation size below is computed in ULONG. With a 16-byte
    // RECTL, 1280 slots need 20480 bytes, far under the limit.
    if (uint64_t(slots) * sizeof(RECTL) > kMaxSurfaceBytes) return false;
    pd.DrawAreaRectList.Rects =
        static_cast<RECTL*>(EngAllocMem(FL_ZERO_MEMORY, slots * ULONG(sizeof(RECTL)), kTagDrawArea));
    if (!pd.DrawAreaRectList.Rects) return false;
    pd.DrawAreaRectList.Slots = slots;
    pd.DrawAreaRectList.Count = 0;
  }
  return true;
}

// Clears pointers and counts along with the memory, so a repeated call cannot free a block twice
// and CfgEraseSurface skips the missing tables.
void FreeDrawArea(PrivateDevice& pd) {
  EngFreeMem(pd.DrawAreaLines);
  pd.DrawAreaLines = nullptr;
  pd.DrawAreaLineCount = 0;
  EngFreeMem(pd.DrawAreaRectList.Rects);
  pd.DrawAreaRectList = {};
}

}  // namespace

// A null result is not final during allocation: AllocatePageMemory answers it by trying one band
// more.
HSURF CfgCreateSurface(GraphicsPdev* block, SIZEL size, LONG bytesPerLine) {
  const PublicDevice& pub = block->PublicDevice;
  if (pub.PixelFormat != kPixel1Bit && pub.PixelFormat != kPixel8Bit) return nullptr;
  if (!SurfaceSizeUsable(size, bytesPerLine)) return nullptr;
  switch (pub.SurfaceKind) {
    case kSurfaceEngineBitmap:
      return reinterpret_cast<HSURF>(EngCreateBitmap(size, bytesPerLine, BitmapFormat(block), BMF_TOPDOWN, nullptr));
    case kSurfaceDevice:
      // The block itself becomes the surface's device handle; the engine keeps no bitmap for this
      // kind.
      return EngCreateDeviceSurface(reinterpret_cast<DHSURF>(block), size, BitmapFormat(block));
    default:
      return nullptr;
  }
}

BOOL CfgAssociateSurface(GraphicsPdev*, HSURF surface, HDEV engineDevice) {
  return EngAssociateSurface(surface, engineDevice, kSurfaceHooks);
}

// Picks the geometry, then creates the surface, the draw-area tables, the association and the
// banding mark. pd.Surface is set only at the end, so each failure path must delete the local
// handle itself. An existing surface is kept as it is.
BOOL AllocatePageMemory(GraphicsPdev* block) {
  PrivateDevice& pd = block->PrivateDevice;
  if (pd.Surface) return TRUE;
  const BandingFormat& bf = pd.BandingFormat;
  HSURF surface = nullptr;
  SIZEL size{};
  LONG bytesPerLine = 0;
  LONG tried = 0;
  // Zero alignments or band limits (no usable banding format) give no surface.
  if (bf.WidthAlign >= 1 && bf.HeightAlign >= 1 && bf.MaxBands >= 1) {
    const LONG hi = std::min<LONG>(bf.MaxBands, kMaxBands);
    // Keeps the start between 1 and hi. MinBands 0 with hi 4 tries 1, 2, 3, 4; MinBands 6 with hi
    // 4 tries only 4.
    const LONG lo = std::min(std::max<LONG>(bf.MinBands, 1), hi);
    // Fewer bands mean a larger surface: the first count the engine can
    // allocate renders the page in the fewest bands.
    for (LONG n = lo; n <= hi && !surface; ++n) {
      // Each attempt rewrites the band table and EraseRect, so after the loop they describe the
      // surface that was created.
      ComputePageBitmapSize(block, n, &size, &bytesPerLine);
      tried = n;
      if (pd.BandCount > 0) surface = CfgCreateSurface(block, size, bytesPerLine);
    }
  }
  if (!surface) {
    UdgSystemError(block, SystemErrorNoSurface, 0);
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (!AllocateDrawArea(block)) {
    FreeDrawArea(pd);
    EngDeleteSurface(surface);
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (!CfgAssociateSurface(block, surface, pd.EngineDevice)) {
    FreeDrawArea(pd);
    EngDeleteSurface(surface);
    UdgSystemError(block, SystemErrorAssociate, 0);
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  pd.BandingSurface = FALSE;
  // A page that fits in one band is still banded when kBandingAlways is set. BandingSurface then
  // decides whether the job sequence sends the page in DrvSendPage or band by band.
  if (tried != 1 || (bf.BandingFlags & kBandingAlways)) {
    if (!EngMarkBandingSurface(surface)) {
      FreeDrawArea(pd);
      EngDeleteSurface(surface);
      UdgSystemError(block, SystemErrorAssociate, 0);
      EngSetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    pd.BandingSurface = TRUE;
  }
  // Bits stays null here; the job sequence fills it from the surface's scan pointer just before a
  // band is sent.
  pd.PageBitmapInfo = {block->PublicDevice.PixelFormat, nullptr, size.cx, size.cy, bytesPerLine, size.cy};
  pd.Surface = surface;
  return TRUE;
}

// Also serves a partly built device; clearing pd.Surface lets AllocatePageMemory build a new one.
BOOL FreePageMemory(GraphicsPdev* block) {
  PrivateDevice& pd = block->PrivateDevice;
  if (pd.Surface) EngDeleteSurface(pd.Surface);
  pd.Surface = nullptr;
  pd.PageBitmapInfo.Bits = nullptr;
  FreeDrawArea(pd);
  return TRUE;
}

// Makes a single zeroed allocation and cuts it into the system buffers, so only SystemBlock is
// ever freed. An existing block is left alone, with its contents.
BOOL AllocateSystemMemory(GraphicsPdev* block) {
  PrivateDevice& pd = block->PrivateDevice;
  if (pd.SystemBlock) return TRUE;
  // Indexes not assigned below keep size 0 and get a null pointer.
  uint64_t sizes[SystemBufferCount] = {};
  sizes[SystemBufferDitherTable] = RoundUp64K(kHalftoneBufferRequest);
  sizes[SystemBufferFillTable] = RoundUp64K(kHalftoneBufferRequest);
  sizes[SystemBufferPrefixWork] = kPrefixWorkSize;
  // The prefix area lies in front of the spooled bytes, so a flush can put a prefix directly
  // before them and write both in one run.
  sizes[SystemBufferSpool] = RoundUp64K(uint64_t(block->PublicDevice.SpoolBufferSize) + kSpoolPrefixArea);
  uint64_t total = 0;
  for (uint64_t s : sizes) total += s;
  // The sum is tested before it is narrowed to ULONG; an oversized spool request fails like an
  // exhausted heap.
  PBYTE area = total <= kMaxSurfaceBytes
                   ? static_cast<PBYTE>(EngAllocMem(FL_ZERO_MEMORY, ULONG(total), kTagSystemBuffers))
                   : nullptr;
  if (!area) {
    UdgSystemError(block, SystemErrorSystemMemory, 0);
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  pd.SystemBlock = area;
  PBYTE next = area;
  // Slices follow index order. Since all sizes are multiples of 64 KB, each slice starts at such
  // an offset from the block.
  for (int i = 0; i < SystemBufferCount; ++i) {
    pd.SystemBufferSizes[i] = DWORD(sizes[i]);
    pd.SystemBuffers[i] = sizes[i] ? next : nullptr;
    next += sizes[i];
  }
  // The capacity is the requested size, not the rounded slice: the slice also holds the prefix
  // area.
  pd.SpoolCapacity = block->PublicDevice.SpoolBufferSize;
  pd.SpoolFill = 0;
  // Must follow the loop, because it builds the halftone tables through the buffer pointers just
  // set.
  InitSystemMemory(block);
  return TRUE;
}

// Bytes still waiting in the spool are dropped, not written. The cleared pointers make the buffer
// accessors answer null.
BOOL FreeSystemMemory(GraphicsPdev* block) {
  PrivateDevice& pd = block->PrivateDevice;
  EngFreeMem(pd.SystemBlock);
  pd.SystemBlock = nullptr;
  std::memset(pd.SystemBuffers, 0, sizeof pd.SystemBuffers);
  std::memset(pd.SystemBufferSizes, 0, sizeof pd.SystemBufferSizes);
  pd.SpoolCapacity = 0;
  pd.SpoolFill = 0;
  return TRUE;
}

// Buffers already present are kept and zero sizes skipped, but one failure frees them all,
// including those from an earlier call.
BOOL AllocateUserMemory(GraphicsPdev* block) {
  PrivateDevice& pd = block->PrivateDevice;
  for (int i = 0; i < UserBufferCount; ++i) {
    const DWORD size = block->PublicDevice.UserBufferSize[i];
    if (pd.UserBuffers[i] || size == 0) continue;
    // The index is added to the tag, giving each buffer its own.
    pd.UserBuffers[i] = static_cast<PBYTE>(EngAllocMem(FL_ZERO_MEMORY, size, kTagUserBufferBase + ULONG(i)));
    if (!pd.UserBuffers[i]) {
      EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
      UdgSystemError(block, SystemErrorUserMemory, i);
      FreeUserMemory(block);
      return FALSE;
    }
    pd.UserBufferSizes[i] = size;
  }
  return TRUE;
}

BOOL FreeUserMemory(GraphicsPdev* block) {
  PrivateDevice& pd = block->PrivateDevice;
  for (int i = 0; i < UserBufferCount; ++i) {
    EngFreeMem(pd.UserBuffers[i]);
    pd.UserBuffers[i] = nullptr;
    pd.UserBufferSizes[i] = 0;
  }
  return TRUE;
}

// Stops at the first failing step, then releases all three groups, whatever was allocated before
// the call.
BOOL AllocateDeviceMemory(GraphicsPdev* block) {
  if (AllocatePageMemory(block) && AllocateSystemMemory(block) && AllocateUserMemory(block)) return TRUE;
  FreeDeviceMemory(block);
  return FALSE;
}

BOOL FreeDeviceMemory(GraphicsPdev* block) {
  FreePageMemory(block);
  FreeSystemMemory(block);
  FreeUserMemory(block);
  return TRUE;
}

// Runs at page start and after each band is sent, so the next band begins white with no marks of
// the previous one.
void CfgEraseSurface(SURFOBJ* pso) {
  GraphicsPdev* block = DeviceOfSurface(pso);
  if (!CfgQueryMyDevice(block)) return;
  PrivateDevice& pd = block->PrivateDevice;
  const PublicDevice& pub = block->PublicDevice;
  // White is 255 in 8-bit pixels and a set bit in 1-bit ones. A device surface has no engine
  // bitmap to clear.
  if (pub.SurfaceKind == kSurfaceEngineBitmap)
    EngEraseSurface(pso, &pd.EraseRect, pub.PixelFormat == kPixel8Bit ? 255 : 1);
  if ((pub.Flags & kPdfDrawAreaLines) && pd.DrawAreaLines)
    std::memset(pd.DrawAreaLines, 0, pd.DrawAreaLineCount * sizeof(DrawAreaLine));
  if (pub.Flags & kPdfDrawAreaBox) {
    pd.DrawAreaBox = {};
    pd.DrawAreaBoxSet = FALSE;
  }
  if ((pub.Flags & kPdfDrawAreaAnyList) && pd.DrawAreaRectList.Rects) {
    // Clears every slot, not just the Count in use.
    std::memset(pd.DrawAreaRectList.Rects, 0, pd.DrawAreaRectList.Slots * sizeof(RECTL));
    pd.DrawAreaRectList.Count = 0;
  }
}

void CfgPreProcSurface(SURFOBJ*) {}

// DrvEnableSurface: the page surface and every buffer of the device. The
// surface, or NULL: error 87 for a bad block, 8 when memory or the model
// layer's stage 5 fails (everything allocated is freed again).
HSURF DrvEnableSurface(DHPDEV dhpdev) {
  auto* block = reinterpret_cast<GraphicsPdev*>(dhpdev);
  if (!CfgQueryMyDevice(block)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The model layer's stage runs only once all buffers exist, and the device-font stage only after
  // that one succeeded.
  bool ok = AllocateDeviceMemory(block) && UdgInitUserDevice(block, block->SelfDModePtr, StageEnableSurface);
  if (ok && (block->PublicDevice.DFontFlags & kDFontPresent))
    ok = UdgInitDFontDevice(block, block->SelfDModePtr, StageEnableSurface);
  if (!ok) {
    // May repeat the release AllocateDeviceMemory has already done; the cleared pointers and sizes
    // make that harmless.
    FreeDeviceMemory(block);
    EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return block->PrivateDevice.Surface;
}

// DrvDisableSurface: frees the device memory (error 87 for a bad block).
void DrvDisableSurface(DHPDEV dhpdev) {
  auto* block = reinterpret_cast<GraphicsPdev*>(dhpdev);
  if (!CfgQueryMyDevice(block)) {
    EngSetLastError(ERROR_INVALID_PARAMETER);
    return;
  }
  // The memory goes before the disable stages run, so their code finds the surface and buffer
  // pointers null.
  FreeDeviceMemory(block);
  CfgFreeDFontSpoolArea(block);
  UdgInitUserDevice(block, block->SelfDModePtr, StageDisableSurface);
  if (block->PublicDevice.DFontFlags & kDFontPresent)
    UdgInitDFontDevice(block, block->SelfDModePtr, StageDisableSurface);
}
