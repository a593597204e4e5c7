// Draw-area recording: where a page has been drawn, kept as the extent of
// every printed line, one bounding box, or a list of joined rectangles.
#pragma once

#include "graphics/core/device_block.h"

// Records one rectangle (pixels of the current band, all four edges drawn)
// in the records that PublicDevice.Flags selects. The device is trusted.
void CfgSetDrawInfo(GraphicsPdev* block, RECTL rect);

// The band the engine is drawing now (the page entry when the index is out of range).
const BandEntry& CfgCurrentBand(const GraphicsPdev* block);
