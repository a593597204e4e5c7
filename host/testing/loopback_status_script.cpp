// Parsing of the loopback printer's status steps from text (see the header).
#include "testing/loopback_status_script.h"

#include <cctype>
#include <cstdlib>

namespace host::testing {
namespace {

// A whole decimal or hexadecimal number no larger than `limit`.
bool Number(const std::string& text, int base, unsigned long limit, unsigned long* out) {
  // Every character must be a digit of the base, since strtoul alone would also take blanks, a
  // sign or "0x"; ten characters are enough for 4294967295.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (!(base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  *out = std::strtoul(text.c_str(), nullptr, base);
  return *out <= limit;
}

// Fills `bytes` from zero, pair by pair. An index given twice keeps its later value, and a failure
// leaves the pairs read so far.
bool Bytes(const std::string& text, StatusBytes* bytes, std::string* error) {
  *bytes = StatusBytes{};
  if (text == "clear") return true;
  size_t start = 0;
  // With <= an empty text or a trailing comma still yields an empty pair, which has no colon and
  // is refused.
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string pair = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const size_t colon = pair.find(':');
    unsigned long index = 0, value = 0;
    // The length test holds the value to two hex digits; by its limit alone "1:004" would pass.
    if (colon == std::string::npos || !Number(pair.substr(0, colon), 10, bytes->size() - 1, &index) ||
        pair.size() - colon - 1 > 2 || !Number(pair.substr(colon + 1), 16, 0xFF, &value)) {
      *error = "'" + pair + "' is not INDEX:HEX (a status byte 0..63 and its value 00..ff)";
      return false;
    }
    (*bytes)[index] = static_cast<uint8_t>(value);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

}  // namespace

bool ParseStatusStep(const std::string& text, StatusStep* step, std::string* error) {
  StatusStep parsed;
  const size_t limits = text.find_first_of("/#");
  if (!Bytes(text.substr(0, limits), &parsed.bytes, error)) return false;
  bool haveTime = false, haveCount = false;
  // For "0:80#3/500" the first pass starts at index 4 and reads "3" up to index 6, the second
  // reads "500". The marks may come in either order.
  for (size_t at = limits; at != std::string::npos;) {
    const char kind = text[at];
    const size_t next = text.find_first_of("/#", at + 1);
    const std::string digits = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    unsigned long value = 0;
    bool& seen = kind == '/' ? haveTime : haveCount;
    if (seen || !Number(digits, 10, 0xFFFFFFFFUL, &value)) {
      *error = "'" + text + "': a step takes at most one /MS and one #N, each a whole number";
      return false;
    }
    seen = true;
    (kind == '/' ? parsed.durationMs : parsed.answers) = static_cast<uint32_t>(value);
    at = next;
  }
  *step = parsed;
  return true;
}

}  // namespace host::testing
