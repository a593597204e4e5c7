// Memory device contexts, resource bitmaps, GetObjectW and BitBlt. With no
// screen there are no pixels to copy: a blit checks its two contexts and is
// recorded in the application side's call log, which is what a dialog's
// owner drawing amounts to here.
#include "gdi/memory_dcs.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "gdi/device_context.h"
#include "gdi/gdi_call_log.h"
#include "gdi/gdi_objects.h"
#include "plat/errors.h"
#include "plat/kernel.h"

namespace host::gdi {
namespace {

struct MemoryDC {
  HGDIOBJ bitmap = nullptr;
};

struct MemoryTable {
  std::mutex lock;
  std::map<uintptr_t, MemoryDC> contexts;
  uintptr_t next = 0x7D000000;  // apart from the printer contexts' handles
};

MemoryTable& Table() {
  static auto* t = new MemoryTable;
  return *t;
}

// The bitmap selected into a memory context, or nothing.
std::optional<Bitmap> SelectedBitmap(HDC hdc) {
  HGDIOBJ handle = nullptr;
  {
    MemoryTable& t = Table();
    std::lock_guard g(t.lock);
    auto it = t.contexts.find(reinterpret_cast<uintptr_t>(hdc));
    if (it == t.contexts.end()) return std::nullopt;
    handle = it->second.bitmap;
  }
  const auto object = handle ? FindObject(handle) : std::nullopt;
  if (!object || !std::holds_alternative<Bitmap>(*object)) return std::nullopt;
  return std::get<Bitmap>(*object);
}

}  // namespace

bool IsMemoryDC(HDC hdc) {
  MemoryTable& t = Table();
  std::lock_guard g(t.lock);
  return t.contexts.count(reinterpret_cast<uintptr_t>(hdc)) != 0;
}

bool DeleteMemoryDC(HDC hdc) {
  MemoryTable& t = Table();
  std::lock_guard g(t.lock);
  return t.contexts.erase(reinterpret_cast<uintptr_t>(hdc)) != 0;
}

HGDIOBJ SelectIntoMemoryDC(HDC hdc, HGDIOBJ object) {
  const auto found = FindObject(object);
  if (!found || !std::holds_alternative<Bitmap>(*found)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  MemoryTable& t = Table();
  std::lock_guard g(t.lock);
  auto it = t.contexts.find(reinterpret_cast<uintptr_t>(hdc));
  if (it == t.contexts.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::exchange(it->second.bitmap, object);
}

size_t LiveMemoryDCCount() {
  MemoryTable& t = Table();
  std::lock_guard g(t.lock);
  return t.contexts.size();
}

HGDIOBJ AddResourceBitmap(const void* data, size_t size) {
  if (!data) return nullptr;
  // biSize, biWidth, biHeight, biPlanes, biBitCount: the first 16 bytes. A
  // resource too short to hold them is a bitmap of no size.
  if (size < 16) return AddObject(Bitmap{0, 0, 1, 1});
  const auto* bytes = static_cast<const BYTE*>(data);
  LONG width = 0, height = 0;
  WORD planes = 0, bits = 0;
  std::memcpy(&width, bytes + 4, 4);
  std::memcpy(&height, bytes + 8, 4);
  std::memcpy(&planes, bytes + 12, 2);
  std::memcpy(&bits, bytes + 14, 2);
  if (width < 0) return nullptr;
  return AddObject(Bitmap{width, height < 0 ? -height : height, planes, bits});
}

}  // namespace host::gdi

using namespace host::gdi;

HDC CreateCompatibleDC(HDC hdc) {
  if (hdc && !IsMemoryDC(hdc) && !FindDC(hdc)) return nullptr;
  MemoryTable& t = Table();
  std::lock_guard g(t.lock);
  const uintptr_t id = t.next;
  t.next += 0x10;
  t.contexts.emplace(id, MemoryDC{});
  return reinterpret_cast<HDC>(id);
}

INT GetObjectW(HANDLE object, INT size, LPVOID buffer) {
  const auto found = FindObject(static_cast<HGDIOBJ>(object));
  if (!found || !std::holds_alternative<Bitmap>(*found) || !buffer || size < INT(sizeof(BITMAP))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const Bitmap& b = std::get<Bitmap>(*found);
  BITMAP out{0, b.width, b.height, ((b.width * b.bitsPixel + 15) / 16) * 2, b.planes, b.bitsPixel, nullptr};
  std::memcpy(buffer, &out, sizeof out);
  return INT(sizeof out);
}

BOOL BitBlt(HDC hdc, INT x, INT y, INT width, INT height, HDC source, INT xSrc, INT ySrc, DWORD rop) {
  if (!IsMemoryDC(hdc) || !SelectedBitmap(source)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (GdiCallLogging()) RecordGdiCall({"BitBlt", {x, y, width, height, xSrc, ySrc, LONG(rop)}, {}, {}});
  return TRUE;
}
