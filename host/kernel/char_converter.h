// One character at a time between UTF-16 and a code page, through the C
// library's iconv: what both the user side's and the engine's conversions
// build on, so a character the code page lacks is theirs to replace.
#pragma once

#include <cstddef>
#include <string>

namespace host {

// Whether iconv can convert between UTF-16 and the code page it names
// `iconvName` ("CP932"), in the direction asked.
bool CanConvertCharacters(const char* iconvName, bool toWide);

// Converts the one whole character `in` (`inBytes` bytes: UTF-16LE units when
// `toWide` is false, code-page bytes when it is true) and puts what it
// becomes in `out`. False when `in` is not one whole character of its side,
// or the other side has no such character. `approximate`, when given, tells
// whether iconv put a stand-in of its own choosing.
bool ConvertCharacter(const char* iconvName, bool toWide, const void* in, size_t inBytes, std::string* out,
                      bool* approximate = nullptr);

}  // namespace host
