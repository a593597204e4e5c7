// The user's locale: one host setting that the date and time formats answer
// from. Japanese (0x0411) by default, as on the system the package is made
// for; US English (0x0409) is known too. Q7_USER_LOCALE (the number, decimal
// or 0x hex) sets it per process.
#pragma once

#include "plat/types.h"

namespace host {

// 0x0411 or 0x0409; other values are refused (false).
bool SetUserLocale(DWORD lcid);
DWORD UserLocale();

}  // namespace host
