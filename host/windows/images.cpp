// LoadBitmapW and LoadIconW: a bitmap is a graphics object of the resource's
// size (DeleteObject frees it); an icon's handle is the resource's data, as
// the host draws no icons and only their presence matters.
#include "gdi/memory_dcs.h"
#include "plat/resources.h"
#include "plat/windows.h"

namespace {

HANDLE LoadImageResource(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(instance, name, type);
  return found ? LoadResource(instance, found) : nullptr;
}

}  // namespace

// A bitmap becomes a graphics object of its size, which memory contexts take.
HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_BITMAP);
  const void* data = found ? LoadResource(instance, found) : nullptr;
  return reinterpret_cast<HBITMAP>(data ? host::gdi::AddResourceBitmap(data, SizeofResource(instance, found)) : nullptr);
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  // The platform's own icons (the common UI's ids) need no module.
  if (!instance) return nullptr;
  return LoadImageResource(instance, name, RT_GROUP_ICON);
}

BOOL DestroyIcon(HICON) { return TRUE; }
