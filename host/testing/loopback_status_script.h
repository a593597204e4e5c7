// Status steps of the loopback printer written as text, for its command line:
// "clear" or "INDEX:HEX,..." (status bytes by their index 0..63, the rest
// zero), then optionally "/MS" (the step lasts MS milliseconds of host time)
// and "#N" (it lasts N answers). "1:04/2000" is two seconds of Head Up,
// "0:80#3" three answers of Running, "clear" no bit at all.
#pragma once

#include <string>

#include "testing/loopback_printer.h"

namespace host::testing {

// False with a reason in *error when the text is not a step.
bool ParseStatusStep(const std::string& text, StatusStep* step, std::string* error);

}  // namespace host::testing
