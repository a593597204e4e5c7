// The port status a test expects the spooler to show, built in one call.
#pragma once

#include "spooler/langmon_port_status.h"
#include "plat/types.h"

namespace q7::testing {

inline host::spooler::PortStatus Shown(const char16_t* text, DWORD code, DWORD severity) {
  host::spooler::PortStatus s;
  s.status = code;
  s.severity = severity;
  s.hasText = text != nullptr;
  if (text) s.text = text;
  return s;
}

}  // namespace q7::testing
