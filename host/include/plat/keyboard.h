// The keyboard's state as a dialog asks it when it opens.
#pragma once

#include "plat/types.h"

constexpr INT VK_SHIFT = 0x10;
constexpr INT VK_CONTROL = 0x11;
constexpr INT VK_MENU = 0x12;

// The high bit (the SHORT is negative) when the key is held down.
Q7_PLATFORM_API SHORT GetKeyState(INT virtualKey);
