// UTF-8 <-> UTF-16 conversion and wide-string helpers for host code.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Length of a NUL-terminated wide string (0 for nullptr).
size_t WideLength(const char16_t* s);
// Case-insensitive (ASCII and Latin letters) comparison, as platform names compare.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
std::u16string ToUpperAscii(std::u16string_view s);

}  // namespace host
