// LoadBitmapW and LoadIconW: a handle stands for a module's bitmap or icon
// resource; the host draws nothing, so the handle is the resource's data and
// only its presence matters.
#include "plat/resources.h"
#include "plat/windows.h"

namespace {

HANDLE LoadImageResource(HINSTANCE instance, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(instance, name, type);
  return found ? LoadResource(instance, found) : nullptr;
}

}  // namespace

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  return static_cast<HBITMAP>(LoadImageResource(instance, name, RT_BITMAP));
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  // The platform's own icons (the common UI's ids) need no module.
  if (!instance) return nullptr;
  return LoadImageResource(instance, name, RT_GROUP_ICON);
}

BOOL DestroyIcon(HICON) { return TRUE; }
