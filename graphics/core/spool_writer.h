// The buffered writer through which everything the driver sends reaches the
// spooler, and the accessors of the device's indexed work buffers.
#pragma once

#include "graphics/core/device_block.h"

// Buffers `length` bytes (writes larger than the buffer go straight to the
// engine after the waiting bytes). FALSE only when a direct write finds the
// document's output failed; a buffered write answers TRUE.
BOOL RtgWriteSpool(GraphicsPdev* block, const void* data, DWORD length);
// Hands the waiting bytes to the engine. FALSE when the document's output has failed.
BOOL RtgWriteSpoolFlash(GraphicsPdev* block);

// Address of system buffer `index` (0..10), NULL when the block fails its
// check, the index is out of range or the buffer does not exist.
PBYTE CfgGetSysBufferPtr(GraphicsPdev* block, int index);
// Address of the model layer's user buffer `index` (0..4), NULL likewise.
PBYTE RtgGetUserBufferPtr(GraphicsPdev* block, int index);
// Byte size of user buffer `index`, 0 when it does not exist.
DWORD RtgGetUserBufferSize(GraphicsPdev* block, int index);

// The device-font spool list (no device fonts in this product: always empty).
BOOL RtgWriteDFontSpoolFlash(GraphicsPdev* block);
void CfgFreeDFontSpoolArea(GraphicsPdev* block);
void CfgClearDFontSpoolArea(GraphicsPdev* block);
