// The one-line messages of the port commands for a monitor's or the spooler's error code.
#pragma once

#include <string>

#include "kernel/text.h"
#include "plat/errors.h"

namespace host::cli {

inline std::string PortError(DWORD error, const std::string& port, const std::string& address = {}) {
  switch (error) {
    case ERROR_ACCESS_DENIED: return "changing ports needs an administrator";
    case ERROR_ALREADY_EXISTS: return "Port " + port + " already exists.";
    case ERROR_UNKNOWN_PORT: return "no port monitor has a port '" + port + "'";
    case ERROR_INVALID_PARAMETER:
    case ERROR_CANCELLED:
      return "'" + port + "' is an invalid port name." +
             (address.empty() ? std::string() : " (or '" + address + "' an invalid address)") +
             " Names and addresses have 2 to 255 characters and no '\\'.";
    default: return "port '" + port + "': error " + std::to_string(error);
  }
}

// Port names and addresses have 2 to 255 characters (UTF-16 units, as the
// monitor counts them); false with the reason, blaming `what`, in *error.
inline bool CheckPortTextLength(const std::string& text, const std::string& what, std::string* error) {
  const size_t units = Utf8ToUtf16(text).size();
  if (units >= 2 && units <= 255) return true;
  *error = what + " '" + text + "' has " + std::to_string(units) + " character" + (units == 1 ? "" : "s") +
           " (2 to 255 are taken)";
  return false;
}

}  // namespace host::cli
