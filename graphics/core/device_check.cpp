// The validity check every entry point runs on its device block first.
#include "graphics/core/device_block.h"

BOOL CfgQueryMyDevice(const GraphicsPdev* block) {
  return block && block->Signature == kGraphicsPdevSignature && block->Size == sizeof(GraphicsPdev) &&
         block->TailSignature == kGraphicsPdevSignature;
}
