// The printer address of a network port, as the TCP/IP port monitor keeps it.
#pragma once

#include <string>

namespace host::cli {

// The address of a port of the TCP/IP monitor ("" for any other port).
std::string NetworkAddress(const std::u16string& port);

}  // namespace host::cli
