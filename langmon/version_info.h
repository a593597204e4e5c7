// What the monitor's version resource holds: the string block the printer
// interface driver reads and the product version shown there.
#pragma once

#include "plat/types.h"

inline constexpr const WCHAR* kVersionStringBlock = u"041104B0";
inline constexpr const WCHAR* kProductVersion = u"1.02";
