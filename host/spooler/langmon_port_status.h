// The spooler's port status (SetPortW level 3), as a language monitor sets it
// for the port of a job: kept per port in the registry store so that every
// process of the host root (the command line's `ports`) sees it, and recorded
// call by call in this process for tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plat/types.h"

namespace host::spooler {

// Where the statuses live: one binary value per port (named by the port)
// below HKEY_LOCAL_MACHINE.
inline constexpr std::u16string_view kPortStatusKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\PortStatus";

struct PortStatus {
  DWORD status = 0;     // 0 or a PORT_STATUS_* code
  DWORD severity = 0;   // 0 or a PORT_STATUS_TYPE_*
  bool hasText = false;
  std::u16string text;
  bool operator==(const PortStatus&) const = default;
};

// The port's current status; nullopt when it is clear (code 0, no text).
std::optional<PortStatus> GetPortStatus(std::u16string_view portName);
// Every port with a status, in name order.
std::vector<std::pair<std::u16string, PortStatus>> AllPortStatuses();

// Every SetPortW level 3 this process made, in order, and a way to forget them.
std::vector<std::pair<std::u16string, PortStatus>> PortStatusCalls();
void ClearPortStatusCalls();
// The status this process last set for the port (nullopt when none, or it was cleared).
std::optional<PortStatus> LastPortStatusCall(std::u16string_view portName);

// Encoding of a status in the store, and its decoding (nullopt for bytes that
// are not a status). Layout: status and severity as little-endian 32-bit
// words, a 32-bit flag for the text, then the text's UTF-16LE units.
std::vector<BYTE> EncodePortStatus(const PortStatus& status);
std::optional<PortStatus> DecodePortStatus(const BYTE* data, size_t size);

}  // namespace host::spooler
