// The engine's bitmaps and device surfaces: creation (with a byte budget that
// tests can lower), association with a device, banding mark, erase, deletion.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/bitmap_formats.h"
#include "engine/direct_rows.h"
#include "engine/surface_control.h"
#include "plat/errors.h"

namespace host::engine {
namespace {

// Keeps bitmaps and device surfaces in one mutex-guarded table, keyed by the numeric value of
// their handle. Creation checks the size, fills in a SURFOBJ and inserts it; association and the
// banding mark then change the entry, and deletion destroys it. Handles are looked up under the
// lock, but the SURFOBJ pointers given out are used after it is released. They stay valid until
// their surface is deleted, as each entry is allocated separately and does not move when others
// come or go.
struct Surface {
  SURFOBJ obj{};
  SurfaceInfo info;
  // Null for a device surface and for a bitmap over the caller's buffer, so deletion leaves that
  // buffer alone.
  std::unique_ptr<BYTE[]> bits;  // engine-owned bits of a bitmap
};

struct SurfaceTable {
  std::mutex lock;
  std::map<uintptr_t, std::unique_ptr<Surface>> surfaces;
  std::map<HDEV, DHPDEV> deviceBlocks;
  uintptr_t nextHandle = 0x1000;
  ULONG nextUniq = 1;
  uint64_t budget = 0;
  uint64_t refused = 0;
};

SurfaceTable& Table() {
  static SurfaceTable table;
  return table;
}

// The caller holds t.lock and keeps it while using the result. The mutex is not recursive, so code
// that already holds it must use this and not FindSurface.
Surface* Find(SurfaceTable& t, HSURF handle) {
  auto it = t.surfaces.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.surfaces.end() ? nullptr : it->second.get();
}

// Needs t.lock held. Handles run 0x1000, 0x1010 and so on without reusing deleted ones, so a stale
// handle fails its lookup and does not reach a newer surface.
HSURF Insert(SurfaceTable& t, std::unique_ptr<Surface> s) {
  const uintptr_t id = t.nextHandle;
  t.nextHandle += 0x10;
  auto handle = reinterpret_cast<HSURF>(id);
  s->obj.hsurf = handle;
  s->obj.iUniq = t.nextUniq++;
  t.surfaces.emplace(id, std::move(s));
  return handle;
}

}  // namespace

SURFOBJ* FindSurface(HSURF surface) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  Surface* s = Find(t, surface);
  return s ? &s->obj : nullptr;
}

bool GetSurfaceInfo(HSURF surface, SurfaceInfo* info) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  Surface* s = Find(t, surface);
  if (!s) return false;
  if (info) *info = s->info;
  return true;
}

void SetDeviceBlock(HDEV device, DHPDEV block) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  // A null block removes the entry, which DeviceBlock reports the same way as a device that was
  // never set.
  if (block)
    t.deviceBlocks[device] = block;
  else
    t.deviceBlocks.erase(device);
}

DHPDEV DeviceBlock(HDEV device) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  auto it = t.deviceBlocks.find(device);
  return it == t.deviceBlocks.end() ? nullptr : it->second;
}

void SetBitmapByteBudget(uint64_t bytes) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  t.budget = bytes;
}

size_t LiveSurfaceCount() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  return t.surfaces.size();
}

uint64_t RefusedBitmapCount() {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  return t.refused;
}

}  // namespace host::engine

using namespace host::engine;

