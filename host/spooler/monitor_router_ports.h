// The router's port list: every port of every loaded port monitor, and the
// system's own local ports (FILE:, COM1: to COM4:, LPT1: to LPT3:).
#pragma once

#include <string>
#include <vector>

#include "plat/types.h"

namespace host::spooler {

inline constexpr std::u16string_view kLocalPortMonitorName = u"Local Port";

struct RouterPort {
  std::u16string name;
  std::u16string monitorName;
  std::u16string description;
  DWORD portType = 0;
};

// The system's own local ports, in the order they are listed.
const std::vector<std::u16string>& LocalPortNames();

// In order: the local ports, then each port monitor's in its own order.
std::vector<RouterPort> AllPorts();

}  // namespace host::spooler
