// Printer address check of the port commands. The monitor looks a text up as
// a name only when it starts with an ASCII letter and parses anything else
// as dotted IPv4, and it keeps at most 127 bytes of it; so an address that is
// neither a name of that shape nor a four-part dotted address is a port whose
// every job fails. Any network stays reachable: no range is refused.
#include "cli/printer_address.h"

namespace host::cli {
namespace {

// What the monitor's connection keeps of an address.
constexpr size_t kMaxAddressBytes = 127;
constexpr size_t kMaxLabel = 63;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Four decimal parts of 0 to 255. A part with a leading zero is refused: the
// monitor's parser reads it as octal, another address than the one typed.
std::string WhyNotDotted(std::string_view text) {
  int parts = 0;
  size_t at = 0;
  while (true) {
    size_t end = text.find('.', at);
    std::string_view part = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    ++parts;
    if (part.empty() || part.size() > 3) return "a dotted IPv4 address has four parts of 0 to 255";
    for (char c : part)
      if (!IsDigit(c)) return "a dotted IPv4 address has four parts of 0 to 255";
    if (part.size() > 1 && part[0] == '0') return "a part of a dotted IPv4 address has no leading zero";
    if (std::stoi(std::string(part)) > 255) return "a dotted IPv4 address has four parts of 0 to 255";
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (parts != 4) return "a dotted IPv4 address has four parts of 0 to 255";
  if (text == "255.255.255.255") return "255.255.255.255 is the broadcast address, no printer's";
  return {};
}

// Labels of letters, digits, '-' and '_' (1 to 63 characters, no '-' at
// either end) parted by dots; the first character a letter.
std::string WhyNotHostName(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('.', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view label = text.substr(at, end - at);
    if (label.empty()) return "a host name has no empty part between dots";
    if (label.size() > kMaxLabel) return "a part of a host name has at most 63 characters";
    if (label.front() == '-' || label.back() == '-') return "a part of a host name neither starts nor ends with '-'";
    for (char c : label)
      if (!IsLetter(c) && !IsDigit(c) && c != '-' && c != '_')
        return "a host name has only letters, digits, '-', '_' and dots";
    at = end + 1;
  }
  return {};
}

}  // namespace

std::string WhyNotPrinterAddress(std::string_view address) {
  if (address.empty()) return "an address is a dotted IPv4 address or a host name, not empty";
  if (address.size() > kMaxAddressBytes) return "an address has at most 127 characters";
  // The monitor's own rule for which texts are names (see above).
  if (IsLetter(address.front())) {
    // A trailing dot is a fully qualified name.
    if (address.size() > 1 && address.back() == '.') address.remove_suffix(1);
    return WhyNotHostName(address);
  }
  if (IsDigit(address.front())) {
    // "3com-printer" is a name the monitor would parse as dotted IPv4.
    for (char c : address)
      if (!IsDigit(c) && c != '.') return "a host name starts with a letter, a dotted IPv4 address has only digits and dots";
    return WhyNotDotted(address);
  }
  return "an address starts with a letter (a host name) or a digit (a dotted IPv4 address)";
}

}  // namespace host::cli
