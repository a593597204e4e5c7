// The turned pages the printer must print.
#include "tests/support/expected_raster.h"

namespace q7::testing {

// Builds the canvas a test compares with the decoded print: ExpectedPrint picks a turn and an
// offset from the mode and orientation, and the two Name functions give labels for them.
const char* Name(Orient o) {
  return o == Orient::kPortrait ? "portrait" : o == Orient::kLandscape90 ? "landscape90" : "landscape270";
}

const char* Name(Mode m) {
  switch (m) {
    case Mode::kNoComp: return "NoComp";
    case Mode::kNoCompRaw: return "NoCompRaw";
    case Mode::kTiff: return "Tiff";
    case Mode::kAdaptive: return "Adaptive";
    case Mode::kViewer: return "Viewer";
  }
  return "";
}

DotCanvas ExpectedPrint(const InkPage& page, Orient o, Mode m, bool grey) {
  DotCanvas canvas;
  const bool nocomp = m == Mode::kNoComp || m == Mode::kNoCompRaw;
  const long raw_shift = m == Mode::kNoCompRaw ? 1 : 0;
  // Uncompressed output under the 90-degree selector takes the same unturned path as portrait.
  if (o == Orient::kPortrait || (nocomp && o == Orient::kLandscape90)) {
    page.PaintInto(canvas, 0, raw_shift);
  } else if (nocomp) {
    page.HalfTurned().PaintInto(canvas, 0, raw_shift);
  } else if (o == Orient::kLandscape90) {
    page.TurnedCounterClockwise().PaintInto(canvas, 0, 0);
  } else {
    // Rounds the height up to whole bytes: 61 rows give 64 - 61 = 3 blank columns, and 64 rows
    // give none.
    const uint32_t pad = grey ? 0 : (page.height() + 7) / 8 * 8 - page.height();
    page.TurnedClockwise(pad).PaintInto(canvas, 0, 0);
  }
  return canvas;
}

}  // namespace q7::testing
