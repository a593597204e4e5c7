// The model layer's bar-code text hooks that the core's text output and
// image transfers consult: text taken as printer commands instead of being
// drawn, and the one image transfer skipped after it.
#pragma once

#include "graphics/core/device_block.h"

// TRUE when the text (`count` UTF-16 units) was taken as printer commands
// and must not be drawn; x and y are the left and top of the text's clip
// bounds in dots of the surface.
BOOL VQSendBarCodeCommand(GraphicsPdev* block, LPCWSTR text, LONG count, LONG x, LONG y);
// The report that text was taken since the last image transfer; `keep` 0
// clears it.
BOOL VQCheckBarcodeCommand(GraphicsPdev* block, BOOL keep);
