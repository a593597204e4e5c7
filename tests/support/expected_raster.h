// What the printer must print for a page in each output mode: the page's ink
// turned the way the mode and the landscape selector say.
#pragma once

#include "tests/support/dot_canvas.h"
#include "tests/support/ink_page.h"

namespace q7::testing {

enum class Orient { kPortrait, kLandscape90, kLandscape270 };
enum class Mode { kNoComp, kNoCompRaw, kTiff, kAdaptive, kViewer };

const char* Name(Orient o);
const char* Name(Mode m);

// `page` is the whole printable page as the application drew it; `grey` for
// a device that renders 8 bits a pixel (its turned columns need no padding).
//  - uncompressed graphics: the page unturned, or turned a half turn under
//    the 270-degree selector; raw rows one row lower (they carry the next
//    row's position);
//  - TIFF, adaptive and viewer: portrait unturned; 90 turned counter-
//    clockwise; 270 turned clockwise, each row starting with the blank
//    padding of its last byte column.
DotCanvas ExpectedPrint(const InkPage& page, Orient orient, Mode mode, bool grey);

}  // namespace q7::testing
