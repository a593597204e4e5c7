// The drawing of a printed image on the page: the image's pixels 1:1 at a
// page position, handed to the driver's stretch-blit hook (which passes it
// on to the engine's own routine), grey pixels halftoned.
#pragma once

#include <memory>

#include "cli/image_reader.h"
#include "engine/page_recording.h"

namespace host::cli {

// nullptr for an image the engine cannot take.
std::unique_ptr<engine::DrawingCall> DrawImage(LONG x, LONG y, ImageBits image);

}  // namespace host::cli
