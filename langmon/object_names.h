// Names of a port's shared objects ("<port>_MAP", "<port>_MUTEX",
// "<port>_JOBEVENT_<job id>"). The monitor and every status viewer form them
// with these functions, so both sides always agree on the name.
//
// Encoding of the port name: ASCII letters and digits and the characters
// space . - _ : ( ) stay as they are; every other UTF-16 unit (among them the
// backslash that selects a namespace, the slash, '%' itself and every
// non-ASCII unit) becomes '%' and four upper-case hexadecimal digits. So a
// port name can never name an object outside the port's own family, and two
// different port names never share an object. Ordinary port names ("COM1:",
// "LPT1:", "USB001", "IP_127.0.0.1") come out unchanged. Names are never cut.
#pragma once

#include <string>
#include <string_view>

#include "plat/types.h"

namespace langmon {

std::u16string EncodePortNameForObject(std::u16string_view portName);
std::u16string StatusMappingName(std::u16string_view portName);
std::u16string StatusMutexName(std::u16string_view portName);
std::u16string JobEventName(std::u16string_view portName, DWORD jobId);

}  // namespace langmon
