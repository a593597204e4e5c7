// The page raster of a device: the four output-mode senders that
// UdgSendPageMemory chooses between, each on the device's current page or band.
#pragma once

#include "graphics/core/device_block.h"

// "No Comp PCL": uncompressed graphics, run-length blocks or raw rows.
void DFGSendNoCompMono(GraphicsPdev* block);
// "Tiff PCL(Standard)" (and any unknown output mode): TIFF PCL raster.
void DFGSendTiffMono(GraphicsPdev* block);
// "Adaptive PCL": adaptive PCL raster (1-bit devices only).
void DFGSendAdaptMono(GraphicsPdev* block);
// "Adaptive Viewer": the viewer stream of the document's first page.
void DFGSendAdaptViewMono(GraphicsPdev* block);

// Output modes (SendForm).
constexpr LONG kSendNoComp = 0;
constexpr LONG kSendTiff = 1;
constexpr LONG kSendAdaptive = 2;
constexpr LONG kSendViewer = 3;
