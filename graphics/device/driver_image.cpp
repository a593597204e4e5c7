// The graphics driver of one model as the engine loads it: the core, the
// model layer and the model's settings library linked into one image whose
// only export is the core's DrvEnableDriver.
#include "graphics/core/ddi_entry.h"

static_assert(kDrvFnCount == 28);
