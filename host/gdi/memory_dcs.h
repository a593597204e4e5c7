// Memory device contexts of the application side: the bitmap selected into
// each, and the bitmaps made from a module's bitmap resources. Host-private:
// the printer contexts' calls hand a memory context's handle here.
#pragma once

#include "plat/gdi.h"

namespace host::gdi {

bool IsMemoryDC(HDC hdc);
bool DeleteMemoryDC(HDC hdc);
// Selects a bitmap (the only object a memory context takes here); the
// previous one, or NULL with ERROR_INVALID_HANDLE.
HGDIOBJ SelectIntoMemoryDC(HDC hdc, HGDIOBJ object);
size_t LiveMemoryDCCount();

// A bitmap object for a bitmap resource (a BITMAPINFOHEADER first: its
// width, height, planes and bit count; a resource too short for them gives a
// bitmap of no size); NULL for no data or a negative width.
HGDIOBJ AddResourceBitmap(const void* data, size_t size);

}  // namespace host::gdi
