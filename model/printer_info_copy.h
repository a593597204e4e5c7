// Copy of an information text into a caller's byte buffer, shared by the
// two builds' information functions.
#pragma once

#include "plat/types.h"

// At most size/2 - 1 units of `text` and a NUL; FALSE for a NULL text or a
// buffer without room for one unit.
BOOL RtcCopyInfoText(LPCWSTR text, PVOID buffer, DWORD size);
