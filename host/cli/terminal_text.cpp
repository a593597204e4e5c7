// UTF-8 checked by its own rules rather than by a converter, which would
// quietly put U+FFFD where a byte does not fit.
#include "cli/terminal_text.h"

#include <cstdint>
#include <cstdio>

namespace host::cli {
namespace {

// The length of the UTF-8 character at `at` with its code point, or 0 when
// the bytes there are no well-formed character.
size_t Character(std::string_view s, size_t at, uint32_t* code) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(at);
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  size_t length;
  uint32_t c, least;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, c = lead & 0x1F, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, c = lead & 0x0F, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, c = lead & 0x07, least = 0x10000;
  else return 0;
  if (at + length > s.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((b(at + i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b(at + i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *code = c;
  return length;
}

bool IsControl(uint32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

bool IsUtf8(std::string_view text) {
  uint32_t c;
  for (size_t at = 0, n; at < text.size(); at += n)
    if ((n = Character(text, at, &c)) == 0) return false;
  return true;
}

long FirstControlCharacter(std::string_view text) {
  uint32_t c;
  for (size_t at = 0, n; at < text.size(); at += n) {
    n = Character(text, at, &c);
    if (n == 0) n = 1;
    else if (IsControl(c)) return long(c);
  }
  return -1;
}

std::string TerminalText(std::string_view text) {
  std::string out;
  char escape[8];
  uint32_t c;
  for (size_t at = 0, n; at < text.size(); at += n) {
    n = Character(text, at, &c);
    if (n == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[at]));
      out += escape;
      n = 1;
    } else if (IsControl(c)) {
      std::snprintf(escape, sizeof escape, c < 0x80 ? "\\x%02x" : "\\u%04x", unsigned(c));
      out += escape;
    } else {
      out.append(text, at, n);
    }
  }
  return out;
}

}  // namespace host::cli
