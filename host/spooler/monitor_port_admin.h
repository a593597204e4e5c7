// Adding, configuring and deleting ports through the monitor that owns them,
// as the spooler router does for a program; only an administrator may.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plat/types.h"

namespace host::spooler {

// Whether the calling user is an administrator. The host has one user, whose
// role is set by the environment (Q7_USER=user makes it an ordinary user; any
// other value, or none, an administrator) unless a test set it.
bool CallerIsAdministrator();
// A test's setting; std::nullopt gives the environment's back.
void SetCallerIsAdministrator(std::optional<bool> administrator);

// The texts a user would type into the next port dialog that a monitor shows
// on this thread (taken by GetPortDialogAnswer once).
void SetPortDialogAnswer(const std::u16string& portName, const std::u16string& address);
void ClearPortDialogAnswer();

// The monitor's AddPort with the port dialog answered by `portName` and
// `address`. FALSE with ERROR_ACCESS_DENIED for an ordinary user,
// ERROR_INVALID_PARAMETER for a monitor that is not loaded or offers no
// AddPort, ERROR_ALREADY_EXISTS when the monitor added nothing because the
// port exists, ERROR_CANCELLED when it added nothing otherwise, or the
// monitor's error.
BOOL AddPortWithAddress(const std::u16string& monitorName, const std::u16string& portName,
                        const std::u16string& address);
// The router's AddPortEx: to the named monitor's AddPortEx.
BOOL AddPortEx(LPWSTR serverName, DWORD level, LPBYTE buffer, LPWSTR monitorName);
// The owning monitor's ConfigurePort with the dialog's address field answered.
// ERROR_UNKNOWN_PORT for a port no monitor lists.
BOOL ConfigurePortAddress(const std::u16string& portName, const std::u16string& address);
// The owning monitor's DeletePort (the spooler first lets go of the port when
// idle). ERROR_BUSY, and nothing deleted, while a printer uses the port.
BOOL DeletePort(const std::u16string& portName);
// The installed printers whose port is `portName` (compared without case), in name order.
std::vector<std::u16string> PrintersOnPort(const std::u16string& portName);

}  // namespace host::spooler
