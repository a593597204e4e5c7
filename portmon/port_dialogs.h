// The monitor's dialogs: 200 "Port Name" (a port's name and printer address)
// and 300 "Configure LPT Port" (the transmission retry time-out of win.ini).
#pragma once

#include "plat/windows.h"

namespace portmon {

// What dialog 200 takes and gives back: separate copies of the two texts.
struct PortPair {
  LPWSTR Name;
  LPWSTR Address;
};
// A new pair with copies of the texts; none when memory is short.
PortPair* AllocPortPair(LPCWSTR name, LPCWSTR address);
void FreePortPair(PortPair* pair);

// Dialog 200 for a new port (*pair none) or a port being configured (its
// name fixed). OK replaces *pair with the texts entered; Cancel leaves it.
// IDOK, 0 for Cancel, -1 when the dialog cannot be made.
INT_PTR ShowPortNameDialog(HWND owner, PortPair** pair);
// Dialog 200 for a new port: the pair entered, or none (ERROR_CANCELLED).
PortPair* GetPortName(HWND owner);
// Dialog 300.
BOOL ConfigLPTPort(HWND owner);
// The system's Ports applet, started as the control panel starts it.
void ConfigCOMPort(HWND owner);

INT_PTR PortNameDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR ConfigureLPTPortDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace portmon
