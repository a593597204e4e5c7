// The monitor's texts (its English string table) and its version.
#pragma once

#include "plat/types.h"

namespace portmon {

inline constexpr const WCHAR* kPortTypeName = u"Q-7700 TCP/IP Port";             // 300
inline constexpr const WCHAR* kPortDeviceNameText = u"'%s' is an invalid port name.";  // 301
inline constexpr const WCHAR* kPortExistsText = u"Port %s already exists.";        // 302
inline constexpr const WCHAR* kMonitorName = u"Q-7700 TCP/IP Port Monitor";       // 307
inline constexpr const WCHAR* kProductVersion = u"1.1.0.3";

}  // namespace portmon
