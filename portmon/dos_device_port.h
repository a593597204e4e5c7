// Ports whose names are also DOS device names ("COM5:", "LPT1", "PRN"): the
// device opened under a private name at OpenPort, set up from win.ini and
// held until ClosePort.
#pragma once

#include "plat/devices.h"
#include "portmon/ini_port.h"

namespace portmon {

// Removes one trailing colon in place.
void RemoveColon(LPWSTR text);
// The port's line settings ("Q7xPorts" of win.ini, applied to *dcb) and its
// write time-out ("TransmissionRetryTimeout" of "windows", in seconds).
BOOL GetIniCommValues(LPCWSTR portName, DCB* dcb, COMMTIMEOUTS* timeouts);
// TRUE when the port may be opened: it names no device, or its device was
// opened (flag 1) and, for a COM or LPT name, set up and held (flag 2).
// Callers hold SpoolerSection.
BOOL ValidateDosDevicePort(IniPort* port);
// Removes the port's "NONSPOOLED_" device name.
void RemoveDosDeviceDefinition(const IniPort* port);
// Closes the port's device and removes its name (ClosePort, OpenPort for a
// device it does not keep, the record's release). Callers hold
// PortStateSection or have the record to themselves.
void ReleaseDosDevice(IniPort* port);

}  // namespace portmon
