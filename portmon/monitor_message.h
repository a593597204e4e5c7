// The monitor's message boxes, their texts from its string table.
#pragma once

#include "plat/types.h"

namespace portmon {

// A box of `type` with caption text `captionId` and text `textId` formatted
// with the arguments (%s takes a UTF-16 text); its answer, or 0 when a text
// is missing from the string table (nothing is shown then).
INT Message(HWND owner, UINT type, UINT captionId, UINT textId, ...);

}  // namespace portmon
