// Stand-in for the pass-through escape until the pass-through collector is
// part of the build: the escape is announced as supported and takes nothing.
#include "graphics/core/user_device_hooks.h"

ULONG UdgEscapePassThrough(GraphicsPdev*, ULONG code, ULONG, PVOID, ULONG, PVOID) {
  return code == QUERYESCSUPPORT ? 1 : 0;
}
