// Wide text in the ANSI code page, cut after whole characters to fit a buffer.
#pragma once

#include <cstddef>

#include "plat/types.h"

namespace portmon {

// Converts `text` into `out` (at most capacity - 1 bytes and a terminator);
// returns the bytes written without the terminator.
size_t AnsiPrefix(LPCWSTR text, char* out, size_t capacity);

}  // namespace portmon
