// The accessors of a device block's work buffers (declared with the spool
// writer): null or 0 for a block that is not ours and for an index out of range.
#include "graphics/core/device_block.h"
#include "graphics/core/spool_writer.h"

PBYTE CfgGetSysBufferPtr(GraphicsPdev* block, int index) {
  if (!CfgQueryMyDevice(block) || index < 0 || index >= SystemBufferCount) return nullptr;
  return block->PrivateDevice.SystemBuffers[index];
}

PBYTE RtgGetUserBufferPtr(GraphicsPdev* block, int index) {
  if (!CfgQueryMyDevice(block) || index < 0 || index >= UserBufferCount) return nullptr;
  return block->PrivateDevice.UserBuffers[index];
}

DWORD RtgGetUserBufferSize(GraphicsPdev* block, int index) {
  if (!CfgQueryMyDevice(block) || index < 0 || index >= UserBufferCount) return 0;
  return block->PrivateDevice.UserBuffers[index] ? block->PrivateDevice.UserBufferSizes[index] : 0;
}