HBITMAP EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl, PVOID pvBits) {
  auto& t = Table();
  const ULONG bpp = BitsPerPixel(iFormat);
  // Sizes are checked in 64 bits so that no product of width, depth and
  // height can wrap into a small allocation.
  const int64_t minStride = (int64_t(sizl.cx) * bpp + 7) / 8;
  // A zero lWidth asks for rows padded to 4 bytes: 10 pixels at 8 bits give (80 + 31) / 32 * 4 =
  // 12, while the minimum is 10.
  const int64_t stride = lWidth ? int64_t(lWidth) : (int64_t(sizl.cx) * bpp + 31) / 32 * 4;
  std::lock_guard guard(t.lock);
  // A negative lWidth is caught here too, since the minimum stride is positive for a valid size.
  if (bpp == 0 || sizl.cx <= 0 || sizl.cy <= 0 || stride < minStride || stride > INT32_MAX) {
    ++t.refused;
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Both factors are at most INT32_MAX by now, so the product fits in 64 bits.
  const int64_t bytes = stride * sizl.cy;
  // Both limits hold even when the caller brings its own pvBits.
  if (bytes > INT32_MAX || (t.budget && uint64_t(bytes) > t.budget)) {
    ++t.refused;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto s = std::make_unique<Surface>();
  BYTE* base = static_cast<BYTE*>(pvBits);
  if (!base) {
    s->bits.reset(new (std::nothrow) BYTE[size_t(bytes)]);
    if (!s->bits) {
      ++t.refused;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // With BMF_NOZEROINIT the bits get a fixed 0xCD pattern, so their content is the same in every
    // run.
    std::memset(s->bits.get(), (fl & BMF_NOZEROINIT) ? 0xCD : 0, size_t(bytes));
    base = s->bits.get();
  }
  SURFOBJ& o = s->obj;
  o.sizlBitmap = sizl;
  o.cjBits = ULONG(bytes);
  o.pvBits = base;
  if (fl & BMF_TOPDOWN) {
    o.pvScan0 = base;
    o.lDelta = LONG(stride);
  } else {
    // Bottom-up rows start at the end of the buffer: 3 rows of 12 bytes put row 0 at offset 24
    // and, with a stride of -12, row 2 at offset 0.
    o.pvScan0 = base + (bytes - stride);
    o.lDelta = -LONG(stride);
  }
  o.iBitmapFormat = iFormat;
  o.iType = STYPE_BITMAP;
  o.fjBitmap = USHORT(fl & BMF_TOPDOWN);
  return reinterpret_cast<HBITMAP>(Insert(t, std::move(s)));
}

// The bit pointers stay null, so EngEraseSurface refuses such a surface. Refusals here set the
// last error but do not raise the refused-bitmap count.
HSURF EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  if (sizl.cx <= 0 || sizl.cy <= 0 || BitsPerPixel(iFormatCompat) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto s = std::make_unique<Surface>();
  s->obj.dhsurf = dhsurf;
  s->obj.sizlBitmap = sizl;
  s->obj.iBitmapFormat = iFormatCompat;
  s->obj.iType = STYPE_DEVICE;
  return Insert(t, std::move(s));
}

BOOL EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  Surface* s = Find(t, hsurf);
  if (!s || !hdev) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->info.device = hdev;
  s->info.hooks = flHooks;
  s->obj.hdev = hdev;
  // The block is copied now. A later SetDeviceBlock does not reach this SURFOBJ unless the surface
  // is associated again.
  auto it = t.deviceBlocks.find(hdev);
  s->obj.dhpdev = it == t.deviceBlocks.end() ? nullptr : it->second;
  return TRUE;
}

BOOL EngMarkBandingSurface(HSURF hsurf) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  Surface* s = Find(t, hsurf);
  if (!s) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  s->info.banding = true;
  return TRUE;
}

BOOL EngDeleteSurface(HSURF hsurf) {
  auto& t = Table();
  std::lock_guard guard(t.lock);
  // Erasing the entry frees the SURFOBJ and any engine-owned bits, so pointers from FindSurface or
  // EngLockSurface end here.
  if (t.surfaces.erase(reinterpret_cast<uintptr_t>(hsurf)) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

// Locking is a plain lookup that does not keep the surface alive, which is why unlocking has
// nothing to do.
SURFOBJ* EngLockSurface(HSURF hsurf) { return FindSurface(hsurf); }

void EngUnlockSurface(SURFOBJ*) {}

BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (!pso || !prcl || !pso->pvScan0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONG bpp = BitsPerPixel(pso->iBitmapFormat);
  if (bpp != 1 && bpp != 8) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // The fill reaches out to the row stride, not only the bitmap width, so
  // the padding of every row holds the erase colour too.
  const LONG stride = pso->lDelta < 0 ? -pso->lDelta : pso->lDelta;
  const LONG rowPixels = LONG(int64_t(stride) * 8 / bpp);
  const LONG left = std::max<LONG>(prcl->left, 0);
  const LONG top = std::max<LONG>(prcl->top, 0);
  const LONG right = std::min<LONG>(prcl->right, rowPixels);
  const LONG bottom = std::min<LONG>(prcl->bottom, pso->sizlBitmap.cy);
  if (left >= right || top >= bottom) return TRUE;
  for (LONG y = top; y < bottom; ++y) {
    BYTE* row = static_cast<BYTE*>(pso->pvScan0) + ptrdiff_t(y) * pso->lDelta;
    if (bpp == 8) {
      std::memset(row + left, int(iColor & 0xFF), size_t(right - left));
      continue;
    }
    ApplyToBits(row, left, right, 0x00, (iColor & 1) ? 0xFF : 0x00);
  }
  return TRUE;
}
