// The module handle of the printer interface driver: kept when the module is
// attached, and the instance of every page, dialog, string and icon it shows.
#pragma once

#include "plat/types.h"

void CfcSetDriverInst(HMODULE module);
HMODULE RtcGetDriverInst();
