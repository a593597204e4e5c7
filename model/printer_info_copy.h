// The caller's byte buffer of an information item: zeroed before anything is
// answered, and an information text copied into it; shared by the two
// builds' information functions.
#pragma once

#include "plat/types.h"

// Zeroes the caller's buffer; FALSE (and nothing written) for a NULL buffer
// or a size of 0.
BOOL RtcZeroInfoBuffer(PVOID buffer, DWORD size);

// At most size/2 - 1 units of `text` and a NUL; FALSE for a NULL text or a
// buffer without room for one unit.
BOOL RtcCopyInfoText(LPCWSTR text, PVOID buffer, DWORD size);
