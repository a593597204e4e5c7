// Adding, configuring and deleting ports through the monitor that owns them,
// as the spooler router does for a program; only an administrator may.
#pragma once

#include <functional>
#include <memory>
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

// What the user does in the port dialog that the monitor shows during the
// call (windows/ui_record.h): the script gets the dialog once it is up; a
// dialog the script leaves open is closed by Cancel.
using PortDialogScript = std::function<void(HWND dialog)>;
// Whether the port dialog came up, and whether it closed on OK.
struct TypedOutcome {
  bool shown = false;
  bool accepted = false;
};
// The dialog script of a user who types `portName` (unless empty) and
// `address` into the name and address fields of the monitor's port dialog
// (controls 202 and 203) and presses OK; `outcome`, when given, says how it went.
PortDialogScript TypePortTexts(const std::u16string& portName, const std::u16string& address,
                               std::shared_ptr<TypedOutcome> outcome = nullptr);

// The monitor's AddPort, its dialog worked by `script`, owned by `owner`.
// FALSE with ERROR_ACCESS_DENIED for an ordinary user,
// ERROR_INVALID_PARAMETER for a monitor that is not loaded or offers no
// AddPort, ERROR_CANCELLED when the monitor added nothing and said no more,
// or the monitor's error (ERROR_ALREADY_EXISTS when the port exists).
BOOL AddPortThroughDialog(const std::u16string& monitorName, const PortDialogScript& script, HWND owner = nullptr);
// AddPortThroughDialog with the user typing `portName` and `address`;
// ERROR_INVALID_PARAMETER when the dialog refused them (it stayed open).
BOOL AddPortWithAddress(const std::u16string& monitorName, const std::u16string& portName,
                        const std::u16string& address);
// The router's AddPortEx: to the named monitor's AddPortEx.
BOOL AddPortEx(LPWSTR serverName, DWORD level, LPBYTE buffer, LPWSTR monitorName);
// The owning monitor's ConfigurePort, its dialog (if it shows one) worked by
// `script`. ERROR_UNKNOWN_PORT for a port no monitor lists. With
// `monitorName` that monitor is asked, whoever lists the port (the system's
// serial and parallel ports have no dialog of their own on this host).
BOOL ConfigurePortThroughDialog(const std::u16string& portName, const PortDialogScript& script,
                                HWND owner = nullptr, const std::u16string& monitorName = {});
// ConfigurePortThroughDialog with the user typing `address` into the address
// field; ERROR_INVALID_PARAMETER when the dialog refused it.
BOOL ConfigurePortAddress(const std::u16string& portName, const std::u16string& address);
// The owning monitor's DeletePort (the spooler first lets go of the port when
// idle). ERROR_BUSY, and nothing deleted, while a printer uses the port.
BOOL DeletePort(const std::u16string& portName);
// The installed printers whose port is `portName` (compared without case), in name order.
std::vector<std::u16string> PrintersOnPort(const std::u16string& portName);

}  // namespace host::spooler
