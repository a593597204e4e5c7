// The keys a headless user holds down (host-private: tests and the command
// line set them; GetKeyState reads them).
#pragma once

#include "plat/keyboard.h"

namespace host::windows {

void SetKeyDown(INT virtualKey, bool down);
// Releases every key.
void ReleaseKeys();

}  // namespace host::windows
