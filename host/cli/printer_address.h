// The printer addresses that add-port and config-port take: the ones the
// network port monitor can ever reach.
#pragma once

#include <string>
#include <string_view>

namespace host::cli {

// Empty when `address` is a dotted IPv4 address ("192.168.0.20") or a host
// name ("label-printer", "printer.example.com"), else why it is not, as the
// end of one line.
std::string WhyNotPrinterAddress(std::string_view address);

}  // namespace host::cli
