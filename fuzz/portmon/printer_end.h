// The printer's end of a socket pair, written on the C library's sockets (the
// platform declarations of the code under test rename those calls).
#pragma once

#include <cstdint>
#include <vector>

namespace q7fuzz {

// A connected pair: the monitor's descriptor in *monitor, the printer's in
// *printer. The printer has said `bytes` already and, when `hangUp`, has
// closed its sending side. False when no pair could be made.
bool MakePrinterPair(const std::vector<uint8_t>& bytes, bool hangUp, int* monitor, int* printer);
void ClosePrinterEnd(int printer);

}  // namespace q7fuzz
