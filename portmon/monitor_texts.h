// The monitor's texts (its English string table), its dialogs' ids and its
// version.
#pragma once

#include "plat/types.h"

namespace portmon {

// String table ids.
constexpr UINT IDS_PORT_TYPE = 300;          // the registration name, caption of the boxes
constexpr UINT IDS_INVALID_PORT_NAME = 301;  // "'%s' is an invalid port name."
constexpr UINT IDS_PORT_EXISTS = 302;        // "Port %s already exists."
constexpr UINT IDS_MONITOR_NAME = 307;

inline constexpr const WCHAR* kPortTypeName = u"Q-7700 TCP/IP Port";        // 300
inline constexpr const WCHAR* kMonitorName = u"Q-7700 TCP/IP Port Monitor";  // 307
inline constexpr const WCHAR* kProductVersion = u"1.1.0.3";

// Dialog 200, "Port Name", and its controls.
constexpr WORD IDD_PORTNAME = 200;
constexpr INT IDC_PORT_HELP = 201;
constexpr INT IDC_PORT_NAME = 202;
constexpr INT IDC_PORT_ADDRESS = 203;
// Dialog 300, "Configure LPT Port".
constexpr WORD IDD_CONFIGURE_LPT = 300;
constexpr INT IDC_TRANSMISSION_RETRY = 303;
constexpr INT IDC_LPT_HELP = 304;

// The system help file and the dialogs' contexts in it.
inline constexpr const WCHAR* kHelpFile = u"WINDOWS.HLP>proc4";
constexpr ULONG_PTR kPortNameHelpContext = 8805136;
constexpr ULONG_PTR kConfigureLptHelpContext = 8807704;

}  // namespace portmon
