// The copy-count and technology escapes of the model layer.
#include <cstring>

#include "graphics/core/user_device_hooks.h"

ULONG UdgEscapeSetCopyCount(GraphicsPdev* block, ULONG code, PVOID input, PVOID output) {
  if (code == QUERYESCSUPPORT) return 1;
  if (code != SETCOPYCOUNT) return 0;
  LONG count = block->PublicDevice.Copies;
  if (input) std::memcpy(&count, input, sizeof count);
  // A label count below 1 would ask the printer for no labels at all.
  if (count < 1) count = 1;
  block->PublicDevice.Copies = count;
  if (output) std::memcpy(output, &count, sizeof count);
  return 1;
}

ULONG UdgEscapeGetTechnology(GraphicsPdev*, ULONG, ULONG, PVOID, ULONG, PVOID) { return 0; }
