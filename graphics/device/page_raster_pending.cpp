// Stand-in for the page raster while the raster senders are not part of the
// build: the page's command blocks are written, its image is not.
#include "graphics/core/user_device_hooks.h"

void UdgSendPageMemory(GraphicsPdev*) {}
