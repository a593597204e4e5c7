// The engine's bitmap formats: how many bits a pixel of each takes.
#pragma once

#include "plat/ddi.h"

namespace host::engine {

// Bits a pixel of a BMF_* format; 0 for a value that is none of them.
constexpr int BitsPerPixel(ULONG format) {
  switch (format) {
    case BMF_1BPP: return 1;
    case BMF_4BPP: return 4;
    case BMF_8BPP: return 8;
    case BMF_16BPP: return 16;
    case BMF_24BPP: return 24;
    case BMF_32BPP: return 32;
    default: return 0;
  }
}

}  // namespace host::engine
