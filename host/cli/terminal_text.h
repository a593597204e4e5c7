// Text from outside (names, file names, a printer's answers) on its way to a
// terminal: bytes that are not UTF-8 and control characters are shown
// escaped, so that nothing the user did not type reaches the terminal raw.
#pragma once

#include <string>
#include <string_view>

namespace host::cli {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsUtf8(std::string_view text);

// The first control character of `text` (C0, DEL or C1), or -1 when there is none; `text` is UTF-8.
long FirstControlCharacter(std::string_view text);

// `text` with every byte that is not part of a UTF-8 character, and every
// control character, written as \xNN (C1 characters as \u00NN).
std::string TerminalText(std::string_view text);

}  // namespace host::cli
